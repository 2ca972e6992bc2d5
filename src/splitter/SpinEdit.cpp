/*
 * Relaxes a spin box so that unfinished or out-of-range text can stand while it is typed, and
 * reports each text change.
 */
#include "splitter/SpinEdit.h"

#include <QLineEdit>

namespace {
constexpr int maxTyped = 9;
}

SpinEdit::SpinEdit(QWidget *parent) : QSpinBox(parent)
{
    lineEdit()->setMaxLength(maxTyped);
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::typedTextChanged);
}

void SpinEdit::setText(const QString &text)
{
    lineEdit()->setText(text);
}

QValidator::State SpinEdit::validate(QString &input, int &pos) const
{
    const QValidator::State state = QSpinBox::validate(input, pos);
    // Intermediate lets the line edit keep the text, where Invalid would reject the keystroke.
    if (state == QValidator::Invalid && input.size() <= maxTyped)
        return QValidator::Intermediate;
    return state;
}
