/*
 * Declares the calculator window: one private handler per button, helpers that build the controls,
 * and pointers to those controls. The constructor creates everything, and afterwards each click
 * reads the edits, asks a calculator and shows its answer, so no result is kept between clicks.
 */
#pragma once

#include <QWidget>

class Clock;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ToolHost;

// Numerix: small calculators, each answering in a message box. Nothing is stored.
class Tcalculo : public QWidget
{
    Q_OBJECT

public:
    // Uses the machine's clock, which lives as long as the program.
    explicit Tcalculo(ToolHost &host, QWidget *owner = nullptr);
    /// `clock` supplies today's date and must outlive the window.
    Tcalculo(ToolHost &host, const Clock &clock, QWidget *owner = nullptr);

private:
    // Called by the constructor once Label14 exists, since it writes today's date there.
    void FormCreate();
    void SpeedButton7Click();
    void SpeedButton6Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton2Click();
    void SpeedButton5Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void SpeedButton11Click();

    QLineEdit *addEdit(QWidget *parent, const QString &name, const QString &text);
    // The handler is a member function pointer without arguments, called on this window at each
    // click.
    QPushButton *addButton(QWidget *parent, const QString &name, const QString &caption,
                           void (Tcalculo::*handler)());
    /// A caption label for `edit`, in the same box.
    static QLabel *captionOf(QLineEdit *edit, const QString &caption);

    // Not owned. It is asked again at each calculation that needs today's date.
    const Clock &m_clock;

    // The controls belong to their Qt parents, which delete them with the window.
    QLabel *Label1 = nullptr;
    QLineEdit *edadd = nullptr;
    QPushButton *SpeedButton7 = nullptr;
    QLineEdit *carcel1 = nullptr;
    QLineEdit *carcel2 = nullptr;
    QLineEdit *carcel3 = nullptr;
    QLabel *Label14 = nullptr;
    QPushButton *SpeedButton6 = nullptr;
    QLineEdit *FlatEdit4 = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QPushButton *SpeedButton4 = nullptr;
    QLineEdit *dni = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QLineEdit *banco1 = nullptr;
    QLineEdit *banco2 = nullptr;
    QPushButton *SpeedButton5 = nullptr;
    QLineEdit *FlatEdit1 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *SpeedButton8 = nullptr;
    QLineEdit *habiles = nullptr;
    QPushButton *SpeedButton9 = nullptr;
    QLineEdit *ccc = nullptr;
    QPushButton *SpeedButton10 = nullptr;
    QLineEdit *iban = nullptr;
    QPushButton *SpeedButton11 = nullptr;
};
