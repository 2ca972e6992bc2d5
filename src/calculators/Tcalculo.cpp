#include "calculators/Tcalculo.h"

#include "calculators/AgeCalculator.h"
#include "calculators/BankCheckDigits.h"
#include "calculators/Clock.h"
#include "calculators/DateAfterPeriod.h"
#include "calculators/DayOfYear.h"
#include "calculators/DniLetter.h"
#include "calculators/Iban.h"
#include "calculators/SocialSecurityNumber.h"
#include "calculators/WorkingDays.h"
#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/ToolHost.h"
#include "common/WhiteBackground.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by the background of the age box and the text of Label1.
const QColor accent(37, 53, 94);

const Clock &systemClock()
{
    // A function-local static lives until the program ends, so it outlives the windows that keep a
    // reference to it.
    static const SystemClock clock;
    return clock;
}

} // namespace

// The ordinary way in: delegates to the constructor below with the machine's clock.
Tcalculo::Tcalculo(ToolHost &host, QWidget *owner) : Tcalculo(host, systemClock(), owner)
{}

// Nothing of the shell is needed: the calculators neither store settings nor show help.
Tcalculo::Tcalculo([[maybe_unused]] ToolHost &host, const Clock &clock, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      m_clock(clock)
{
    setObjectName(QStringLiteral("Tcalculo"));
    setWindowTitle(QStringLiteral("Numerix 1.2"));
    WhiteBackground::paint(*this);

    // Age: the one box drawn in the accent colour, hence its white caption.
    auto *ageBox = new QGroupBox(QStringLiteral(" Calcula edad por fecha nacimiento "), this);
    QPalette accentPalette = ageBox->palette();
    accentPalette.setColor(QPalette::Window, accent);
    accentPalette.setColor(QPalette::WindowText, Qt::white);
    ageBox->setPalette(accentPalette);
    ageBox->setAutoFillBackground(true);
    auto *ageLayout = new QHBoxLayout(ageBox);
    edadd = spoken(addEdit(ageBox, QStringLiteral("edadd"), QStringLiteral("07/09/1969")),
                   QStringLiteral("Fecha de nacimiento"));
    SpeedButton7 = addButton(ageBox, QStringLiteral("SpeedButton7"), QStringLiteral("Calcular"),
                             &Tcalculo::SpeedButton7Click);
    ageLayout->addWidget(edadd);
    ageLayout->addWidget(SpeedButton7);

    auto *periodBox = new QGroupBox(QStringLiteral(" Calcula Fecha "), this);
    auto *periodLayout = new QGridLayout(periodBox);
    carcel1 = addEdit(periodBox, QStringLiteral("carcel1"), QStringLiteral("100"));
    carcel2 = addEdit(periodBox, QStringLiteral("carcel2"), QStringLiteral("33"));
    carcel3 = addEdit(periodBox, QStringLiteral("carcel3"), QStringLiteral("2"));
    SpeedButton6 = addButton(periodBox, QStringLiteral("SpeedButton6"), QStringLiteral("Calcular"),
                             &Tcalculo::SpeedButton6Click);
    periodLayout->addWidget(captionOf(carcel1, QStringLiteral("Años:")), 0, 0);
    periodLayout->addWidget(captionOf(carcel2, QStringLiteral("Meses:")), 0, 1);
    periodLayout->addWidget(captionOf(carcel3, QStringLiteral("Días:")), 0, 2);
    periodLayout->addWidget(carcel1, 1, 0);
    periodLayout->addWidget(carcel2, 1, 1);
    periodLayout->addWidget(carcel3, 1, 2);
    periodLayout->addWidget(SpeedButton6, 1, 3);
    auto *todayCaption = new QLabel(QStringLiteral("Hoy es:"), periodBox);
    QFont bold = todayCaption->font();
    bold.setBold(true);
    todayCaption->setFont(bold);
    Label14 = named(new QLabel(QString(), periodBox), QStringLiteral("Label14"));
    periodLayout->addWidget(todayCaption, 2, 0);
    periodLayout->addWidget(Label14, 2, 1, 1, 2);
    habiles = addEdit(periodBox, QStringLiteral("habiles"), QStringLiteral("10"));
    SpeedButton9 = addButton(periodBox, QStringLiteral("SpeedButton9"), QStringLiteral("Calcular"),
                             &Tcalculo::SpeedButton9Click);
    periodLayout->addWidget(captionOf(habiles, QStringLiteral("Días hábiles:")), 3, 0);
    periodLayout->addWidget(habiles, 3, 1, 1, 2);
    periodLayout->addWidget(SpeedButton9, 3, 3);

    auto *julianBox = new QGroupBox(QStringLiteral(" Fecha Juliana "), this);
    auto *julianLayout = new QHBoxLayout(julianBox);
    FlatEdit4 =
        spoken(addEdit(julianBox, QStringLiteral("FlatEdit4"), QStringLiteral("14/09/2007")),
               QStringLiteral("Fecha de la que saber el día del año"));
    SpeedButton3 = addButton(julianBox, QStringLiteral("SpeedButton3"), QStringLiteral("Calcular"),
                             &Tcalculo::SpeedButton3Click);
    SpeedButton4 = addButton(julianBox, QStringLiteral("SpeedButton4"), QStringLiteral("?"),
                             &Tcalculo::SpeedButton4Click);
    SpeedButton4->setFixedWidth(SpeedButton4->fontMetrics().height() * 2);
    julianLayout->addWidget(FlatEdit4);
    julianLayout->addWidget(SpeedButton3);
    julianLayout->addWidget(SpeedButton4);

    auto *dniBox = new QGroupBox(QStringLiteral(" Calcula letra del DNI "), this);
    auto *dniLayout = new QHBoxLayout(dniBox);
    dni = spoken(addEdit(dniBox, QStringLiteral("dni"), QStringLiteral("12345678")),
                 QStringLiteral("DNI o NIE"));
    // The caption names the DNI only; what else the box takes is said here.
    const QString alsoNie = QStringLiteral("También para un NIE (X, Y o Z y siete cifras). Con la "
                                           "letra escrita al final, la comprueba.");
    for (QWidget *told : {static_cast<QWidget *>(dniBox), static_cast<QWidget *>(dni)}) {
        told->setToolTip(alsoNie);
        told->setAccessibleDescription(alsoNie);
    }
    SpeedButton2 = addButton(dniBox, QStringLiteral("SpeedButton2"), QStringLiteral("Calcular"),
                             &Tcalculo::SpeedButton2Click);
    dniLayout->addWidget(dni);
    dniLayout->addWidget(SpeedButton2);

    auto *bankBox = new QGroupBox(QStringLiteral(" Calcula el DC de la cuenta bancaria "), this);
    auto *bankLayout = new QGridLayout(bankBox);
    banco1 = addEdit(bankBox, QStringLiteral("banco1"), QStringLiteral("12345678"));
    banco2 = addEdit(bankBox, QStringLiteral("banco2"), QStringLiteral("1234567890"));
    SpeedButton5 = addButton(bankBox, QStringLiteral("SpeedButton5"), QStringLiteral("Calcular"),
                             &Tcalculo::SpeedButton5Click);
    bankLayout->addWidget(captionOf(banco1, QStringLiteral("Entidad/oficina:")), 0, 0);
    bankLayout->addWidget(captionOf(banco2, QStringLiteral("Cuenta:")), 0, 1);
    bankLayout->addWidget(banco1, 1, 0);
    bankLayout->addWidget(banco2, 1, 1);
    bankLayout->addWidget(SpeedButton5, 1, 2);

    auto *socialBox = new QGroupBox(QStringLiteral(" Número de la seguridad social "), this);
    auto *socialLayout = new QGridLayout(socialBox);
    FlatEdit1 =
        spoken(addEdit(socialBox, QStringLiteral("FlatEdit1"), QStringLiteral("28/1234567/42")),
               QStringLiteral("Número de la seguridad social"));
    SpeedButton8 = addButton(socialBox, QStringLiteral("SpeedButton8"), QStringLiteral("Verificar"),
                             &Tcalculo::SpeedButton8Click);
    Label4 =
        named(new QLabel(QStringLiteral("(Tipo: 28/1234567/40  ó  28/12345678/40)"), socialBox),
              QStringLiteral("Label4"));
    socialLayout->addWidget(FlatEdit1, 0, 0);
    socialLayout->addWidget(SpeedButton8, 0, 1);
    socialLayout->addWidget(Label4, 1, 0, 1, 2);

    auto *ibanBox = new QGroupBox(QStringLiteral(" IBAN "), this);
    auto *ibanLayout = new QGridLayout(ibanBox);
    ccc = addEdit(ibanBox, QStringLiteral("ccc"), QStringLiteral("2100 0418 45 0200051332"));
    SpeedButton10 = addButton(ibanBox, QStringLiteral("SpeedButton10"),
                              QStringLiteral("Calcular IBAN"), &Tcalculo::SpeedButton10Click);
    iban = addEdit(ibanBox, QStringLiteral("iban"), QString());
    SpeedButton11 = addButton(ibanBox, QStringLiteral("SpeedButton11"), QStringLiteral("Verificar"),
                              &Tcalculo::SpeedButton11Click);
    ibanLayout->addWidget(captionOf(ccc, QStringLiteral("CCC:")), 0, 0);
    ibanLayout->addWidget(ccc, 0, 1);
    ibanLayout->addWidget(SpeedButton10, 0, 2);
    ibanLayout->addWidget(captionOf(iban, QStringLiteral("IBAN:")), 1, 0);
    ibanLayout->addWidget(iban, 1, 1);
    ibanLayout->addWidget(SpeedButton11, 1, 2);

    Label1 = named(new QLabel(QStringLiteral("Korvanix"), this), QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QPalette accentText = Label1->palette();
    accentText.setColor(QPalette::WindowText, accent);
    Label1->setPalette(accentText);

    auto *layout = new QGridLayout(this);
    layout->addWidget(ageBox, 0, 0);
    layout->addWidget(periodBox, 0, 1);
    layout->addWidget(julianBox, 1, 0);
    layout->addWidget(dniBox, 1, 1);
    layout->addWidget(Label1, 2, 0, 1, 2);
    layout->addWidget(bankBox, 3, 0);
    layout->addWidget(socialBox, 3, 1);
    layout->addWidget(ibanBox, 4, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate();
    adjustSize();
    ScreenCentre::place(*this);
}

QLineEdit *Tcalculo::addEdit(QWidget *parent, const QString &name, const QString &text)
{
    // Made in reading order, which is the order Tab goes through them.
    return named(new QLineEdit(text, parent), name);
}

QPushButton *Tcalculo::addButton(QWidget *parent, const QString &name, const QString &caption,
                                 void (Tcalculo::*handler)())
{
    auto *button = named(new QPushButton(caption, parent), name);
    connect(button, &QPushButton::clicked, this,
            ErrorGuard::guarded([this, handler] { (this->*handler)(); }));
    return button;
}

QLabel *Tcalculo::captionOf(QLineEdit *edit, const QString &caption)
{
    // The label takes the edit's parent, so the edit must already have been created inside its
    // box.
    auto *label = new QLabel(caption, edit->parentWidget());
    captioned(edit, label);
    return label;
}

void Tcalculo::FormCreate()
{
    // Written once, during construction. The handlers ask the clock again instead of reading this
    // label back.
    Label14->setText(LocaleText::shortDate(m_clock.today()));
}

void Tcalculo::SpeedButton7Click()
{
    // A text that is no date comes back as the format message, not as an exception.
    Prompter::instance().message(AgeCalculator::answer(edadd->text(), m_clock.today()));
}

void Tcalculo::SpeedButton6Click()
{
    // Throws ConvertError for a text that is no whole number or a date outside the years 1 to
    // 9999; the guard set in addButton() receives it.
    Prompter::instance().message(DateAfterPeriod::answer(carcel1->text(), carcel2->text(),
                                                         carcel3->text(), m_clock.today()));
}

void Tcalculo::SpeedButton3Click()
{
    Prompter::instance().message(DayOfYear::answer(FlatEdit4->text()));
}

void Tcalculo::SpeedButton4Click()
{
    // A fixed explanation of the term used in the box's caption; no edit is read.
    Prompter::instance().message(
        QStringLiteral("La fecha juliana corresponde al número de día del año"));
}

void Tcalculo::SpeedButton2Click()
{
    // With the sample 12345678 the letter is Z.
    Prompter::instance().message(DniLetter::answer(dni->text()));
}

void Tcalculo::SpeedButton5Click()
{
    // The samples give the digits 0 and 6, which are shown as "6" because the answer prints a
    // number. A missing or non-digit character throws ConvertError.
    Prompter::instance().message(BankCheckDigits::answer(banco1->text(), banco2->text()));
}

void Tcalculo::SpeedButton8Click()
{
    Prompter::instance().message(SocialSecurityNumber::answer(FlatEdit1->text()));
}

void Tcalculo::SpeedButton9Click()
{
    // A negative count is accepted and goes back from today.
    Prompter::instance().message(WorkingDays::answer(habiles->text(), m_clock.today()));
}

void Tcalculo::SpeedButton10Click()
{
    // Both IBAN handlers report malformed input in the returned text. The IBAN made here is only
    // shown, not copied into the edit below.
    Prompter::instance().message(Iban::fromCccAnswer(ccc->text()));
}

void Tcalculo::SpeedButton11Click()
{
    Prompter::instance().message(Iban::checkAnswer(iban->text()));
}
