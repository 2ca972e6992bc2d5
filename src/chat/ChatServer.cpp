#include "chat/ChatServer.h"

#include "chat/ChatErrors.h"
#include "chat/ChatProtocol.h"
#include "chat/DescriptorBudget.h"
#include "common/Cp1252.h"
#include "common/ErrorGuard.h"
#include "common/Prompter.h"
#include "common/QuotedText.h"

#include <QHostAddress>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
constexpr int broadcastDelayMs = 2000;
constexpr int acceptRetryMs = 1000;
constexpr int trimDelayMs = 100;
constexpr int listenBacklog = 1024;
constexpr int progressSampleMs = 20;
} // namespace

ChatServer::ChatServer(QObject *parent)
    : QObject(parent), m_main(new HandoffListener(this)), m_nick(new HandoffListener(this)),
      m_watcher([this](quint64 key, int events) { onEvent(key, events); }),
      m_readBuffer(readChunkBytes, Qt::Uninitialized)
{
    m_clock.start();
    m_broadcastTimer.setObjectName(QStringLiteral("Timer2"));
    m_broadcastTimer.setInterval(broadcastDelayMs);
    m_broadcastTimer.setSingleShot(true);
    connect(&m_broadcastTimer, &QTimer::timeout, this, &ChatServer::broadcastList);
    m_deadlineTimer.setSingleShot(true);
    connect(&m_deadlineTimer, &QTimer::timeout, this, &ChatServer::checkDeadlines);
    m_cutLineTimer.setSingleShot(true);
    connect(&m_cutLineTimer, &QTimer::timeout, this, &ChatServer::relayCutLines);
    m_trimTimer.setSingleShot(true);
    m_trimTimer.setInterval(trimDelayMs);
    connect(&m_trimTimer, &QTimer::timeout, this, [] {
#ifdef __GLIBC__
        // The dropped queues were many small blocks; the allocator keeps them unless asked.
        ::malloc_trim(0);
#endif
    });
    // A crowd joining at once must not overflow the kernel's queue of the main listener: a main
    // connection held back there would leave its nick connection without a partner.
    for (QTcpServer *listener : {m_main, m_nick})
        listener->setListenBacklogSize(listenBacklog);
    m_main->setTaker([this](int descriptor) { accept(Main, descriptor); });
    m_nick->setTaker([this](int descriptor) { accept(Nick, descriptor); });
    for (QTcpServer *listener : {m_main, m_nick})
        connect(listener, &QTcpServer::acceptError, this,
                [this, listener](QAbstractSocket::SocketError e) { listenerFailed(listener, e); });
}

ChatServer::~ChatServer()
{
    stop();
}

void ChatServer::listenerFailed(QTcpServer *listener, QAbstractSocket::SocketError error)
{
    const QPointer<QTcpServer> guard(listener);
    ErrorGuard::report(ChatErrors::socketError(error, listener->serverPort()));
    // Qt stops accepting after such an error. Accepting resumes a little after the host was told,
    // so a passing shortage (of descriptors, say) does not leave the chat deaf to newcomers.
    if (guard) {
        QTimer::singleShot(acceptRetryMs, guard.data(), [guard] {
            if (guard->isListening())
                guard->resumeAccepting();
        });
    }
}

void ChatServer::start(int port)
{
    ChatProtocol::checkPort(port);
    DescriptorBudget::raiseToHardLimit();
    m_watcher.open();
    clearLists();
    m_history.clear();
    if (!m_main->listen(QHostAddress::AnyIPv4, quint16(port)))
        throw ChatErrors::socketError(m_main->serverError(), port);
    m_nick->close();
    if (!m_nick->listen(QHostAddress::AnyIPv4, quint16(port + 1))) {
        const KorError error = ChatErrors::socketError(m_nick->serverError(), port + 1);
        m_main->close();
        throw error;
    }
    m_cap = DescriptorBudget::connectionCap();
}

void ChatServer::stop()
{
    m_main->close();
    m_nick->close();
    for (auto &connections : m_connections) {
        // What the kernel takes now still reaches the peer after the close.
        for (auto &[serial, c] : connections)
            c.socket.flush();
        connections.clear();
    }
    m_addresses.clear();
    m_registrants.clear();
    m_deadlines.clear();
    m_deadlineTimer.stop();
    m_cutLines.clear();
    m_cutLineTimer.stop();
    m_history.clear();
    m_ownMain = nullptr;
    m_ownPorts = {};
    m_queuedTotal = 0;
    clearLists();
}

void ChatServer::clearLists()
{
    m_nicks.clear();
    m_registrants.clear();
}

void ChatServer::setOwnClientPorts(quint16 mainPort, quint16 nickPort)
{
    m_ownPorts = {mainPort, nickPort};
}

bool ChatServer::isOwn(const PeerSocket &socket, Channel channel) const
{
    return m_ownPorts[channel] != 0 && socket.peerPort() == m_ownPorts[channel] &&
           socket.peerAddress().isLoopback();
}

QString ChatServer::addressOf(const QHostAddress &peer)
{
    bool mapped = false;
    const QHostAddress v4(peer.toIPv4Address(&mapped));
    return mapped ? v4.toString() : peer.toString();
}

void ChatServer::accept(Channel channel, int descriptor)
{
    // A refused newcomer is closed when `socket` goes out of scope.
    PeerSocket socket(descriptor);
    if (!socket.isValid())
        return;
    const QString address = addressOf(socket.peerAddress());
    const bool own = isOwn(socket, channel);
    const auto perAddress = m_addresses.constFind(address);
    const int fromAddress = perAddress == m_addresses.cend() ? 0 : perAddress->count[channel];
    const bool full = mainConnectionCount() + nickConnectionCount() >= m_cap;
    if (full || (!own && fromAddress >= maxPerAddress))
        return;
    add(std::move(socket), channel, address, own);
}

void ChatServer::add(PeerSocket socket, Channel channel, const QString &address, bool own)
{
    const quint64 serial = m_nextSerial++;
    if (!m_watcher.watch(socket.descriptor(), keyOf(channel, serial), true, false))
        return; // the system will not watch one more: as if the host were full
    Connection &c = m_connections[channel][serial];
    c.socket = std::move(socket);
    c.channel = channel;
    c.serial = serial;
    c.address = address;
    c.own = own;
    c.progressMs = m_clock.elapsed();
    c.relayedBefore = m_relayed;
    AddressSlots &perAddress = m_addresses[address];
    ++perAddress.count[channel];

    if (channel == Main) {
        if (own)
            m_ownMain = &c;
        else
            perAddress.unpairedMains.push_back(&c);
    } else {
        pairNick(c);
        listChanged();
    }
    if (!own) {
        m_deadlines.push_back({m_clock.elapsed() + m_registrationTimeoutMs, channel, serial});
        if (!m_deadlineTimer.isActive())
            m_deadlineTimer.start(m_registrationTimeoutMs);
    }
}

void ChatServer::pairNick(Connection &nick)
{
    // The main connection is made first, but when both arrive together the nick listener may be
    // served first: what the main listener holds is taken in before giving up.
    if (nick.own ? !m_ownMain : m_addresses[nick.address].unpairedMains.empty())
        m_main->waitForNewConnection(0);
    Connection *main = nullptr;
    if (nick.own) {
        main = m_ownMain && !m_ownMain->pair ? m_ownMain : nullptr;
    } else {
        std::deque<Connection *> &waiting = m_addresses[nick.address].unpairedMains;
        if (!waiting.empty()) {
            main = waiting.front();
            waiting.pop_front();
        }
    }
    if (main) {
        main->pair = &nick;
        nick.pair = main;
    }
}

void ChatServer::onEvent(quint64 key, int events)
{
    Connection *c = find(key);
    if (c && (events & SocketWatcher::Writable) && !flush(*c))
        return;
    if (c && (events & SocketWatcher::Readable))
        receive(*c);
}

void ChatServer::receive(Connection &c)
{
    const quint64 key = keyOf(c);
    PeerSocket::Received got;
    if (c.channel == Main) {
        got = receiveMain(c);
    } else {
        got = c.socket.receive(m_readBuffer.data(), maxMessageBytes);
        if (got.bytes > 0 && !c.closing)
            registerNick(c, QByteArrayView(m_readBuffer.constData(), got.bytes));
    }
    if (!got.ended)
        return;
    if (Connection *still = find(key))
        forget(*still);
    // Told only now: the message box runs the event loop, which must not meet the connection.
    if (got.error != 0 && !PeerSocket::isPeerGone(got.error))
        ErrorGuard::report(ChatErrors::socketError(PeerSocket::errorOf(got.error)));
}

PeerSocket::Received ChatServer::receiveMain(Connection &c)
{
    const qsizetype carried = c.cutLine.size();
    std::memcpy(m_readBuffer.data(), c.cutLine.constData(), size_t(carried));
    const PeerSocket::Received got =
        c.socket.receive(m_readBuffer.data() + carried, readChunkBytes - carried);
    if (c.closing || (got.bytes == 0 && !got.ended))
        return got;
    c.cutLine.clear();
    qsizetype size = carried + got.bytes;
    // In a burst (a read too long for one message, or one that goes on with a cut line) the line
    // the read ends in waits a moment for the rest of it, so that it goes out whole.
    if (!got.ended && (size > maxMessageBytes || carried > 0)) {
        const qsizetype lastBreak =
            QByteArrayView(m_readBuffer.constData(), size).lastIndexOf('\n');
        const qsizetype unfinished = size - (lastBreak + 1);
        if (lastBreak >= 0 && unfinished > 0 && unfinished < maxMessageBytes) {
            c.cutLine = QByteArray(m_readBuffer.constData() + lastBreak + 1, unfinished);
            size = lastBreak + 1;
            c.cutLineDueMs = m_clock.elapsed() + m_cutLineWaitMs;
            m_cutLines.emplace_back(c.cutLineDueMs, keyOf(c));
            if (!m_cutLineTimer.isActive())
                m_cutLineTimer.start(m_cutLineWaitMs);
        }
    }
    relay(c, QByteArrayView(m_readBuffer.constData(), size));
    return got;
}

void ChatServer::relayCutLines()
{
    const qint64 now = m_clock.elapsed();
    while (!m_cutLines.empty() && m_cutLines.front().first <= now) {
        const auto [due, key] = m_cutLines.front();
        m_cutLines.pop_front();
        Connection *c = find(key);
        // A line whose rest came in time went out with it; a later cut has its own turn.
        if (!c || c->cutLine.isEmpty() || c->cutLineDueMs != due)
            continue;
        // While the host relayed to a crowd, the rest may have been waiting unread behind the
        // other sockets' events: it is taken now, and only a line without one goes out alone.
        receive(*c);
        c = find(key);
        if (c && !c->cutLine.isEmpty() && c->cutLineDueMs == due) {
            const QByteArray line = std::exchange(c->cutLine, QByteArray());
            relay(*c, line);
        }
    }
    if (!m_cutLines.empty())
        m_cutLineTimer.start(int(std::max<qint64>(1, m_cutLines.front().first - now)));
}

bool ChatServer::flush(Connection &c)
{
    const bool sent = c.socket.flush();
    updateQueued(c);
    if (!sent) {
        drop(c);
        return false;
    }
    if (c.closing && c.socket.queuedBytes() == 0) {
        forget(c);
        return false;
    }
    if (!watchWrites(c)) {
        drop(c);
        return false;
    }
    return true;
}

bool ChatServer::watchWrites(Connection &c)
{
    const bool wanted = c.socket.queuedBytes() > 0;
    if (wanted == c.watchingWrites)
        return true;
    c.watchingWrites = wanted;
    return m_watcher.change(c.socket.descriptor(), keyOf(c), !c.closing, wanted);
}

void ChatServer::closeWhenSent(Connection &c)
{
    if (c.socket.queuedBytes() == 0) {
        forget(c);
        return;
    }
    // What it sends meanwhile is not read: only the queue's progress and a break are watched.
    c.closing = true;
    c.watchingWrites = true;
    if (!m_watcher.change(c.socket.descriptor(), keyOf(c), false, true))
        drop(c);
}

void ChatServer::drop(Connection &c)
{
    if (c.queued > 0)
        m_trimTimer.start();
    // A dropped reader's unsent bytes are thrown away at once, and it is told by a reset: a plain
    // close would leave them queued in the kernel for as long as the reader keeps its window shut.
    c.socket.resetOnClose();
    forget(c);
}

void ChatServer::forget(Connection &c)
{
    if (c.pair)
        c.pair->pair = nullptr;
    if (m_ownMain == &c)
        m_ownMain = nullptr;
    const auto perAddress = m_addresses.find(c.address);
    if (perAddress != m_addresses.end()) {
        std::deque<Connection *> &waiting = perAddress->unpairedMains;
        waiting.erase(std::remove(waiting.begin(), waiting.end(), &c), waiting.end());
        if (--perAddress->count[c.channel] == 0 && perAddress->count[1 - c.channel] == 0)
            m_addresses.erase(perAddress);
    }
    const QString sender = senderOf(c);
    const auto registrant = m_registrants.find(sender);
    if (registrant != m_registrants.end() && *registrant == &c)
        m_registrants.erase(registrant);
    m_queuedTotal -= c.queued;
    const Channel channel = c.channel;
    const quint64 serial = c.serial;
    m_connections[channel].erase(serial); // closes the descriptor, which leaves the watched set
    if (channel == Nick)
        listChanged();
}

ChatServer::Connection *ChatServer::find(Channel channel, quint64 serial)
{
    const auto it = m_connections[channel].find(serial);
    return it == m_connections[channel].end() ? nullptr : &it->second;
}

bool ChatServer::belongsToParticipant(const Connection &c) const
{
    if (c.own)
        return true;
    const Connection *nick = c.channel == Nick ? &c : c.pair;
    return c.pair && nick && nick->registered;
}

void ChatServer::checkDeadlines()
{
    const qint64 now = m_clock.elapsed();
    while (!m_deadlines.empty() && m_deadlines.front().dueMs <= now) {
        const Deadline due = m_deadlines.front();
        m_deadlines.pop_front();
        Connection *c = find(due.channel, due.serial);
        if (c && !belongsToParticipant(*c))
            drop(*c);
    }
    if (!m_deadlines.empty())
        m_deadlineTimer.start(int(std::max<qint64>(1, m_deadlines.front().dueMs - now)));
}

void ChatServer::relay(Connection &from, QByteArrayView bytes)
{
    const QString nick = m_nicks.nickOf(senderOf(from));
    // Whatever arrives is relayed: a read above the limit goes out as several messages, each
    // ending after a line break where the limit leaves one, so no prefix lands inside a line.
    while (!bytes.isEmpty()) {
        qsizetype size = std::min(maxMessageBytes, bytes.size());
        if (size < bytes.size()) {
            const qsizetype lastBreak = bytes.first(size).lastIndexOf('\n');
            if (lastBreak >= 0)
                size = lastBreak + 1;
        }
        const QString text = Cp1252::decode(bytes.first(size));
        const QByteArray message = Cp1252::encode(ChatProtocol::relayed(nick, text));
        sendToAll(Main, message);
        if (!ChatProtocol::isEmoticon(text)) {
            ++m_relayed;
            if (m_historyOn) {
                m_history.emplace_back(m_relayed, message);
                if (m_history.size() > size_t(historyLines))
                    m_history.pop_front();
            }
        }
        bytes = bytes.sliced(size);
    }
}

void ChatServer::registerNick(Connection &from, QByteArrayView bytes)
{
    // A nick connection that belongs to no main connection is nobody: it may not hold a nick.
    if (!from.pair)
        return;
    const QString sender = senderOf(from);
    const QString nick = Cp1252::decode(bytes).left(ChatProtocol::maxNickLength);
    if (m_nicks.registerNick(sender, nick) != NickDirectory::Outcome::Registered) {
        refuse(from);
        return;
    }
    const bool joins = !from.registered;
    from.registered = true;
    m_registrants.insert(sender, &from);
    listChanged();
    if (joins && !from.own)
        sendHistory(*from.pair);
}

void ChatServer::setHistoryEnabled(bool on)
{
    m_historyOn = on;
    if (!on)
        m_history.clear();
}

void ChatServer::sendHistory(Connection &main)
{
    // One message, so that every peer shows it whole and in order, old ones included, and
    // within one relay's size; the newest lines said before the participant connected, as many
    // as fit (what it has received since then it has already).
    const QByteArray header = Cp1252::encode(ChatProtocol::historyHeader());
    std::vector<const QByteArray *> lines;
    qsizetype size = header.size();
    for (auto it = m_history.crbegin(); it != m_history.crend(); ++it) {
        if (it->first > main.relayedBefore)
            continue;
        if (size + 2 + it->second.size() > maxMessageBytes)
            break;
        size += 2 + it->second.size();
        lines.push_back(&it->second);
    }
    if (lines.empty())
        return;
    QByteArray message = header;
    message.reserve(size);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        message += "\r\n" + **it;
    if (!sendTo(main, message))
        drop(main);
}

void ChatServer::refuse(Connection &nick)
{
    // Only the participant that sent the nick hears of it; a nick connection with no main
    // connection of its own has nobody to tell.
    Connection *main = nick.pair;
    if (!main)
        return;
    if (!sendTo(*main, Cp1252::encode(ChatProtocol::nickRefusal())))
        drop(*main);
    else
        closeWhenSent(*main);
}

void ChatServer::listChanged()
{
    m_broadcastTimer.start();
}

void ChatServer::refresh()
{
    listChanged();
}

QStringList ChatServer::conctaos() const
{
    QStringList lines;
    lines.reserve(qsizetype(m_connections[Nick].size()));
    for (const auto &[serial, c] : m_connections[Nick]) {
        const QString nick = m_nicks.nickOf(senderOf(c));
        lines.append(nick.isEmpty() ? c.address : nick);
    }
    return lines;
}

void ChatServer::broadcastList()
{
    m_broadcastTimer.stop();
    if (!isHosting())
        return;
    const QString text = ChatProtocol::participantList(conctaos());
    if (text.isEmpty())
        return;
    sendToAll(Nick, Cp1252::encode(text));
    emit listBroadcast(text);
}

void ChatServer::sendToAll(Channel channel, const QByteArray &bytes)
{
    std::vector<Connection *> broken;
    for (auto &[serial, c] : m_connections[channel]) {
        if (!sendTo(c, bytes))
            broken.push_back(&c);
    }
    for (Connection *c : broken)
        drop(*c);
    if (m_queuedTotal > m_queueBudget)
        shedStalled();
}

bool ChatServer::sendTo(Connection &c, const QByteArray &bytes)
{
    if (c.closing)
        return true;
    const bool sent = c.socket.send(bytes) && watchWrites(c);
    updateQueued(c);
    // A broken connection, or a reader that never reads and would hold the host's memory, goes.
    return sent && c.queued <= maxPendingBytes;
}

void ChatServer::updateQueued(Connection &c)
{
    // The host's own client reads in this process; it is never dropped, so it is not counted.
    if (c.own)
        return;
    const bool wasCaughtUp = c.queued == 0;
    const qint64 queued = c.socket.queuedBytes();
    m_queuedTotal += queued - c.queued;
    c.queued = queued;
    if (queued > 0)
        noteProgress(c, wasCaughtUp);
}

void ChatServer::noteProgress(Connection &c, bool caughtUpUntilNow)
{
    // What the peer's side acknowledges is what it takes, also while the kernel holds more for
    // it than the host is told about; a reader behind is looked at now and then, not per line.
    const qint64 now = m_clock.elapsed();
    if (!caughtUpUntilNow && now - c.sampledMs < progressSampleMs)
        return;
    c.sampledMs = now;
    const qint64 delivered = c.socket.deliveredBytes();
    if (caughtUpUntilNow || delivered != c.delivered)
        c.progressMs = now;
    c.delivered = delivered;
}

void ChatServer::shedStalled()
{
    // The readers that have taken nothing for longest go first, until a quarter of the budget is
    // free again: a reader that keeps taking bytes is behind the ones that stopped, however much
    // waits for it. A crowd that stopped reading costs one sort now and then, not one per line.
    std::vector<Connection *> behind;
    for (auto &connections : m_connections) {
        for (auto &[serial, c] : connections) {
            if (c.queued > 0) {
                noteProgress(c, false);
                behind.push_back(&c);
            }
        }
    }
    std::sort(behind.begin(), behind.end(), [](const Connection *a, const Connection *b) {
        return a->progressMs < b->progressMs;
    });
    for (Connection *c : behind) {
        if (m_queuedTotal <= m_queueBudget / 4 * 3)
            break;
        drop(*c);
    }
}

void ChatServer::expel(const QString &nick)
{
    Prompter &prompter = Prompter::instance();
    if (!isHosting()) {
        prompter.message(
            QStringLiteral("No has creado tu el servidor, no puedes echar a nadie.. ;)"));
        return;
    }
    // The participant is chosen now: whoever leaves or joins while the question is open does not
    // change who goes.
    const QString sender = m_nicks.senderOf(nick);
    const bool self = sender.isEmpty() || sender == ownSender();
    const Connection *registrant = m_registrants.value(sender);
    const quint64 target = registrant && registrant->pair ? registrant->pair->serial : 0;
    if (!prompter.askYesNo(QStringLiteral("¿Seguro que quieres expulsar del chat a \"%1\"?")
                               .arg(QuotedText::excerpt(nick)))) {
        prompter.message(QStringLiteral("Expulsión CANCELADA"));
        return;
    }
    if (self) {
        prompter.message(QStringLiteral("No te puedes expulsar A TI MISMO."));
        return;
    }
    if (Connection *main = find(Main, target)) {
        if (!sendTo(*main, Cp1252::encode(ChatProtocol::kickNotice())))
            drop(*main);
        else
            closeWhenSent(*main);
    }
    prompter.message(QStringLiteral("Expulsión efectuada"));
    refresh();
}
