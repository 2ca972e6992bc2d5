#pragma once

#include <QAbstractSpinBox>

// A spin edit over free decimal text without limits: it takes digits, signs and the locale's
// decimal separator, and the arrows add or take away one.
class NumberSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit NumberSpinEdit(QWidget *parent = nullptr);

    void setText(const QString &text);
    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;

signals:
    void textChanged(const QString &text);

protected:
    StepEnabled stepEnabled() const override;
};
