/*
 * Runs the chat window: it builds and wires the controls and passes work between the user, the
 * client connection and the server the window may host. A host joins its own server through the
 * same m_client as a guest, so typed and received text take one path in both roles. Memo3KeyPress
 * and IconListClick send, and messageReceived sorts what arrives into log lines, sounds, pictures
 * and notifications. Timers do the rest: they poll the connection, refresh the room, delay the
 * participant list, count the lag and hide pictures.
 */
#include "chat/Tkorchat.h"

#include "chat/ChatEmoticonViews.h"
#include "chat/ChatLogPane.h"
#include "chat/ChatLook.h"
#include "chat/ChatParticipantPane.h"
#include "chat/ChatProtocol.h"
#include "chat/ChatRoomPanel.h"
#include "chat/ChatStatusBar.h"
#include "chat/ChatTexts.h"
#include "chat/ChatTopBar.h"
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
#include <QSpinBox>
#include <QStatusBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The pictures and sounds live in this static library; its initialiser is kept by calling it.
static void initChatResources()
{
    // Q_INIT_RESOURCE does not work inside a namespace, so this function has to stay outside the
    // anonymous one below.
    Q_INIT_RESOURCE(chat);
}

namespace {
const QString emotic = QStringLiteral("EMOTIC");
const QString conestau = QStringLiteral("CONESTAU");
// Left edges of the four emoticon panels in window pixels, indexed by the slot that showEmoticon
// picks.
constexpr std::array<int, 4> panelLefts = {4, 122, 238, 355};
} // namespace

Tkorchat::Tkorchat(ToolHost &host, QWidget *owner)
    : Tkorchat(host, QDBusConnection::sessionBus(), QDBusConnection::systemBus(), owner)
{}

// Opens no system bus: a QDBusConnection built from a name only refers to a connection already
// registered under it.
Tkorchat::Tkorchat(ToolHost &host, QDBusConnection sessionBus, QWidget *owner)
    : Tkorchat(host, sessionBus, QDBusConnection(QStringLiteral("kvx-chat-no-system-bus")), owner)
{}

Tkorchat::Tkorchat(ToolHost &host, QDBusConnection sessionBus, QDBusConnection systemBus,
                   QWidget *owner)
    : QWidget(owner, Qt::Window), m_host(host),
      m_datagrams([this] { return m_server.isHosting(); }), m_notifier(sessionBus),
      m_idle(sessionBus, std::move(systemBus))
{
    initChatResources();
    setObjectName(QStringLiteral("Tkorchat"));
    setWindowTitle(QStringLiteral("Parlix 1.3"));
    ChatLook::fill(this, Qt::white);
    resize(687, 437);
    ScreenCentre::place(*this);
    // Has to run before the wire methods, which connect to the control pointers it fills in.
    buildControls();
    wireControls();
    wireTimers();
    wireClient();
}

// Stacks the window from top to bottom: bar, room panel, a row with log, participants and strips,
// then message box and status bar. Each pane builder returns a struct of pointers, copied into
// members here because the handlers reach the controls through those members.
void Tkorchat::buildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    const ChatTopBar bar = ChatTopBar::build(this);
    Panel1 = bar.Panel1;
    Button1 = bar.Button1;
    Button2 = bar.Button2;
    Button3 = bar.Button3;
    SpeedButton1 = bar.SpeedButton1;
    SpeedButton2 = bar.SpeedButton2;
    sonidos = bar.sonidos;
    avisos = bar.avisos;
    nick = bar.nick;
    Label2 = bar.Label2;
    puerto = bar.puerto;
    root->addWidget(Panel1);
    const ChatRoomPanel room = ChatRoomPanel::build(this);
    sala = room.sala;
    Label3 = room.Label3;
    salaip = room.salaip;
    copiasala = room.copiasala;
    historial = room.historial;
    root->addWidget(sala);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    const ChatLogPane log = ChatLogPane::build(this);
    RichEdit2 = log.RichEdit2;
    PopupMenu1 = log.PopupMenu1;
    m_copy = log.copy;
    m_clear = log.clear;
    // The log alone in this row has a stretch factor, so it takes the extra width when the window
    // grows.
    middle->addWidget(RichEdit2, 1);
    const ChatParticipantPane participants = ChatParticipantPane::build(this);
    Panel2 = participants.Panel2;
    conectaus = participants.conectaus;
    PopupMenu2 = participants.PopupMenu2;
    m_expel = participants.expel;
    ausente = participants.ausente;
    minutos = participants.minutos;
    middle->addWidget(Panel2);
    ChatEmoticonViews emoticons;
    emoticons.buildStrips(this);
    IconList = emoticons.IconList;
    for (QListWidget *strip : IconList)
        middle->addWidget(strip);
    root->addLayout(middle, 1);

    Memo3 = spoken(named(new QPlainTextEdit(this), QStringLiteral("Memo3")),
                   QStringLiteral("Tu mensaje"));
    Memo3->setFixedHeight(43);
    Memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets eventFilter see Enter before the edit box would insert a line break.
    Memo3->installEventFilter(this);
    root->addWidget(Memo3);

    const ChatStatusBar status = ChatStatusBar::build(this);
    StatusBar1 = status.StatusBar1;
    statusPanel = status.statusPanel;
    lagPanel = status.lagPanel;
    root->addWidget(StatusBar1);

    // These panels are added to no layout here; showEmoticon positions them by hand and raises
    // them over the other controls.
    emoticons.buildPanels(this);
    emoticon = emoticons.emoticon;
    emotext = emoticons.emotext;
    Image = emoticons.Image;
}

void Tkorchat::wireControls()
{
    connect(Button1, &QPushButton::clicked, this, ErrorGuard::guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, ErrorGuard::guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, ErrorGuard::guarded([this] { Button3Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton2Click(); }));
    connect(copiasala, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { copiasalaClick(); }));
    connect(historial, &QCheckBox::toggled, &m_server, &ChatServer::setHistoryEnabled);
    // Either change starts the idle check. Unticking also asks for the normal nick back at once;
    // if that fails, m_away stays true and the check, still running, tries again every 15 seconds
    // and stops itself once there is nothing left to undo.
    connect(ausente, &QCheckBox::toggled, this, [this](bool on) {
        m_idleCheck.start();
        if (!on)
            setAway(false);
    });
    connect(&m_idle, &SessionIdle::answered, this, &Tkorchat::idleAnswered);
    connect(m_copy, &QAction::triggered, this, ErrorGuard::guarded([this] { CopiarClick(); }));
    connect(m_clear, &QAction::triggered, this, ErrorGuard::guarded([this] { LimpiarClick(); }));
    connect(m_expel, &QAction::triggered, this, ErrorGuard::guarded([this] { ExpulsarClick(); }));
    connect(conectaus, &QListWidget::itemClicked, this,
            ErrorGuard::guarded([this](QListWidgetItem *item) { conectausClick(item); }));
    for (int s = 0; s < 4; ++s) {
        QListWidget *strip = IconList[s];
        connect(strip, &QListWidget::itemClicked, this,
                ErrorGuard::guarded([this, s, strip](QListWidgetItem *item) {
                    IconListClick(s, strip->row(item));
                }));
    }
    // Closing the window does not end the connection, so a notification may be clicked while the
    // window is hidden. It is therefore shown first and then brought to the front.
    connect(&m_notifier, &ChatNotifier::activated, this, [this] {
        show();
        raise();
        activateWindow();
    });
}

// Sets names, intervals and handlers but starts nothing. Timer1 and Timer3 start in showEvent, the
// others when there is something for them to do, such as a list to show or a picture to hide.
void Tkorchat::wireTimers()
{
    const auto setUp = [](QTimer &timer, const QString &name, int ms) {
        timer.setObjectName(name);
        timer.setInterval(ms);
    };
    setUp(Timer1, QStringLiteral("Timer1"), 500);
    setUp(Timer3, QStringLiteral("Timer3"), 20000);
    setUp(prenks, QStringLiteral("prenks"), 1000);
    setUp(midelag, QStringLiteral("midelag"), 1000);
    setUp(bototic, QStringLiteral("bototic"), 3000);
    setUp(m_idleCheck, QStringLiteral("idleCheck"), 15000);
    connect(&Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));
    connect(&Timer3, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer3Timer(); }));
    connect(&prenks, &QTimer::timeout, this, ErrorGuard::guarded([this] { prenksTimer(); }));
    connect(&midelag, &QTimer::timeout, this, ErrorGuard::guarded([this] { midelagTimer(); }));
    connect(&bototic, &QTimer::timeout, this, ErrorGuard::guarded([this] { bototicTimer(); }));
    connect(&m_idleCheck, &QTimer::timeout, this, [this] {
        if (ausente->isChecked()) {
            if (m_client.isConnected())
                m_idle.ask();
        } else if (m_away) {
            setAway(false); // the nick may not change again yet: until it can
        } else {
            m_idleCheck.stop();
        }
    });
    // Slots 0 to 3 get the timers named Timer4 to Timer7.
    for (int p = 0; p < 4; ++p) {
        setUp(m_hideTimers[p], QStringLiteral("Timer%1").arg(p + 4), 3000);
        connect(&m_hideTimers[p], &QTimer::timeout, this, [this, p] {
            // The timer repeats by default, so it is stopped by hand. showEmoticon also reads
            // isActive() to learn whether a hide is already due for this slot.
            m_hideTimers[p].stop();
            emoticon[p]->hide();
        });
    }
}

void Tkorchat::wireClient()
{
    // The nick goes out, and the own echo is recognised, by what the box reads at that moment.
    connect(nick, &QLineEdit::textChanged, &m_client, &ChatClient::setNick);
    connect(&m_client, &ChatClient::mainStarting, this, [this] {
        // While hosting, the connecting text is held back so that it does not overwrite what
        // Button2Click put in the status bar.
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
        // A name that turns up after the connection has ended must not replace the disconnected
        // status.
        if (m_client.isConnected())
            setStatus(QStringLiteral("Conectado al servidor: ") + name);
    });
    connect(&m_client, &ChatClient::closed, this, ErrorGuard::guarded([this] {
        // The next connection opens with the nick in the box, so the away state must not carry
        // over; setAway would otherwise take the nick for changed already and do nothing.
        m_away = false;
        conectaus->clear();
        Prompter::instance().message(QStringLiteral("Cortadas todas las conexiones"));
        setStatus(QStringLiteral("Desconectado"));
    }));
    connect(&m_client, &ChatClient::failed, this, ErrorGuard::guarded([this] {
        // Goes through leave(), so a host whose own client fails also stops its server.
        Button3Click();
        addStatusLine(QStringLiteral("FALLO en la conexión"));
        Prompter::instance().message(QStringLiteral("Fallo en la conexión"));
        setStatus(QStringLiteral("Desconectado"));
    }));
    connect(&m_client, &ChatClient::nickFailed, this, [](const QString &error) {
        // Reports the error and no more: unlike `failed`, this handler tears nothing down.
        ErrorGuard::report(KorError(QStringLiteral("SocketError"), error));
    });
    connect(&m_client, &ChatClient::messageReceived, this,
            ErrorGuard::guarded(
                [this](const ChatMessageReader::Message &message) { messageReceived(message); }));
    connect(&m_client, &ChatClient::participantsReceived, this, [this](const QString &text) {
        // The list is stored at once but drawn by prenksTimer. start() restarts a running timer,
        // so lists that follow each other within a second cause one redraw, with the latest text.
        m_nickList.receive(text);
        prenks.start();
    });
}

void Tkorchat::showEvent(QShowEvent *event)
{
    Timer1.start();
    Timer3.start();
    QWidget::showEvent(event);
}

// Stops the polling that showEvent started. The client and a hosted server are left as they are,
// so the chat can go on behind a closed window.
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
            // Only an entirely empty box is skipped; a single space counts as text and is sent.
            // Modifiers are not looked at, so Shift+Enter sends too.
            if (!Memo3->toPlainText().isEmpty())
                ErrorGuard::run([this] { Memo3KeyPress(); });
            return true; // Enter never types a line break
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true after telling the user, so a caller only has to stop. Both the untouched default
// nick and a blank one count as forgotten.
bool Tkorchat::nickForgotten() const
{
    // A blank nick would list the host by its address and send lines as "<>: ".
    if (nick->text() != ChatTexts::defaultNick && !nick->text().trimmed().isEmpty())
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

// Ends whichever role the window has: a host stops its server, a guest closes its client and
// clears the lists. showRoom comes last because it reads isHosting() again to decide whether the
// room panel stays.
void Tkorchat::leave()
{
    if (m_server.isHosting())
        m_server.stop();
    else
        dropClient();
    showRoom();
}

void Tkorchat::Button1Click()
{
    // Comes before the checks, so a missing nick or a cancelled prompt still leaves the user out
    // of the earlier chat.
    leave();
    if (nickForgotten())
        return;
    const std::optional<QString> host =
        Prompter::instance().input(QStringLiteral("Conectarse al ordenador: "),
                                   QStringLiteral("La IP del servidor:"), m_lastHost);
    if (!host)
        return;
    // Offered as the default in the next prompt. A cancelled prompt has returned above and keeps
    // the earlier address.
    m_lastHost = *host;
    RichEdit2->clear();
    conectaus->clear();
    m_client.open(m_lastHost, readPort(), nick->text());
    addStatusLine(QStringLiteral("Por favor, ESPERE ..."));
}

// Makes this window a host and then a guest of its own server. Unlike Button1Click, it drops
// nothing until both checks have passed, so a second press while hosting keeps the log and the
// connections.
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
    // The server has to listen before openLocal connects to the same port. Should start() throw,
    // the steps below are skipped and no client is opened.
    m_server.start(port);
    m_roomPort = port;
    setStatus(QStringLiteral("Servidor creado y aceptando conexiones entrantes..."));
    m_client.openLocal(port, nick->text());
    // Asked after openLocal, which opens the connections these ports belong to. The server is
    // given both so that it knows its host's own client.
    const auto [mainPort, nickPort] = m_client.localPorts();
    m_server.setOwnClientPorts(mainPort, nickPort);
    // Needs m_roomPort from above, since the panel's text includes the port.
    showRoom();
    addStatusLine(QStringLiteral("Por favor, ESPERE ..."));
}

void Tkorchat::Button3Click()
{
    leave();
    setStatus(QStringLiteral("Desconectado"));
}

void Tkorchat::SpeedButton1Click()
{
    // Resolved in the background: a slow name service must not freeze the whole suite.
    QHostInfo::lookupHost(
        QHostInfo::localHostName(), this, ErrorGuard::guarded([](const QHostInfo &info) {
            // Runs when the lookup ends, and not at all if the window has been destroyed, because
            // `this` is the context object. A failed lookup yields no addresses, which leaves the
            // choice to the network interfaces.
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
    m_host.showHelp(ChatTexts::helpLines());
}

// Polls the connection twice a second instead of following signals, so the controls may lag behind
// it by up to half a second. Button3 is not in the list, which keeps disconnecting possible at any
// time.
void Tkorchat::Timer1Timer()
{
    const bool connected = m_client.isConnected();
    for (QWidget *w : std::initializer_list<QWidget *>{puerto, nick, Button1, Button2})
        w->setEnabled(!connected);
    // A midelag still running after a disconnection has no effect on this text, because
    // LagText::next leaves "?" as it is.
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
    // Kept in a member so that the copy button hands out the same addresses the panel shows, even
    // if the network has changed since.
    m_roomAddresses = LocalAddress::lanAddresses(LocalAddress::upInterfaces());
    salaip->setText(RoomCode::shown(m_roomAddresses, m_roomPort));
}

void Tkorchat::copiasalaClick()
{
    QApplication::clipboard()->setText(RoomCode::copied(m_roomAddresses, m_roomPort));
}

void Tkorchat::idleAnswered(qint64 idleMs)
{
    // The answer comes some time after the question. If the box was unticked or the connection
    // ended in between, it must not change the nick.
    if (!ausente->isChecked() || !m_client.isConnected())
        return;
    if (idleMs < 0) {
        // The check repeats every 15 seconds, so without this flag the same notice would fill the
        // log.
        if (!m_toldIdleUnknown) {
            m_toldIdleUnknown = true;
            addStatusLine(QStringLiteral("Esta sesión no dice cuánto tiempo llevas sin usar el "
                                         "equipo: no se te puede mostrar como ausente."));
        }
        return;
    }
    // With 10 minutes set the limit is 600000 ms: an idle time of 600000 marks the user away, and
    // 599999 brings the normal nick back. The cast keeps the product in 64 bits.
    setAway(idleMs >= qint64(minutos->value()) * 60000);
}

// Switches between the normal and the away nick on the connection; the nick box keeps the user's
// own text. m_away follows only when renick() succeeds, so a refused change is tried again at a
// later check.
void Tkorchat::setAway(bool away)
{
    if (away == m_away)
        return;
    // Put in the form that goes over the wire, since the received list is compared with it and
    // holds nicks that have made that trip.
    const QString wanted =
        ChatProtocol::asSent(away ? ChatTexts::awayNick(nick->text()) : nick->text());
    // The host closes the connection of whoever asks for a nick someone else holds. The list
    // may still show the wanted nick as the user's own from before; only beside the nick held
    // now is it someone else's.
    const QStringList listed = m_nickList.entries();
    // Say Ana is wanted and X is held now. A list with both X and Ana means that Ana belongs to
    // someone else, so nothing is asked. A list with Ana but without X dates from before the last
    // change, and the request goes ahead.
    if (listed.contains(wanted) && listed.contains(m_client.nick()))
        return;
    if (m_client.renick(wanted))
        m_away = away;
}

void Tkorchat::prenksTimer()
{
    // One redraw per start: the timer would otherwise rebuild the list every second and lose the
    // selection.
    prenks.stop();
    conectaus->clear();
    conectaus->addItems(m_nickList.entries());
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
    // QListWidget::row() gives -1 for an item that is not in the list.
    if (row < 0)
        return;
    if (!m_client.isConnected()) {
        Prompter::instance().message(QStringLiteral(
            "No estas conectado a ningun servidor, no puedes enviar comandos ni texto"));
        return;
    }
    // Rows count from the strip's first picture: row 2 of strip 1 sends 17 + 2 = 19.
    m_client.send(ChatProtocol::emoticonCommand(EmoticonStrips::strips[strip].first + row));
    // Locks all four strips, not just the clicked one, until bototicTimer frees them three seconds
    // later. This limits how fast one user can send pictures.
    setStripsEnabled(false);
    bototic.start();
}

void Tkorchat::Memo3KeyPress()
{
    // Returns before the box is cleared, so text typed while disconnected is not lost.
    if (!m_client.isConnected()) {
        Prompter::instance().message(
            QStringLiteral("No estas conectado a ningun servidor, no puedes enviar texto"));
        return;
    }
    const QString text = Memo3->toPlainText();
    // Has to precede the send, so that the request for the normal nick goes out ahead of the line.
    setAway(false); // whoever types is here
    // The log shows the line as it went out; the first time characters were lost on the way,
    // the user is told why they read "?".
    addLog(ChatTexts::ownLine(nick->text(), text), Qt::black);
    if (ChatProtocol::asSent(text) != text && !m_toldAboutLostCharacters) {
        m_toldAboutLostCharacters = true;
        addStatusLine(
            QStringLiteral("Los caracteres que el chat no puede enviar han salido como \"?\"."));
    }
    playSound(emotic);
    // Peers expect the line breaks a Windows edit box produces.
    m_client.send(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    // Each line sent starts the count afresh. It then rises by one a second, from "lag:4" to
    // "lag:5", until an own echo stops the timer and leaves the last number on display.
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
        // A negative number means there is no picture to show; the sound has been played all the
        // same.
        if (message.picture >= 0)
            showEmoticon(message.picture, message.nick);
        break;
    // Memo3KeyPress logged the line when it was sent, so the echo only ends the lag count; logging
    // it here would show the line twice.
    case ChatMessageReader::Kind::OwnEcho:
        midelag.stop();
        break;
    case ChatMessageReader::Kind::Line:
        addLog(message.text, ChatLook::navy);
        playSound(emotic);
        notifyLine(message.text);
        break;
    }
}

// Uses the first free slot: with panels 0 and 2 showing, the picture goes into panel 1.
void Tkorchat::showEmoticon(int picture, const QString &sender)
{
    int p = 0;
    // isHidden() reports the panel's own state. isVisible() would be false for each panel while
    // the window itself is hidden, and every slot would look free.
    while (p < 4 && !emoticon[p]->isHidden())
        ++p;
    if (p == 4)
        p = 0; // all four showing: the first is reused and vanishes on its first schedule
    Image[p]->setPixmap(QPixmap(ChatTexts::emoticonPicture(picture)));
    Image[p]->setAccessibleName(ChatTexts::emoticonName(picture));
    // Worked out anew each time, because the message box moves when the window is resized.
    emoticon[p]->move(panelLefts[p], Memo3->y() - 100);
    emotext[p]->setText(ChatTexts::emoticonCaption(sender));
    emoticon[p]->show();
    emoticon[p]->raise();
    // A timer already running is left alone. A picture that takes over slot 0 two seconds into its
    // three is therefore hidden after one more second.
    if (!m_hideTimers[p].isActive())
        m_hideTimers[p].start();
}

void Tkorchat::conectausClick(const QListWidgetItem *item)
{
    m_nickList.choose(item->text());
}

void Tkorchat::ExpulsarClick()
{
    // The chosen name is held apart from the widget, so it survives a redraw of the list. If none
    // was clicked, the server gets an empty name.
    m_server.expel(m_nickList.chosen());
}

void Tkorchat::CopiarClick()
{
    // Taken through the document fragment because QTextCursor::selectedText() would separate
    // paragraphs with U+2029 instead of line breaks. With nothing selected, the clipboard receives
    // an empty text.
    QApplication::clipboard()->setText(RichEdit2->textCursor().selection().toPlainText());
}

void Tkorchat::LimpiarClick()
{
    RichEdit2->clear();
}

void Tkorchat::addLog(const QString &text, const QColor &colour)
{
    ChatLogPane::append(*RichEdit2, text, colour);
}

// Received chat lines are navy too, so the maroon separator is what sets the program's own notices
// apart.
void Tkorchat::addStatusLine(const QString &text)
{
    addLog(text, ChatLook::navy);
    addLog(ChatTexts::separator(), ChatLook::maroon);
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
    // A line in which no sender is found is announced under the program's title.
    m_notifier.notify(sender.isEmpty() ? QStringLiteral("Parlix") : sender, text);
}

void Tkorchat::playSound(const QString &name)
{
    if (sonidos->isChecked())
        m_sounds.play(name);
}
