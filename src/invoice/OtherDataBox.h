#pragma once

class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The date and the invoice number, with "Guardar PDF" under them.
struct OtherDataBox
{
    QGroupBox *box = nullptr;
    QLineEdit *date = nullptr;
    QLineEdit *number = nullptr;
    QPushButton *savePdf = nullptr;

    static OtherDataBox build(QWidget *window);
};
