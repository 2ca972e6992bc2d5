#include "shell/Tconsupermiso.h"

#include "common/ControlNames.h"
#include "common/Deployment.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Explanation = QStringLiteral(
    "Consupermiso es un servicio que te paga por leer publicidad en tu correo.\n\n"
    "Cada vez que lees uno de sus e-mails publicitarios y pulsas el enlace que trae, se suman "
    "puntos a tu cuenta. Los puntos se cambian por dinero, que te envían cuando llegas al mínimo, "
    "o por mensajes SMS que puedes mandar gratis a cualquier móvil desde su web.\n\n"
    "Cada mes hay un límite de e-mails publicitarios, así que no te llenarán el buzón. Además, "
    "por cada amigo que se inscriba de tu parte recibes puntos extra cada vez que él lea los "
    "suyos.\n\n"
    "Inscribirse es gratis y solo pide una dirección de correo. Si quieres probarlo, inscríbete "
    "con la dirección de abajo: cópiala con el botón y pégala en tu navegador.");
}

Tconsupermiso::Tconsupermiso(ToolHost &, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      Image1(new QLabel(this)), Memo1(new QPlainTextEdit(this)), Label2(new QLabel(this)),
      Edit1(new QLineEdit(this)), SpeedButton1(new QPushButton(this))
{
    setObjectName(QStringLiteral("Tconsupermiso"));
    setWindowTitle(
        QStringLiteral(" Cómo enviar SMS gratis o ganar DINERO solo por leer tu e-mail."));
    WhiteBackground::paint(*this);
    setFixedSize(568, 481);

    namedPicture(Image1, QStringLiteral("Image1"), QStringLiteral("Logotipo de Consupermiso"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/shell/consupermiso.png")));
    Image1->setFixedSize(257, 57);

    auto *Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    spoken(Memo1, QStringLiteral("Cómo funciona Consupermiso"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(Explanation);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(Memo1);

    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("Dirección para inscribirse:"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    QPalette maroon = Label2->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label2->setPalette(maroon);

    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setText(Deployment::sponsorUrl());
    captioned(Edit1, Label2);

    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Copiar dirección al portapapeles"));
    connect(SpeedButton1, &QPushButton::clicked, this, &Tconsupermiso::SpeedButton1Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(Panel1, 1);
    layout->addWidget(Label2);
    layout->addWidget(Edit1);
    layout->addWidget(SpeedButton1, 0, Qt::AlignLeft);
    ScreenCentre::place(*this);
}

void Tconsupermiso::SpeedButton1Click()
{
    QGuiApplication::clipboard()->setText(Edit1->text(), QClipboard::Clipboard);
}
