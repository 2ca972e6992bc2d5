#include "chat/Tkorchat.h"

#include "chat/ChatProtocol.h"
#include "chat/EmoticonStrips.h"
#include "chat/LagText.h"
#include "chat/RoomCode.h"
#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/LocalAddress.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/ToolHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The pictures and sounds live in this static library; its initialiser is kept by calling it.
static void initChatResources()
{
    Q_INIT_RESOURCE(chat);
}

namespace {
const QColor navy(0, 0, 128);
const QColor maroon(128, 0, 0);
const QColor accent(37, 53, 94);
const QColor panelBlue(57, 82, 147);
const QString defaultNick = QStringLiteral("tunick");
const QString separator(42, QLatin1Char('-'));
const QString emotic = QStringLiteral("EMOTIC");
const QString conestau = QStringLiteral("CONESTAU");
constexpr std::array<int, 4> panelLefts = {4, 122, 238, 355};
constexpr int maxLogLines = 20000;

void fill(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QStringList helpLines()
{
    const QString dashes(60, QLatin1Char('-'));
    return {dashes,
            QStringLiteral("   || Parlix ||"),
            dashes,
            QStringLiteral(" Lee las instrucciones enteras, te ahorrarás muchos problemas."),
            QString(),
            QStringLiteral("Instrucciones"),
            dashes,
            QStringLiteral("- De todos los que queréis chatear, solo UNO crea el servidor (botón "
                           "\"CREAR un servidor\")."),
            QStringLiteral("- Los demás se conectan a él (botón \"CONECTARSE a un servidor\"); el "
                           "programa les pide la IP o el nombre del ordenador del que creó el "
                           "servidor, que este puede saber con el botón \"IP\"."),
            QStringLiteral("- Todos debéis usar el puerto en el que se creó el servidor."),
            QStringLiteral("- Si un puerto no funciona, probad con otro número entre 1024 y "
                           "50000."),
            QStringLiteral("- Lo que escribes aparece en tu ventana cuando los demás ya lo han "
                           "leído."),
            QString(),
            QStringLiteral("Notas sobre el que crea el servidor"),
            dashes,
            QStringLiteral("- Si el que crea el servidor se desconecta, todos se desconectan."),
            QStringLiteral("- El que creo el servidor puede echar del chat a quien quiera, pero "
                           "SOLO el que creo el servidor puede hacer esto."),
            QString(),
            QStringLiteral("Preguntas frecuentes"),
            dashes,
            QStringLiteral("- Nadie se puede conectar a mi servidor:"),
            QStringLiteral("  Seguramente un cortafuegos bloquea la conexión, o tienes que abrir "
                           "el puerto en tu router."),
            QStringLiteral("- No tengo una IP fija, ¿cómo se conectan los demás?"),
            QStringLiteral("  Hay servicios gratuitos de nombres dinámicos que mantienen un nombre "
                           "de ordenador fijo al día, desde su página web o con un pequeño "
                           "programa."),
            QString(),
            QStringLiteral("Disfruta del programa!")};
}
} // namespace

Tkorchat::Tkorchat(ToolHost &host, QWidget *owner)
    : Tkorchat(host, QDBusConnection::sessionBus(), owner)
{}

Tkorchat::Tkorchat(ToolHost &host, QDBusConnection sessionBus, QWidget *owner)
    : QWidget(owner, Qt::Window), m_host(host),
      m_datagrams([this] { return m_server.isHosting(); }), m_notifier(std::move(sessionBus))
{
    initChatResources();
    setObjectName(QStringLiteral("Tkorchat"));
    setWindowTitle(QStringLiteral("Parlix 1.3"));
    fill(this, Qt::white);
    resize(687, 437);
    ScreenCentre::place(*this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    buildTopBar();
    root->addWidget(Panel1);
    buildRoomPanel();
    root->addWidget(sala);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    RichEdit2 = named(new QTextEdit(this), QStringLiteral("RichEdit2"));
    RichEdit2->setReadOnly(true);
    RichEdit2->setAcceptRichText(false);
    // A flooding participant must not grow the log without end.
    RichEdit2->document()->setMaximumBlockCount(maxLogLines);
    RichEdit2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit2->viewport()->setCursor(Qt::ArrowCursor);
    QPalette logPalette = RichEdit2->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        logPalette.setColor(QPalette::Inactive, role, logPalette.color(QPalette::Active, role));
    RichEdit2->setPalette(logPalette);
    RichEdit2->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = named(new QMenu(this), QStringLiteral("PopupMenu1"), false);
    QAction *copy = PopupMenu1->addAction(QStringLiteral("Copiar al portapapeles"));
    copy->setObjectName(QStringLiteral("Copiar"));
    QAction *clear = PopupMenu1->addAction(QStringLiteral("Limpiar"));
    clear->setObjectName(QStringLiteral("Limpiar"));
    connect(copy, &QAction::triggered, this, ErrorGuard::guarded([this] { CopiarClick(); }));
    connect(clear, &QAction::triggered, this, ErrorGuard::guarded([this] { LimpiarClick(); }));
    connect(RichEdit2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(RichEdit2->mapToGlobal(at)); });
    middle->addWidget(RichEdit2, 1);

    Panel2 = named(new QFrame(this), QStringLiteral("Panel2"), false);
    Panel2->setFixedWidth(87);
    auto *panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    conectaus = named(new QListWidget(Panel2), QStringLiteral("conectaus"));
    conectaus->setContextMenuPolicy(Qt::CustomContextMenu);
    panel2Layout->addWidget(conectaus);
    PopupMenu2 = named(new QMenu(this), QStringLiteral("PopupMenu2"), false);
    QMenu *control = PopupMenu2->addMenu(QStringLiteral("Control"));
    QAction *expel = control->addAction(QStringLiteral("Expulsar"));
    expel->setObjectName(QStringLiteral("Expulsar"));
    connect(expel, &QAction::triggered, this, ErrorGuard::guarded([this] { ExpulsarClick(); }));
    connect(conectaus, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu2->popup(conectaus->viewport()->mapToGlobal(at));
    });
    connect(conectaus, &QListWidget::itemClicked, this,
            ErrorGuard::guarded([this](QListWidgetItem *item) { conectausClick(item); }));
    middle->addWidget(Panel2);

    const QStringList stripNames = {QStringLiteral("IconList"), QStringLiteral("IconList2"),
                                    QStringLiteral("IconList3"), QStringLiteral("IconList4")};
    for (int s = 0; s < 4; ++s) {
        QListWidget *strip = named(new QListWidget(this), stripNames[s]);
        strip->setFixedWidth(18);
        strip->setIconSize(QSize(16, 16));
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->viewport()->setCursor(Qt::PointingHandCursor);
        connect(strip, &QListWidget::itemClicked, this,
                ErrorGuard::guarded([this, s, strip](QListWidgetItem *item) {
                    IconListClick(s, strip->row(item));
                }));
        IconList[s] = strip;
        middle->addWidget(strip);
    }
    root->addLayout(middle, 1);

    Memo3 = named(new QPlainTextEdit(this), QStringLiteral("Memo3"));
    Memo3->setFixedHeight(43);
    Memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo3->installEventFilter(this);
    root->addWidget(Memo3);

    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"), false);
    StatusBar1->setSizeGripEnabled(false);
    statusPanel = named(new QLabel(StatusBar1), QStringLiteral("StatusBar1Panel0"));
    statusPanel->setFixedWidth(500);
    lagPanel = named(new QLabel(LagText::idle(), StatusBar1), QStringLiteral("StatusBar1Panel1"));
    lagPanel->setFixedWidth(50);
    StatusBar1->addWidget(statusPanel);
    StatusBar1->addWidget(lagPanel);
    root->addWidget(StatusBar1);

    buildEmoticonPanels();
    fillStrips();

    const auto setUp = [](QTimer &timer, const QString &name, int ms) {
        timer.setObjectName(name);
        timer.setInterval(ms);
    };
    setUp(Timer1, QStringLiteral("Timer1"), 500);
    setUp(Timer3, QStringLiteral("Timer3"), 20000);
    setUp(prenks, QStringLiteral("prenks"), 1000);
    setUp(midelag, QStringLiteral("midelag"), 1000);
    setUp(bototic, QStringLiteral("bototic"), 3000);
    connect(&Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));
    connect(&Timer3, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer3Timer(); }));
    connect(&prenks, &QTimer::timeout, this, ErrorGuard::guarded([this] { prenksTimer(); }));
    connect(&midelag, &QTimer::timeout, this, ErrorGuard::guarded([this] { midelagTimer(); }));
    connect(&bototic, &QTimer::timeout, this, ErrorGuard::guarded([this] { bototicTimer(); }));
    for (int p = 0; p < 4; ++p) {
        setUp(m_hideTimers[p], QStringLiteral("Timer%1").arg(p + 4), 3000);
        connect(&m_hideTimers[p], &QTimer::timeout, this, [this, p] {
            m_hideTimers[p].stop();
            emoticon[p]->hide();
        });
    }

    wireClient();
    connect(&m_notifier, &ChatNotifier::activated, this, [this] {
        show();
        raise();
        activateWindow();
    });
}

void Tkorchat::buildTopBar()
{
    Panel1 = named(new QFrame(this), QStringLiteral("Panel1"), false);
    Panel1->setFixedHeight(45);
    fill(Panel1, accent);
    QPalette light = Panel1->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(light);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 4, 4, 4);

    const auto button = [this](const QString &name, const QString &caption) {
        auto *b = named(new QPushButton(caption, Panel1), name, false);
        b->setAccessibleName(caption);
        return b;
    };
    Button1 = button(QStringLiteral("Button1"), QStringLiteral("CONECTARSE a un servidor"));
    Button2 = button(QStringLiteral("Button2"), QStringLiteral("CREAR un servidor"));
    Button3 = button(QStringLiteral("Button3"), QStringLiteral("DESCONECTAR"));
    SpeedButton1 = named(new QToolButton(Panel1), QStringLiteral("SpeedButton1"), false);
    SpeedButton1->setText(QStringLiteral("IP"));
    SpeedButton1->setAccessibleName(QStringLiteral("IP"));
    SpeedButton2 = named(new QToolButton(Panel1), QStringLiteral("SpeedButton2"), false);
    SpeedButton2->setText(QStringLiteral("?"));
    SpeedButton2->setAccessibleName(QStringLiteral("?"));
    sonidos =
        named(new QCheckBox(QStringLiteral("sonidos"), Panel1), QStringLiteral("sonidos"), false);
    sonidos->setChecked(true);
    avisos =
        named(new QCheckBox(QStringLiteral("avisos"), Panel1), QStringLiteral("avisos"), false);
    avisos->setToolTip(QStringLiteral("Avisar en el escritorio de los mensajes que llegan "
                                      "mientras la ventana del chat no está delante"));
    avisos->setChecked(true);
    nick = named(new QLineEdit(defaultNick, Panel1), QStringLiteral("nick"));
    nick->setMaxLength(ChatProtocol::maxNickLength);
    nick->setFocusPolicy(Qt::ClickFocus);
    nick->setFixedWidth(70);
    Label2 = named(new QLabel(QStringLiteral("Puerto:"), Panel1), QStringLiteral("Label2"), false);
    puerto = captioned(named(new QLineEdit(QString::number(ChatProtocol::defaultPort), Panel1),
                             QStringLiteral("puerto")),
                       Label2);
    puerto->setMaxLength(250);
    puerto->setFocusPolicy(Qt::ClickFocus);
    puerto->setFixedWidth(45);

    for (QWidget *w :
         std::initializer_list<QWidget *>{Button1, Button2, Button3, SpeedButton1, SpeedButton2,
                                          sonidos, avisos, nick, Label2, puerto})
        bar->addWidget(w);

    connect(Button1, &QPushButton::clicked, this, ErrorGuard::guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, ErrorGuard::guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, ErrorGuard::guarded([this] { Button3Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton2Click(); }));
}

void Tkorchat::buildRoomPanel()
{
    sala = named(new QFrame(this), QStringLiteral("sala"), false);
    auto *row = new QHBoxLayout(sala);
    row->setContentsMargins(6, 2, 6, 2);
    Label3 = named(new QLabel(QStringLiteral("Los demás se conectan a:"), sala),
                   QStringLiteral("Label3"));
    salaip = named(new QLabel(sala), QStringLiteral("salaip"));
    // Large and selectable, to be read out or copied by hand.
    QFont large = salaip->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    salaip->setFont(large);
    salaip->setTextInteractionFlags(Qt::TextSelectableByMouse);
    copiasala =
        named(new QPushButton(QStringLiteral("Copiar"), sala), QStringLiteral("copiasala"), false);
    row->addWidget(Label3);
    row->addWidget(salaip, 1);
    row->addWidget(copiasala);
    connect(copiasala, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { copiasalaClick(); }));
    sala->hide();
}

void Tkorchat::buildEmoticonPanels()
{
    QFont bold = font();
    bold.setBold(true);
    for (int p = 0; p < 4; ++p) {
        const QString suffix = p == 0 ? QString() : QString::number(p + 1);
        QFrame *panel = named(new QFrame(this), QStringLiteral("emoticon") + suffix, false);
        panel->setFixedSize(115, 45);
        fill(panel, panelBlue);
        QLabel *picture = named(new QLabel(panel), QStringLiteral("Image%1").arg(p + 1));
        picture->setGeometry(5, 5, 35, 35);
        picture->setScaledContents(true);
        QLabel *label =
            named(new QLabel(QStringLiteral("..."), panel), QStringLiteral("emotext") + suffix);
        label->setGeometry(45, 5, 65, 35);
        label->setFont(bold);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        panel->hide();
        emoticon[p] = panel;
        emotext[p] = label;
        Image[p] = picture;
    }
}

void Tkorchat::fillStrips()
{
    for (int s = 0; s < 4; ++s) {
        const EmoticonStrips::Strip &strip = EmoticonStrips::strips[s];
        for (int i = 0; i < strip.count; ++i) {
            const int picture = strip.first + i;
            auto *item = new QListWidgetItem(QIcon(QStringLiteral(":/chat/emoticons/%1.png")
                                                       .arg(picture, 2, 10, QLatin1Char('0'))),
                                             QString(), IconList[s]);
            item->setToolTip(ChatProtocol::emoticonCommand(picture));
        }
    }
}

void Tkorchat::wireClient()
{
    // The nick goes out, and the own echo is recognised, by what the box reads at that moment.
    connect(nick, &QLineEdit::textChanged, &m_client, &ChatClient::setNick);
    connect(&m_client, &ChatClient::mainStarting, this, [this] {
        if (!m_server.isHosting())
            setStatus(QStringLiteral("Conectandose... "));
        addStatusLine(QStringLiteral("Preparando conexión, por favor, ESPERE ..."));
    });
    connect(&m_client, &ChatClient::nickStarting, this, [this] {
        if (!m_server.isHosting())
            setStatus(QStringLiteral("Conectandose... "));
        addStatusLine(QStringLiteral("Estabilizando chat..."));
    });
    connect(&m_client, &ChatClient::registered, this,
            [this] { addStatusLine(QStringLiteral("Conexión realizada exitosamente.")); });
    connect(&m_client, &ChatClient::peerNamed, this, [this](const QString &name) {
        if (m_client.isConnected())
            setStatus(QStringLiteral("Conectado al servidor: ") + name);
    });
    connect(&m_client, &ChatClient::closed, this, ErrorGuard::guarded([this] {
        conectaus->clear();
        Prompter::instance().message(QStringLiteral("Cortadas todas las conexiones"));
        setStatus(QStringLiteral("Desconectado"));
    }));
    connect(&m_client, &ChatClient::failed, this, ErrorGuard::guarded([this] {
        Button3Click();
        addStatusLine(QStringLiteral("FALLO en la conexión"));
        Prompter::instance().message(QStringLiteral("Fallo en la conexión"));
        setStatus(QStringLiteral("Desconectado"));
    }));
    connect(&m_client, &ChatClient::nickFailed, this, [](const QString &error) {
        ErrorGuard::report(KorError(QStringLiteral("SocketError"), error));
    });
    connect(&m_client, &ChatClient::messageReceived, this,
            ErrorGuard::guarded(
                [this](const ChatMessageReader::Message &message) { messageReceived(message); }));
    connect(&m_client, &ChatClient::participantsReceived, this, [this](const QString &text) {
        m_prenicks = text;
        prenks.start();
    });
}

void Tkorchat::showEvent(QShowEvent *event)
{
    Timer1.start();
    Timer3.start();
    QWidget::showEvent(event);
}

void Tkorchat::closeEvent(QCloseEvent *event)
{
    Timer1.stop();
    Timer3.stop();
    QWidget::closeEvent(event);
}

bool Tkorchat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo3 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!Memo3->toPlainText().isEmpty())
                ErrorGuard::run([this] { Memo3KeyPress(); });
            return true; // Enter never types a line break
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool Tkorchat::nickForgotten() const
{
    // A blank nick would list the host by its address and send lines as "<>: ".
    if (nick->text() != defaultNick && !nick->text().trimmed().isEmpty())
        return false;
    Prompter::instance().message(QStringLiteral("Has olvidado poner tu nick"));
    return true;
}

int Tkorchat::readPort() const
{
    return LocaleText::toInt(puerto->text());
}

void Tkorchat::dropClient()
{
    m_client.close();
    m_server.clearLists();
}

void Tkorchat::Button1Click()
{
    if (m_server.isHosting())
        m_server.stop();
    else
        dropClient();
    showRoom();
    if (nickForgotten())
        return;
    const std::optional<QString> host =
        Prompter::instance().input(QStringLiteral("Conectarse al ordenador: "),
                                   QStringLiteral("La IP del servidor:"), m_lastHost);
    if (!host)
        return;
    m_lastHost = *host;
    RichEdit2->clear();
    conectaus->clear();
    m_client.open(m_lastHost, readPort(), nick->text());
    addStatusLine(QStringLiteral("Por favor, ESPERE ..."));
}

void Tkorchat::Button2Click()
{
    if (nickForgotten())
        return;
    if (m_server.isHosting()) {
        Prompter::instance().message(QStringLiteral("Ya se esta haciendo de servidor"));
        return;
    }
    RichEdit2->clear();
    conectaus->clear();
    dropClient();
    const int port = readPort();
    m_server.start(port);
    setStatus(QStringLiteral("Servidor creado y aceptando conexiones entrantes..."));
    m_client.openLocal(port, nick->text());
    const auto [mainPort, nickPort] = m_client.localPorts();
    m_server.setOwnClientPorts(mainPort, nickPort);
    showRoom();
    addStatusLine(QStringLiteral("Por favor, ESPERE ..."));
}

void Tkorchat::Button3Click()
{
    if (m_server.isHosting())
        m_server.stop();
    else
        dropClient();
    showRoom();
    setStatus(QStringLiteral("Desconectado"));
}

void Tkorchat::SpeedButton1Click()
{
    // Resolved in the background: a slow name service must not freeze the whole suite.
    QHostInfo::lookupHost(
        QHostInfo::localHostName(), this, ErrorGuard::guarded([](const QHostInfo &info) {
            QStringList resolved;
            for (const QHostAddress &address : info.addresses())
                resolved.append(address.toString());
            const QString address = LocalAddress::choose(resolved, LocalAddress::upInterfaces());
            QApplication::clipboard()->setText(address);
            Prompter::instance().message(
                QStringLiteral("Tu IP es: \"%1\",y ha sido copiada al portapapeles").arg(address));
        }));
}

void Tkorchat::SpeedButton2Click()
{
    m_host.showHelp(helpLines());
}

void Tkorchat::Timer1Timer()
{
    const bool connected = m_client.isConnected();
    for (QWidget *w : std::initializer_list<QWidget *>{puerto, nick, Button1, Button2})
        w->setEnabled(!connected);
    if (!connected)
        lagPanel->setText(LagText::idle());
    m_datagrams.setConnected(connected);
}

void Tkorchat::Timer3Timer()
{
    if (m_server.isHosting()) {
        m_server.refresh();
        showRoom(); // the machine may have joined or left a network meanwhile
    }
}

void Tkorchat::showRoom()
{
    sala->setVisible(m_server.isHosting());
    if (!m_server.isHosting())
        return;
    m_roomAddresses = LocalAddress::lanAddresses(LocalAddress::upInterfaces());
    salaip->setText(RoomCode::shown(m_roomAddresses));
}

void Tkorchat::copiasalaClick()
{
    QApplication::clipboard()->setText(RoomCode::copied(m_roomAddresses));
}

void Tkorchat::prenksTimer()
{
    prenks.stop();
    conectaus->clear();
    conectaus->addItems(ChatProtocol::readParticipantList(m_prenicks));
}

void Tkorchat::midelagTimer()
{
    lagPanel->setText(LagText::next(lagPanel->text()));
}

void Tkorchat::bototicTimer()
{
    bototic.stop();
    setStripsEnabled(true);
}

void Tkorchat::setStripsEnabled(bool enabled)
{
    for (QListWidget *strip : IconList)
        strip->setEnabled(enabled);
}

void Tkorchat::IconListClick(int strip, int row)
{
    if (row < 0)
        return;
    if (!m_client.isConnected()) {
        Prompter::instance().message(QStringLiteral(
            "No estas conectado a ningun servidor, no puedes enviar comandos ni texto"));
        return;
    }
    m_client.send(ChatProtocol::emoticonCommand(EmoticonStrips::strips[strip].first + row));
    setStripsEnabled(false);
    bototic.start();
}

void Tkorchat::Memo3KeyPress()
{
    if (!m_client.isConnected()) {
        Prompter::instance().message(
            QStringLiteral("No estas conectado a ningun servidor, no puedes enviar texto"));
        return;
    }
    const QString text = Memo3->toPlainText();
    // The log shows the line as it went out; the first time characters were lost on the way,
    // the user is told why they read "?".
    const QString sent = ChatProtocol::asSent(text);
    addLog(ChatProtocol::linePrefix(ChatProtocol::asSent(nick->text())) + sent, Qt::black);
    if (sent != text && !m_toldAboutLostCharacters) {
        m_toldAboutLostCharacters = true;
        addStatusLine(
            QStringLiteral("Los caracteres que el chat no puede enviar han salido como \"?\"."));
    }
    playSound(emotic);
    // Peers expect the line breaks a Windows edit box produces.
    m_client.send(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    midelag.stop();
    lagPanel->setText(LagText::started());
    midelag.start();
    Memo3->clear();
}

void Tkorchat::messageReceived(const ChatMessageReader::Message &message)
{
    switch (message.kind) {
    case ChatMessageReader::Kind::Emoticon:
        playSound(conestau);
        if (message.picture >= 0)
            showEmoticon(message.picture, message.nick);
        break;
    case ChatMessageReader::Kind::OwnEcho:
        midelag.stop();
        break;
    case ChatMessageReader::Kind::Line:
        addLog(message.text, navy);
        playSound(emotic);
        notifyLine(message.text);
        break;
    }
}

void Tkorchat::showEmoticon(int picture, const QString &sender)
{
    int p = 0;
    while (p < 4 && !emoticon[p]->isHidden())
        ++p;
    if (p == 4)
        p = 0; // all four showing: the first is reused and vanishes on its first schedule
    Image[p]->setPixmap(
        QPixmap(QStringLiteral(":/chat/emoticons/%1.png").arg(picture, 2, 10, QLatin1Char('0'))));
    emoticon[p]->move(panelLefts[p], Memo3->y() - 100);
    emotext[p]->setText(sender + QStringLiteral("\nDice: "));
    emoticon[p]->show();
    emoticon[p]->raise();
    if (!m_hideTimers[p].isActive())
        m_hideTimers[p].start();
}

void Tkorchat::conectausClick(const QListWidgetItem *item)
{
    m_expelTarget = item->text();
}

void Tkorchat::ExpulsarClick()
{
    m_server.expel(m_expelTarget);
}

void Tkorchat::CopiarClick()
{
    QApplication::clipboard()->setText(RichEdit2->textCursor().selection().toPlainText());
}

void Tkorchat::LimpiarClick()
{
    RichEdit2->clear();
}

void Tkorchat::addLog(const QString &text, const QColor &colour)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor(RichEdit2->document());
    cursor.movePosition(QTextCursor::End);
    if (!RichEdit2->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.insertText(shown, format); // plain text: nothing a peer sends is read as markup
    RichEdit2->verticalScrollBar()->setValue(RichEdit2->verticalScrollBar()->maximum());
}

void Tkorchat::addStatusLine(const QString &text)
{
    addLog(text, navy);
    addLog(separator, maroon);
}

void Tkorchat::setStatus(const QString &text)
{
    statusPanel->setText(text);
}

void Tkorchat::notifyLine(const QString &line)
{
    // Quiet means quiet: with the sounds off nothing pops up either.
    if (isActiveWindow() || !sonidos->isChecked() || !avisos->isChecked())
        return;
    const auto [sender, text] = ChatProtocol::splitRelayedLine(line);
    m_notifier.notify(sender.isEmpty() ? QStringLiteral("Parlix") : sender, text);
}

void Tkorchat::playSound(const QString &name)
{
    if (sonidos->isChecked())
        m_sounds.play(name);
}
