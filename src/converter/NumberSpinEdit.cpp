/*
 * Wraps the spin box's line edit as a free text number field. Typing, setText() and the arrows all
 * change that line edit, whose textChanged signal is passed on as the control's own.
 */
#include "converter/NumberSpinEdit.h"

#include "common/LocaleText.h"
#include "converter/ConversionText.h"

#include <QLineEdit>
#include <QLocale>

NumberSpinEdit::NumberSpinEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    connect(lineEdit(), &QLineEdit::textChanged, this, &NumberSpinEdit::textChanged);
}

void NumberSpinEdit::setText(const QString &text)
{
    lineEdit()->setText(text);
}

void NumberSpinEdit::stepBy(int steps)
{
    // Text that is no number counts as 0, so one step up from it gives 1.
    setText(LocaleText::general(ConversionText::readValue(text()) + steps));
}

QValidator::State NumberSpinEdit::validate(QString &input, int &) const
{
    const QString decimal = QLocale().decimalPoint();
    for (const QChar c : input) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digit && c != QLatin1Char('+') && c != QLatin1Char('-') && !decimal.contains(c))
            return QValidator::Invalid;
    }
    // Only the characters are checked, not their order, so empty text is accepted too.
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled NumberSpinEdit::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}
