#include "mail/Tpostil.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/IniFile.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/ToolHost.h"
#include "common/WhiteBackground.h"
#include "mail/FramePace.h"
#include "mail/HeaderSummary.h"
#include "mail/MailAddress.h"
#include "mail/MailError.h"
#include "mail/MailPictures.h"
#include "mail/MailSettings.h"
#include "mail/SendCheck.h"
#include "mail/SpanningHeader.h"
#include "mail/TextFit.h"
#include "mail/Tleemsg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QTimeZone>
#include <QTreeWidget>

#include <algorithm>

namespace {

const QString Custom = QStringLiteral("Ninguna");
const QString SimpleLogin = QStringLiteral("Simple login");

QLineEdit *labeledEdit(QWidget *parent, const QString &name, const QString &caption,
                       const QRect &geometry, const QString &hint)
{
    auto *box = named(new QLineEdit(parent), name);
    box->setGeometry(geometry);
    box->setToolTip(hint);
    auto *label = new QLabel(caption, parent);
    captioned(box, label);
    label->adjustSize();
    label->move(geometry.x() - label->width() - 4, geometry.y() + 3);
    return box;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption,
                    const QRect &geometry, const QString &hint = QString())
{
    auto *speedButton = named(new QPushButton(caption, parent), name, false);
    speedButton->setGeometry(geometry);
    speedButton->setFlat(true);
    speedButton->setToolTip(hint);
    return speedButton;
}

QPlainTextEdit *logBox(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *box = named(new QPlainTextEdit(parent), name);
    box->setGeometry(geometry);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setToolTip(
        QStringLiteral("Aquí se muestra el proceso de envio, no tienes que escribir nada."));
    return box;
}

const QString NoSettingsFile = QStringLiteral("noexiste");

// One sentence inside another: its first letter in lower case.
QString within(const QString &text)
{
    QString sentence = text.trimmed();
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toLower();
    if (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    return sentence;
}

quint16 portNumber(const QString &text)
{
    const int port = LocaleText::toInt(text);
    if (port < 1 || port > 65535)
        throw MailError(QStringLiteral("El puerto %1 no es válido.").arg(port));
    return quint16(port);
}

// A mailbox operation the user may end with "Desconectar", or decline to go on with: that end
// is shown in the status bar, not reported as an error.
template <typename Body> auto stoppable(Tpostil *window, Body body)
{
    return ErrorGuard::guarded([window, body = std::move(body)] {
        try {
            body();
        } catch (const MailInterrupted &interrupted) {
            window->ShowStatus(interrupted.message());
        }
    });
}

QStringList helpLines()
{
    return {
        QStringLiteral("--------------"),
        QStringLiteral("-POSTIL-"),
        QStringLiteral("--------------"),
        QStringLiteral("¿Como funciona?"),
        QStringLiteral("En primer lugar y antes de que sigas leyendo, lo que tienes que hacer es "),
        QStringLiteral("pasar el puntero encima de todos los campos a rellenar del mailer, "),
        QStringLiteral("(esperando un poco), y allí aparecerá que es lo que tienes que poner en "),
        QStringLiteral("cada uno de los campos."),
        QString(),
        QStringLiteral("De HOST, puedes poner cualquier servidor de SMTP. "),
        QStringLiteral("En USERID y password, pon el nombre y contraseña del servidor"),
        QString(),
        QStringLiteral("Los demás campos son claros."),
        QString(),
        QStringLiteral("También tienes la opción de que el programa maneje unos datos de servidor "
                       "ya prefijados por korvanix. para ello solo tienes que hacer clic en la "
                       "opción correspondiente"),
        QString(),
        QStringLiteral("Ojo: normalmente el e-mail del remitente tiene que ser una dirección del "
                       "mismo proveedor cuyo servidor SMTP usas (si usas el SMTP de tu proveedor "
                       "de internet, pon tu e-mail de ese proveedor; si usas el de tu web-mail, "
                       "tu e-mail de ese web-mail), si no, muchos servidores no envian nada."),
        QString(),
        QStringLiteral("Para enviar a un web-mail grande prueba primero con el servidor SMTP de "
                       "tu propio proveedor de internet, que es el que mejor suele funcionar.")};
}

} // namespace

Tpostil::Tpostil(ToolHost &host, Tleemsg &viewer, QWidget *owner,
                 std::optional<PredefinedAccount> account, SecretStore secrets)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_host(host),
      m_viewer(viewer), m_account(std::move(account)), m_secrets(std::move(secrets)),
      m_remember(MailSettings::smtpSection())
{
    setObjectName(QStringLiteral("Tpostil"));
    setWindowTitle(QStringLiteral("Postil 1.4"));
    m_viewer.setOwner(this);
    setFixedSize(630, 503);
    WhiteBackground::paint(*this);

    SMTP = named(new SmtpClient(this), QStringLiteral("SMTP"));
    POP = named(new Pop3Client(this), QStringLiteral("POP"));
    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));

    buildTopBar();
    PageControl1 = named(new QTabWidget(this), QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 32, 630, 471);
    TabSheet1 = named(new QWidget(PageControl1), QStringLiteral("TabSheet1"), false);
    TabSheet2 = named(new QWidget(PageControl1), QStringLiteral("TabSheet2"), false);
    PageControl1->addTab(TabSheet1, QStringLiteral("Envio de e-mails SMTP"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Conexión POP3"));
    buildSendPage(TabSheet1);
    buildMailboxPage(TabSheet2);
    TabSheet2->installEventFilter(this);
    fitToFont();
    wireClients();
    ScreenCentre::place(*this);
}

void Tpostil::buildTopBar()
{
    Panel1 = named(new QFrame(this), QStringLiteral("Panel1"), false);
    Panel1->setGeometry(0, 0, 630, 32);
    Panel1->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: rgb(37, 53, 94); } "
                                         "QFrame#Panel1 QCheckBox { color: white; } "
                                         "QFrame#Panel1 QPushButton { color: white; }"));
    recuerdaono =
        named(new QCheckBox(QStringLiteral("Recordar los datos principales al salir"), Panel1),
              QStringLiteral("recuerdaono"), false);
    recuerdaono->setGeometry(8, 6, 320, 20);
    SpeedButton6 = button(Panel1, QStringLiteral("SpeedButton6"), QStringLiteral("Minimizar"),
                          QRect(440, 4, 90, 24));
    SpeedButton7 = button(Panel1, QStringLiteral("SpeedButton7"), QStringLiteral("Salir"),
                          QRect(534, 4, 90, 24));
    connect(recuerdaono, &QCheckBox::clicked, this,
            ErrorGuard::guarded([this](bool checked) { recuerdaonoMouseUp(checked); }));
    connect(SpeedButton6, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(SpeedButton7, &QPushButton::clicked, this, &QWidget::close);
}

void Tpostil::buildServerGroup(QWidget *page)
{
    GroupBox9 = named(new QGroupBox(QStringLiteral(" Configuración del servidor "), page),
                      QStringLiteral("GroupBox9"), false);
    GroupBox9->setGeometry(4, 4, 300, 176);
    RadioButton1 = named(new QRadioButton(QStringLiteral("Korvanix"), GroupBox9),
                         QStringLiteral("RadioButton1"), false);
    RadioButton1->setGeometry(12, 20, 100, 20);
    RadioButton2 = named(new QRadioButton(QStringLiteral("Personalizada"), GroupBox9),
                         QStringLiteral("RadioButton2"), false);
    RadioButton2->setGeometry(120, 20, 120, 20);
    RadioButton2->setChecked(true);
    if (!m_account) {
        RadioButton1->setEnabled(false);
        RadioButton1->setToolTip(
            QStringLiteral("No hay cuenta de Korvanix instalada (falta el archivo %1)")
                .arg(QString::fromLatin1(PredefinedAccount::FileName)));
    }

    GroupBox5 = named(new QGroupBox(GroupBox9), QStringLiteral("GroupBox5"), false);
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
    FlatComboBox1->addItems({Custom, SimpleLogin});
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

    GroupBox4 = named(new QGroupBox(page), QStringLiteral("GroupBox4"), false);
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

    GroupBox3 = named(new QGroupBox(page), QStringLiteral("GroupBox3"), false);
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
                      QStringLiteral("GroupBox2"), false);
    GroupBox2->setGeometry(408, 182, 214, 180);
    lvFiles = named(new QTreeWidget(GroupBox2), QStringLiteral("lvFiles"));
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
    statusbar = logBox(page, QStringLiteral("statusbar"), QRect(4, 396, 618, 46));

    connect(SpeedButton1, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton3Click(); }));
    connect(SpeedButton4, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton5Click(); }));
}

void Tpostil::buildMailboxPage(QWidget *page)
{
    const auto topEdit = [page](QLineEdit *&box, const QString &name, const QString &caption,
                                const QRect &geometry) {
        box = named(new QLineEdit(page), name);
        box->setGeometry(geometry);
        auto *label = new QLabel(caption, page);
        captioned(box, label);
        label->setGeometry(geometry.x(), geometry.y() - 16, geometry.width() + 20, 16);
    };
    topEdit(servidor, QStringLiteral("servidor"), QStringLiteral("Servidor pop3"),
            QRect(8, 24, 150, 22));
    topEdit(puerto, QStringLiteral("puerto"), QStringLiteral("Puerto "), QRect(166, 24, 50, 22));
    puerto->setText(QStringLiteral("110"));
    topEdit(UserID, QStringLiteral("UserID"), QStringLiteral("UserID"), QRect(224, 24, 120, 22));
    topEdit(password, QStringLiteral("password"), QStringLiteral("Password"),
            QRect(352, 24, 120, 22));
    password->setEchoMode(QLineEdit::Password);

    b1 = button(page, QStringLiteral("b1"), QStringLiteral("Conectar"), QRect(480, 6, 140, 24));
    b2 = button(page, QStringLiteral("b2"), QStringLiteral("Desconectar"), QRect(480, 32, 140, 24));
    b3 = button(page, QStringLiteral("b3"), QStringLiteral("Obtener cabeceras de los mensajes"),
                QRect(8, 56, 200, 24));
    b7 = button(page, QStringLiteral("b7"),
                QStringLiteral("Borrar todos los mensajes SELECCIONADOS"), QRect(212, 56, 240, 24));
    b6 = button(page, QStringLiteral("b6"), QStringLiteral("Borrar TODOS los mensajes"),
                QRect(456, 56, 164, 24));

    auto *messages = new QGroupBox(QStringLiteral(" Mensajes: "), page);
    messages->setGeometry(8, 84, 100, 40);
    label3 = named(new QLabel(QStringLiteral("?"), messages), QStringLiteral("label3"));
    label3->setGeometry(10, 18, 80, 18);
    auto *size = new QGroupBox(QStringLiteral(" Tamaño: "), page);
    size->setGeometry(112, 84, 100, 40);
    Label9 = named(new QLabel(QStringLiteral("? kb"), size), QStringLiteral("Label9"));
    Label9->setGeometry(10, 18, 80, 18);
    Label15 = named(
        new QLabel(QStringLiteral(
                       "Clic con el SEGUNDO botón en el recuadro de mensajes para mas opciones."),
                   page),
        QStringLiteral("Label15"), false);
    Label15->setGeometry(220, 88, 400, 16);
    Label13 =
        named(new QLabel(QStringLiteral("Haz doble click en el mensaje que quieras leer."), page),
              QStringLiteral("Label13"), false);
    Label13->setGeometry(220, 106, 400, 16);

    cabeceras = named(new QTreeWidget(page), QStringLiteral("cabeceras"));
    cabeceras->setGeometry(8, 128, 610, 190);
    cabeceras->setHeaderLabels({QStringLiteral("De"), QStringLiteral("Asunto"),
                                QStringLiteral("Fecha"), QStringLiteral("Byte(s)")});
    for (const auto &[column, width] : {std::pair{0, 167}, {1, 277}, {2, 80}, {3, 60}})
        cabeceras->setColumnWidth(column, width);
    cabeceras->setRootIsDecorated(false);
    // One line each: the list need not measure every row again as thousands arrive.
    cabeceras->setUniformRowHeights(true);
    cabeceras->setSelectionBehavior(QAbstractItemView::SelectRows);
    cabeceras->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cabeceras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cabeceras->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu2 = named(new QMenu(this), QStringLiteral("PopupMenu2"));
    Borrarmensajeseleccionado1 =
        named(PopupMenu2->addAction(QStringLiteral("Seleccionar mensaje para borrar")),
              QStringLiteral("Borrarmensajeseleccionado1"));

    memo2 = logBox(page, QStringLiteral("memo2"), QRect(8, 322, 610, 94));
    StatusBar2 = named(new QStatusBar(page), QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    StatusBar2->setGeometry(0, 420, 626, 24);
    statusPanel1 = named(new QLabel(StatusBar2), QStringLiteral("StatusBar2Panel1"));
    statusPanel1->setFixedWidth(400);
    statusPanel2 = named(new QLabel(StatusBar2), QStringLiteral("StatusBar2Panel2"));
    statusPanel2->setFixedWidth(200);
    StatusBar2->addWidget(statusPanel1);
    StatusBar2->addWidget(statusPanel2);
    ProgressBar1 = named(new QProgressBar(page), QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(8, 0, 150, 16);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    connect(b1, &QPushButton::clicked, this, stoppable(this, [this] { b1Click(); }));
    connect(b2, &QPushButton::clicked, this, ErrorGuard::guarded([this] { b2Click(); }));
    connect(b3, &QPushButton::clicked, this, stoppable(this, [this] { b3Click(); }));
    connect(b6, &QPushButton::clicked, this, stoppable(this, [this] { b6Click(); }));
    connect(b7, &QPushButton::clicked, this, stoppable(this, [this] { b7Click(); }));
    connect(cabeceras, &QTreeWidget::itemDoubleClicked, this,
            stoppable(this, [this] { cabecerasDblClick(); }));
    connect(cabeceras, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu2->popup(cabeceras->viewport()->mapToGlobal(at));
    });
    connect(Borrarmensajeseleccionado1, &QAction::triggered, this,
            stoppable(this, [this] { Borrarmensajeseleccionado1Click(); }));
}

void Tpostil::fitToFont()
{
    // Where the desktop's font needs more room than the design gave a text, its control
    // grows, what stands right of it moves along, and the window widens by the most any row
    // needed; the wide controls take up the rest.
    const int server = TextFit::widenRow({authLabel, FlatComboBox1});
    const int buttons = TextFit::widenRow({b3, b7, b6});
    const int hints = std::max(TextFit::widenRow({Label15}), TextFit::widenRow({Label13}));
    const int heading = std::max(0, lvFiles->header()->sectionSizeHint(0) +
                                        2 * lvFiles->frameWidth() - lvFiles->width());
    const int extra = std::max({server, buttons, hints, heading});

    TextFit::widen({LabeledEdit2, LabeledEdit3, FlatEdit1, GroupBox5, GroupBox9}, server);
    TextFit::shift({GroupBox4}, server);
    TextFit::widen({GroupBox4, LabeledEdit5, remite, LabeledEdit7, cc, bcc, LabeledEdit1},
                   extra - server);
    TextFit::widen({GroupBox3, Memo1}, extra - heading);
    TextFit::shift({GroupBox2}, extra - heading);
    TextFit::widen({GroupBox2, lvFiles}, heading);
    TextFit::widen({statusbar}, extra);
    TextFit::shift({SpeedButton6, SpeedButton7, b1, b2}, extra);
    TextFit::widen({Panel1, PageControl1, cabeceras, memo2, StatusBar2}, extra);
    cabeceras->setColumnWidth(1, cabeceras->columnWidth(1) + extra);
    setFixedSize(width() + extra, height());
    fitAttachmentColumns();
    paneltapador->setGeometry(0, GroupBox5->height(), GroupBox5->width(), GroupBox5->height());
    paneltapador->hide();
}

void Tpostil::fitAttachmentColumns()
{
    // The content type beside the name, both inside the list: the type takes what it needs up
    // to two fifths, the name the rest.
    const int inside = lvFiles->maximumViewportSize().width();
    lvFiles->resizeColumnToContents(1);
    const int type = std::min(lvFiles->columnWidth(1), inside * 2 / 5);
    lvFiles->setColumnWidth(0, inside - type);
    lvFiles->setColumnWidth(1, type);
}

void Tpostil::wireClients()
{
    SMTP->setClearTextConsent(
        [this](const QString &server, quint16 port) { return allowsClearText(server, port); });
    POP->setClearTextConsent(
        [this](const QString &server, quint16 port) { return allowsClearText(server, port); });

    connect(SMTP, &SmtpClient::status, this, [this](const QString &text) {
        appendStatusLine(text);
        memo2->appendPlainText(text);
    });
    connect(SMTP, &SmtpClient::workBegin, this, [this](qint64 total) {
        appendStatusLine(QStringLiteral("Trabajando... // %1bytes").arg(total));
    });
    connect(SMTP, &SmtpClient::work, this, [this](qint64 done) {
        appendStatusLine(QStringLiteral("Enviados %1bytes").arg(done));
    });
    connect(SMTP, &SmtpClient::workEnd, this,
            [this] { appendStatusLine(QStringLiteral("Terminado el trabajo")); });
    connect(SMTP, &SmtpClient::disconnected, this,
            [this] { appendStatusLine(QStringLiteral("DESConectado del servidor")); });

    connect(POP, &Pop3Client::status, this, &Tpostil::ShowStatus);
    connect(POP, &Pop3Client::disconnected, this,
            [this] { ShowStatus(QStringLiteral("Desconectado del servidor")); });
    connect(POP, &Pop3Client::work, this, &Tpostil::POPWork);
}

void Tpostil::appendStatusLine(const QString &line)
{
    statusbar->appendPlainText(line);
}

void Tpostil::ShowStatus(const QString &text)
{
    if (m_statusBurst) {
        // The screen shows one text a frame: the label takes the last one when the frame comes.
        m_pendingStatus = text;
    } else {
        statusPanel1->setText(text);
        StatusBar2->repaint();
    }
    emit statusShown(text);
}

void Tpostil::showPendingStatus()
{
    if (m_pendingStatus.isNull())
        return;
    statusPanel1->setText(m_pendingStatus);
    m_pendingStatus = QString();
}

void Tpostil::ResetAttachmentListView()
{
    lvFiles->clear();
    const QIcon picture = MailPictures::picture(0);
    for (const OutgoingMessage::Attachment &part : IdMsgSend.parts) {
        auto *row = new QTreeWidgetItem(lvFiles, {part.fileName, part.contentType});
        row->setIcon(0, picture);
    }
    fitAttachmentColumns();
}

bool Tpostil::allowsClearText(const QString &server, quint16 port)
{
    const QString path = m_host.settingsPath();
    const bool remembers = path != NoSettingsFile;
    if (remembers && MailSettings::clearTextAllowed(IniFile(path), server, port))
        return true;
    if (!Prompter::instance().askYesNo(QStringLiteral("El servidor %1 (puerto %2) no ofrece "
                                                      "cifrado: la contraseña viajaría sin "
                                                      "cifrar. ¿Continuar?")
                                           .arg(server)
                                           .arg(port)))
        return false;
    if (remembers) {
        IniFile ini(path);
        MailSettings::allowClearText(ini, server, port);
    }
    return true;
}

// --- life cycle and settings -------------------------------------------------------------

void Tpostil::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        ErrorGuard::run([this] { FormShow(); });
}

void Tpostil::closeEvent(QCloseEvent *event)
{
    ErrorGuard::run([this] { FormClose(); });
    QWidget::closeEvent(event);
}

bool Tpostil::eventFilter(QObject *watched, QEvent *event)
{
    // The page gets its size from the tab control only when it is laid out: the status bar
    // then goes along its bottom edge, inside it.
    if (watched == TabSheet2 && event->type() == QEvent::Resize) {
        StatusBar2->setGeometry(0, TabSheet2->height() - StatusBar2->height(), TabSheet2->width(),
                                StatusBar2->height());
        if (ProgressBar1->parentWidget() == StatusBar2)
            ProgressBar1->resize(std::min(ProgressBar1->width(), StatusBar2->width() - 403),
                                 ProgressBar1->height());
    }
    return QWidget::eventFilter(watched, event);
}

bool Tpostil::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && !Timer1->isActive())
        Timer1->start();
    return QWidget::event(event);
}

void Tpostil::placeProgressBar()
{
    if (ProgressBar1->x() == 401 && ProgressBar1->parentWidget() == StatusBar2)
        return;
    ProgressBar1->setParent(StatusBar2);
    ProgressBar1->setGeometry(
        401, 2, std::min(frameGeometry().width() - 400 - 8, StatusBar2->width() - 403),
        StatusBar2->height() - 4);
    ProgressBar1->show();
}

void Tpostil::coverServerFields(bool covered)
{
    paneltapador->move(0, covered ? 0 : GroupBox5->height());
    // Parked below the group it would stick out of it: out of sight, it is hidden too.
    paneltapador->setVisible(covered);
    paneltapador->raise();
}

void Tpostil::FormShow()
{
    placeProgressBar();
    const IniFile ini(m_host.settingsPath());
    bool ticked = recuerdaono->isChecked();
    const bool remembered = m_remember.load(ini, ticked);
    recuerdaono->setChecked(ticked);
    if (!remembered)
        return;
    const MailSettings::Stored stored = MailSettings::read(ini, m_secrets);
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    if (stored.smtp.predefined && m_account) {
        coverServerFields(true);
        LabeledEdit2->setText(m_account->host);
        LabeledEdit3->setText(m_account->user);
        FlatEdit1->setText(m_account->password);
        LabeledEdit6->setText(QStringLiteral("25"));
        FlatComboBox1->setCurrentText(SimpleLogin);
        RadioButton1->setChecked(true);
        remite->setEnabled(false);
        remite->setText(m_account->sender);
    } else {
        RadioButton2->setChecked(true);
        LabeledEdit2->setText(stored.smtp.host);
        LabeledEdit3->setText(stored.smtp.user);
        LabeledEdit6->setText(stored.smtp.port);
        FlatEdit1->setText(stored.smtp.password);
    }
    LabeledEdit5->setText(stored.smtp.senderName);
    if (remite->isEnabled())
        remite->setText(stored.smtp.sender);
    servidor->setText(stored.pop3.host);
    puerto->setText(stored.pop3.port);
    UserID->setText(stored.pop3.user);
    password->setText(stored.pop3.password);
    if (!stored.unreadable.isEmpty())
        Prompter::instance().message(
            QStringLiteral("No se ha podido leer la contraseña guardada (%1): se guardó con "
                           "otra clave. Escríbela de nuevo.")
                .arg(stored.unreadable.join(QStringLiteral(", "))));
}

void Tpostil::FormClose()
{
    Timer1->stop();
    IniFile ini(m_host.settingsPath());
    if (!m_remember.beginSave(ini, recuerdaono->isChecked()))
        return;
    MailSettings::Smtp smtp{LabeledEdit2->text(), LabeledEdit3->text(),      LabeledEdit6->text(),
                            FlatEdit1->text(),    RadioButton1->isChecked(), LabeledEdit5->text(),
                            remite->text()};
    const MailSettings::Pop3 pop3{servidor->text(), puerto->text(), UserID->text(),
                                  password->text()};
    MailSettings::write(ini, m_secrets, smtp, RadioButton2->isChecked(), pop3);
}

void Tpostil::recuerdaonoMouseUp(bool checked)
{
    IniFile ini(m_host.settingsPath());
    m_remember.toggled(ini, checked, Prompter::instance());
}

void Tpostil::RadioButton1Click()
{
    if (!m_account)
        return;
    coverServerFields(true);
    LabeledEdit2->setText(m_account->host);
    LabeledEdit3->setText(m_account->user);
    FlatEdit1->setText(m_account->password);
    LabeledEdit6->setText(QStringLiteral("25"));
    FlatComboBox1->setCurrentText(SimpleLogin);
    for (QWidget *field : std::initializer_list<QWidget *>{LabeledEdit2, LabeledEdit3, FlatEdit1,
                                                           LabeledEdit6, FlatComboBox1})
        field->hide();
    remite->setEnabled(false);
    remite->setText(m_account->sender);
}

void Tpostil::RadioButton2Click()
{
    LabeledEdit2->clear();
    LabeledEdit3->clear();
    FlatEdit1->clear();
    LabeledEdit6->setText(QStringLiteral("25"));
    FlatComboBox1->setCurrentText(Custom);
    coverServerFields(false);
    remite->setEnabled(true);
    remite->clear();
    for (QWidget *field : std::initializer_list<QWidget *>{LabeledEdit2, LabeledEdit3, FlatEdit1,
                                                           LabeledEdit6, FlatComboBox1})
        field->show();
}

// --- sending -----------------------------------------------------------------------------

void Tpostil::SpeedButton1Click()
{
    // The waits below run the event loop; a second press meanwhile does nothing.
    if (m_sending)
        return;
    m_sending = true;
    const auto done = qScopeGuard([this] { m_sending = false; });

    for (const auto &[field, caption, required] :
         {std::tuple{LabeledEdit7, QStringLiteral("E-mail destino"), true},
          std::tuple{cc, QStringLiteral("CC"), false},
          std::tuple{bcc, QStringLiteral("BCC"), false}}) {
        const QString problem = SendCheck::addressProblem(caption, field->text(), required);
        if (!problem.isEmpty()) {
            Prompter::instance().message(QStringLiteral("El mensaje no se ha enviado: ") + problem);
            field->setFocus();
            return;
        }
    }
    if (IdMsgSend.parts.isEmpty() &&
        SendCheck::mentionsAttachment(LabeledEdit1->text(), Memo1->toPlainText()) &&
        !Prompter::instance().askYesNo(QStringLiteral("El mensaje menciona un adjunto, pero no "
                                                      "hay ninguno. ¿Enviar de todas formas?")))
        return;

    memo2->clear();
    appendStatusLine(QStringLiteral("ESPERE por favor!"));
    IdMsgSend.body = Memo1->toPlainText();
    IdMsgSend.sender = {LabeledEdit5->text(), remite->text().trimmed()};
    IdMsgSend.to = AddressList::parse(LabeledEdit7->text());
    IdMsgSend.cc = AddressList::parse(cc->text());
    IdMsgSend.bcc = AddressList::parse(bcc->text());
    IdMsgSend.subject = LabeledEdit1->text();

    SmtpClient::Account account;
    account.authentication = FlatComboBox1->currentText() == Custom
                                 ? SmtpClient::Authentication::Default
                                 : SmtpClient::Authentication::SimpleLogin;
    account.user = LabeledEdit3->text();
    account.password = FlatEdit1->text();
    account.host = LabeledEdit2->text().trimmed();
    account.port = portNumber(LabeledEdit6->text());

    QTemporaryFile composed(QDir::tempPath() + QStringLiteral("/postil-XXXXXX.eml"));
    if (!composed.open())
        throw InOutError(EACCES);
    MessageComposer::writeResponsively(IdMsgSend, composed.fileName());

    SMTP->connectToServer(account);
    QString failure;
    try {
        composed.seek(0);
        SMTP->send(IdMsgSend.sender.address, IdMsgSend.recipients(), composed, composed.size());
    } catch (const MailRefused &refused) {
        failure = refused.reason() + QStringLiteral(".\r\n\r\nRespuesta del servidor: ") +
                  refused.message();
    } catch (const KorError &error) {
        failure = within(error.message()) + QLatin1Char('.');
    }
    SMTP->disconnectFromServer();
    if (!failure.isEmpty()) {
        appendStatusLine(QStringLiteral("Mensaje NO enviado"));
        Prompter::instance().message(QStringLiteral("El mensaje no se ha enviado: ") + failure);
        return;
    }
    Prompter::instance().message(QStringLiteral("Message Enviado."));
}

void Tpostil::SpeedButton2Click()
{
    SMTP->abort();
}

void Tpostil::SpeedButton3Click()
{
    m_host.showHelp(helpLines());
}

void Tpostil::SpeedButton4Click()
{
    const QString path = Prompter::instance().openFileName(
        QStringLiteral("Añade un fichero a la lista de envios"), QDir::homePath());
    if (path.isEmpty())
        return;
    IdMsgSend.addFile(path);
    ResetAttachmentListView();
}

void Tpostil::SpeedButton5Click()
{
    QTreeWidgetItem *row = lvFiles->currentItem();
    if (!row || !row->isSelected())
        return;
    const int index = lvFiles->indexOfTopLevelItem(row);
    if (index < 0 || index >= IdMsgSend.parts.size())
        return;
    IdMsgSend.parts.removeAt(index);
    ResetAttachmentListView();
}

// --- mailbox -----------------------------------------------------------------------------

namespace {
// One mailbox operation at a time: the waits run the event loop and the commands share one
// connection.
class Busy
{
public:
    explicit Busy(bool &flag) : m_flag(flag), m_free(!flag) { m_flag = true; }
    ~Busy()
    {
        if (m_free)
            m_flag = false;
    }
    bool free() const { return m_free; }

private:
    bool &m_flag;
    bool m_free;
};
} // namespace

void Tpostil::b1Click()
{
    Busy busy(m_mailboxBusy);
    if (!busy.free())
        return;
    ShowStatus(QStringLiteral("Conectando...."));
    if (POP->isConnected())
        POP->disconnectFromServer();
    Pop3Client::Account account{servidor->text().trimmed(), portNumber(puerto->text()),
                                UserID->text(), password->text()};
    POP->connectToServer(account);
    ShowStatus(QStringLiteral("Averiguando nº de mensajes..."));
    const Pop3Client::Statistics statistics = POP->stat();
    m_messageCount = statistics.count;
    m_mailboxKb = statistics.size / 1024;
    label3->setText(QString::number(m_messageCount));
    Label9->setText(QString::number(m_mailboxKb) + QStringLiteral(" kb"));
    if (m_messageCount == 0)
        ShowStatus(QStringLiteral("No hay mensajes en el servidor"));
    ShowStatus(QStringLiteral("Conectado..."));
}

void Tpostil::b2Click()
{
    if (m_mailboxBusy) {
        // Ends the operation that runs, which then reports the interruption.
        POP->abort();
        return;
    }
    if (!POP->isConnected())
        return;
    Busy busy(m_mailboxBusy);
    try {
        POP->reset();
    } catch (const MailError &) {
        ShowStatus(QStringLiteral("Tu servidor pop3 no admite la función \"reset\""));
    }
    POP->disconnectFromServer();
}

void Tpostil::b3Click()
{
    Busy busy(m_mailboxBusy);
    if (!busy.free())
        return;
    m_retrievalMode = QStringLiteral("2");
    ProgressBar1->setMaximum(qMax(m_messageCount, 1));
    ProgressBar1->setValue(0);
    cabeceras->clear();
    const int count = m_messageCount;
    const QHash<int, qint64> sizes = count > 0 ? POP->list() : QHash<int, qint64>();
    const QIcon picture = MailPictures::picture(1);
    const QString dateFormat = LocaleText::shortDateFormat();
    // Asking the C library for local time reads the zone file again for every date.
    const QTimeZone local = QTimeZone::systemTimeZone();
    // Mail comes in runs of one day: each day is written once.
    QDate lastDate;
    QString lastDateText;
    // Texts and rows come faster than a screen shows them: the status bar is painted with the
    // rest of the window, once a frame, when the event loop runs.
    m_statusBurst = true;
    const auto burstEnds = qScopeGuard([this] {
        m_statusBurst = false;
        showPendingStatus();
    });
    FramePace pace;
    // Rows below the visible part change nothing on the screen but cost the list a relayout
    // and a repaint each time: once the list is full they join it a few times a second.
    constexpr int RowBatchMs = 100;
    FramePace rowPace(RowBatchMs);
    QList<QTreeWidgetItem *> pending;
    const auto addPending = [&] {
        cabeceras->addTopLevelItems(pending);
        pending.clear();
    };
    // On a failure the list keeps the rows read so far.
    const auto addLast = qScopeGuard(addPending);
    const int visibleRows =
        cabeceras->viewport()->height() / qMax(1, cabeceras->fontMetrics().height());
    POP->headers(
        1, count,
        [&](int number) {
            ShowStatus(QStringLiteral("Mensaje %1 de %2").arg(number).arg(count));
            if (pace.due()) {
                // The bar would repaint itself at once on every visible step, a second paint of
                // the window a frame: it moves once a frame, painted with the rest.
                ProgressBar1->setUpdatesEnabled(false);
                ProgressBar1->setValue(number - 1);
                ProgressBar1->setUpdatesEnabled(true);
                showPendingStatus();
                QCoreApplication::processEvents();
            }
        },
        [&](int number, const QByteArray &header) {
            const HeaderSummary message = HeaderSummary::parse(header);
            const QDate date =
                (local.isValid() ? message.date.toTimeZone(local) : message.date.toLocalTime())
                    .date();
            if (date != lastDate) {
                lastDate = date;
                lastDateText = date.isValid() ? date.toString(dateFormat) : QString();
            }
            auto *row = new QTreeWidgetItem({message.from, message.subject, lastDateText,
                                             QString::number(sizes.value(number))});
            row->setIcon(0, picture);
            pending << row;
            if (number <= visibleRows || rowPace.due())
                addPending();
        });
    ProgressBar1->setValue(0);
}

void Tpostil::b7Click()
{
    if (m_mailboxBusy)
        return;
    if (!Prompter::instance().askYesNo(
            QStringLiteral("¿Estas seguro de que quieres borrar los mensajes SELECCIONADOS?"))) {
        Prompter::instance().message(QStringLiteral("Operación abortada"));
        return;
    }
    {
        Busy busy(m_mailboxBusy);
        POP->disconnectFromServer();
    }
    ShowStatus(QStringLiteral("Mensajes seleccionados borrados, reconectando..."));
    cabeceras->clear();
    b1Click();
    b3Click();
}

void Tpostil::b6Click()
{
    if (m_mailboxBusy)
        return;
    if (!Prompter::instance().askYesNo(
            QStringLiteral("¿Estas seguro de que quieres borrar TODOS los mensajes?"))) {
        Prompter::instance().message(QStringLiteral("Operación abortada"));
        return;
    }
    if (m_messageCount == 0) {
        Prompter::instance().message(QStringLiteral("No hay mensajes a borrar"));
        return;
    }
    {
        Busy busy(m_mailboxBusy);
        m_retrievalMode = QStringLiteral("2");
        ProgressBar1->setMaximum(m_messageCount);
        ProgressBar1->setValue(0);
        for (int number = 1; number <= m_messageCount; ++number) {
            try {
                POP->remove(number);
            } catch (const MailError &) {
                // One message that cannot be marked does not stop the others.
            }
            ProgressBar1->setValue(number);
        }
        ShowStatus(QStringLiteral("TODOS los mensajes , reconectando..."));
        ProgressBar1->setValue(0);
    }
    b1Click();
    b3Click();
}

void Tpostil::Borrarmensajeseleccionado1Click()
{
    Busy busy(m_mailboxBusy);
    if (!busy.free())
        return;
    for (int index = 0; index < cabeceras->topLevelItemCount(); ++index) {
        QTreeWidgetItem *row = cabeceras->topLevelItem(index);
        if (!row->isSelected() || row->font(0).strikeOut())
            continue;
        POP->remove(index + 1);
        QFont font = row->font(0);
        font.setStrikeOut(true);
        for (int column = 0; column < cabeceras->columnCount(); ++column) {
            row->setFont(column, font);
            row->setForeground(column, QBrush(Qt::gray));
        }
    }
}

void Tpostil::cabecerasDblClick()
{
    QTreeWidgetItem *row = cabeceras->currentItem();
    if (!row || !row->isSelected())
        return;
    Busy busy(m_mailboxBusy);
    if (!busy.free())
        return;
    const QString remembered = statusPanel2->text();
    m_retrievalMode = QStringLiteral("1");
    Msg = std::make_shared<ReceivedMessage>();
    m_viewer.reset();
    ProgressBar1->setMaximum(qMax(1, row->text(3).toInt()));
    ShowStatus(QStringLiteral("Importando mensaje \"") + row->text(1) + QLatin1Char('"'));
    try {
        *Msg = ReceivedMessage::parse(POP->retrieve(cabeceras->indexOfTopLevelItem(row) + 1));
    } catch (const MailInterrupted &) {
        throw;
    } catch (const KorError &) {
        Prompter::instance().message(
            QStringLiteral("Se ha producido un error al importar la cabecera del e-mail"));
    }
    m_viewer.fillHeaders(Msg);
    ShowStatus(QStringLiteral("Decodificando adjuntos (%1)").arg(Msg->parts().size()));
    m_viewer.fillParts(Msg);
    ShowStatus(remembered);
    ProgressBar1->setValue(0);
    m_viewer.showModal();
}

void Tpostil::POPWork(qint64 done)
{
    if (m_retrievalMode == QLatin1String("1")) {
        const int position = int(qMin<qint64>(done, ProgressBar1->maximum()));
        if (ProgressBar1->value() != position)
            ProgressBar1->setValue(position);
    } else if (m_retrievalMode != QLatin1String("2")) {
        return;
    }
    ShowStatus(QStringLiteral(" %1 bytes transferidos").arg(done));
}

void Tpostil::Timer1Timer()
{
    const bool connected = POP->isConnected();
    for (QLineEdit *field : {servidor, puerto, UserID, password})
        field->setEnabled(!connected);
    if (connected) {
        if (label3->text() != QLatin1String("?")) {
            for (QPushButton *button : {b3, b6, b7})
                button->setEnabled(true);
        }
        b1->setEnabled(false);
        b2->setEnabled(true);
        return;
    }
    label3->setText(QStringLiteral("?"));
    Label9->setText(QStringLiteral("? kb"));
    b1->setEnabled(true);
    for (QPushButton *button : {b2, b3, b6, b7})
        button->setEnabled(false);
}
