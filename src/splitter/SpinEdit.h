#pragma once

#include <QSpinBox>

// A spin box that, like a typed field, holds any text of up to nine characters while it has
// the focus; the range is enforced only when it loses it. value() is the last valid number.
class SpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr);

    /// Replaces the typed text.
    void setText(const QString &text);

signals:
    /// Any change of the text, whether or not it is a valid number yet.
    void typedTextChanged(const QString &text);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
};
