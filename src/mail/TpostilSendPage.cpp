// The sending page of the mail window: the server group, the message fields, the attachments.
#include "mail/Tpostil.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "mail/PostilControls.h"
#include "mail/SpanningHeader.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using PostilControls::button;
using PostilControls::labeledEdit;
using PostilControls::logBox;
using PostilControls::NoLogin;
using PostilControls::SimpleLogin;

void Tpostil::buildServerGroup(QWidget *page)
{
    GroupBox9 = named(new QGroupBox(QStringLiteral(" Configuración del servidor "), page),
                      QStringLiteral("GroupBox9"));
    GroupBox9->setGeometry(4, 4, 300, 176);
    RadioButton1 = named(new QRadioButton(QStringLiteral("Korvanix"), GroupBox9),
                         QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(12, 20, 100, 20);
    RadioButton2 = named(new QRadioButton(QStringLiteral("Personalizada"), GroupBox9),
                         QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(120, 20, 120, 20);
    RadioButton2->setChecked(true);
    if (!m_account) {
        RadioButton1->setEnabled(false);
        RadioButton1->setToolTip(
            QStringLiteral("No hay cuenta de Korvanix instalada (falta el archivo %1)")
                .arg(QString::fromLatin1(PredefinedAccount::FileName)));
    }

    GroupBox5 = named(new QGroupBox(GroupBox9), QStringLiteral("GroupBox5"));
    GroupBox5->setGeometry(6, 42, 288, 128);
    const QString hostHint = QStringLiteral("Host SMTP al que conectarse para enviar los e-mails");
    LabeledEdit2 = labeledEdit(GroupBox5, QStringLiteral("LabeledEdit2"), QStringLiteral("Host "),
                               QRect(64, 8, 216, 22), hostHint);
    LabeledEdit3 = labeledEdit(GroupBox5, QStringLiteral("LabeledEdit3"), QStringLiteral("UserID "),
                               QRect(64, 34, 216, 22),
                               QStringLiteral("login (si el host requiere login y password)"));
    FlatEdit1 = labeledEdit(GroupBox5, QStringLiteral("FlatEdit1"), QStringLiteral("Passw"),
                            QRect(64, 60, 216, 22),
                            QStringLiteral("password (si el host requiere login y password)"));
    FlatEdit1->setEchoMode(QLineEdit::Password);
    LabeledEdit6 = labeledEdit(GroupBox5, QStringLiteral("LabeledEdit6"), QStringLiteral("Puerto "),
                               QRect(64, 86, 50, 22), hostHint);
    LabeledEdit6->setText(QStringLiteral("25"));
    FlatComboBox1 = named(new QComboBox(GroupBox5), QStringLiteral("FlatComboBox1"));
    FlatComboBox1->addItems({NoLogin, SimpleLogin});
    FlatComboBox1->setGeometry(196, 86, 84, 22);
    authLabel = new QLabel(QStringLiteral("Autentificación"), GroupBox5);
    authLabel->setGeometry(118, 89, 78, 16);
    captioned(FlatComboBox1, authLabel);
    paneltapador = named(new QLabel(QStringLiteral("Datos de Korvanix activados"), GroupBox5),
                         QStringLiteral("paneltapador"));
    paneltapador->setAlignment(Qt::AlignCenter);
    paneltapador->setAutoFillBackground(true);
    paneltapador->setStyleSheet(
        QStringLiteral("background: white; color: black; font-weight: bold;"));

    // Both react to mouse and key release; the load pass selects without this reaction.
    connect(RadioButton1, &QRadioButton::toggled, this, ErrorGuard::guarded([this](bool on) {
                if (on && !m_loading)
                    RadioButton1Click();
            }));
    connect(RadioButton2, &QRadioButton::toggled, this, ErrorGuard::guarded([this](bool on) {
                if (on && !m_loading)
                    RadioButton2Click();
            }));
}

void Tpostil::buildSendPage(QWidget *page)
{
    buildServerGroup(page);

    GroupBox4 = named(new QGroupBox(page), QStringLiteral("GroupBox4"));
    GroupBox4->setGeometry(308, 4, 314, 176);
    const struct
    {
        QLineEdit **box;
        const char *name;
        const char *caption;
        const char *hint;
    } fields[] = {
        {&LabeledEdit5, "LabeledEdit5", "N.Remitente", "Nombre que tendra el remitente (o sea tu)"},
        {&remite, "remite", "E-mail remite ", "E-mail del remitente (o sea, el supuesto tuyo)"},
        {&LabeledEdit7, "LabeledEdit7", "E-mail destino", "Dirección a las que enviar el mail"},
        {&cc, "cc", "CC", "Carbon copy"},
        {&bcc, "bcc", "BCC", "B.carbon copy"},
        {&LabeledEdit1, "LabeledEdit1", "Asunto ", "Asunto del mensaje"},
    };
    int y = 14;
    for (const auto &field : fields) {
        *field.box = labeledEdit(GroupBox4, QString::fromLatin1(field.name),
                                 QString::fromUtf8(field.caption), QRect(96, y, 210, 22),
                                 QString::fromUtf8(field.hint));
        y += 26;
    }

    GroupBox3 = named(new QGroupBox(page), QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(4, 182, 400, 180);
    auto *memoLabel = new QLabel(QStringLiteral("Mensaje:"), GroupBox3);
    memoLabel->setGeometry(8, 10, 200, 16);
    Memo1 = captioned(named(new QPlainTextEdit(GroupBox3), QStringLiteral("Memo1")), memoLabel);
    Memo1->setGeometry(8, 28, 384, 146);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setToolTip(QStringLiteral("Escribe aquí el texto que quieres enviar"));

    GroupBox2 = named(new QGroupBox(QStringLiteral(" Ficheros adjuntos "), page),
                      QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(408, 182, 214, 180);
    lvFiles = spoken(named(new QTreeWidget(GroupBox2), QStringLiteral("lvFiles")),
                     QStringLiteral("Ficheros adjuntos"));
    lvFiles->setGeometry(8, 20, 198, 122);
    // One heading for both columns: the name, then the content type beside it.
    lvFiles->setHeader(new SpanningHeader(lvFiles));
    lvFiles->setHeaderLabels({QStringLiteral("Nombre del archivo  /  Contenido"), QString()});
    lvFiles->header()->setStretchLastSection(true);
    lvFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lvFiles->setRootIsDecorated(false);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setToolTip(QStringLiteral("Aquí aparecen los ficheros que se enviarán con el mail"));
    SpeedButton4 =
        button(GroupBox2, QStringLiteral("SpeedButton4"), QStringLiteral("+"),
               QRect(8, 146, 30, 26), QStringLiteral("Añade un fichero a la lista de envios"));
    SpeedButton5 = button(GroupBox2, QStringLiteral("SpeedButton5"), QStringLiteral("-"),
                          QRect(42, 146, 30, 26),
                          QStringLiteral("Elimina de la lista de ficheros el que tengas marcado"));

    SpeedButton1 = button(page, QStringLiteral("SpeedButton1"), QStringLiteral("Enviar"),
                          QRect(4, 366, 100, 26), QStringLiteral("Envie al e-mail"));
    SpeedButton2 = button(page, QStringLiteral("SpeedButton2"), QStringLiteral("STOP!"),
                          QRect(108, 366, 100, 26), QStringLiteral("Detiene el envio"));
    SpeedButton3 = button(page, QStringLiteral("SpeedButton3"), QStringLiteral("AYUDA"),
                          QRect(212, 366, 100, 26), QStringLiteral("Como usar este programa"));
    // Tries both servers without sending anything.
    probarconexion = button(page, QStringLiteral("probarconexion"),
                            QStringLiteral("Probar conexión"), QRect(316, 366, 130, 26),
                            QStringLiteral("Conecta con los servidores SMTP y POP3 de la ventana y "
                                           "muestra lo que responden, sin enviar nada"));
    statusbar = spoken(logBox(page, QStringLiteral("statusbar"), QRect(4, 396, 618, 46)),
                       QStringLiteral("Proceso de envío"));

    connect(SpeedButton1, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton3Click(); }));
    connect(probarconexion, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { probarconexionClick(); }));
    connect(SpeedButton4, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton5Click(); }));
}
