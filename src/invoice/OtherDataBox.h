#pragma once

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The date and the invoice number, with "Guardar PDF" and the notes on the tax numbers under
// them.
struct OtherDataBox
{
    QGroupBox *box = nullptr;
    QLineEdit *date = nullptr;
    QLineEdit *number = nullptr;
    QPushButton *savePdf = nullptr;
    QLabel *taxIdNote = nullptr;

    static OtherDataBox build(QWidget *window);
};
