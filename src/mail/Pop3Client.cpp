/*
 * Speaks POP3 over a MailSocket. connectToServer() reads the greeting and the capabilities, turns
 * to TLS where offered, asks for consent if the line stays in the clear, and logs in; the other
 * commands need that done. Announced message sizes are kept in m_sizes and bound how much a later
 * reply may hold. Headers are fetched with TOP, pipelined when the server allows it, and with RETR
 * once TOP has been refused. disconnectFromServer() ends the session with QUIT, which is what
 * makes deletions final.
 */
#include "mail/Pop3Client.h"

#include "mail/MailError.h"

namespace {

// On this port TLS starts with the connection; on others it depends on the server offering STLS.
constexpr quint16 ImplicitTlsPort = 995;
// Commands in flight while pipelining: enough to keep the server busy while the replies are
// read, few enough that a refused TOP costs little.
constexpr int PipelineDepth = 1024;
constexpr qint64 CapabilityLimit = 64 * 1024;
// "n size" with room for blanks a server may add.
constexpr qint64 ListLineBytes = 64;

// What a message announced at `size` bytes may take on the wire: servers count line ends and
// dot stuffing in their own ways.
qint64 wireLimit(qint64 size)
{
    // A message announced at 1,000,000 bytes may take 1,565,536. The fixed 65,536 leaves room for
    // small messages, where half the size would be too little.
    return size + size / 2 + 64 * 1024;
}

QString replyText(const QByteArray &line)
{
    return QString::fromUtf8(line);
}

QList<QByteArray> fields(const QByteArray &line)
{
    // Runs of blanks and a trailing CR vanish first, so " 2  320\r" gives "2" and "320". The list
    // has at least one entry, an empty one for an empty line.
    return line.simplified().split(' ');
}

} // namespace

Pop3Client::Pop3Client(QObject *parent) : QObject(parent)
{
    connect(&m_socket, &MailSocket::status, this, &Pop3Client::status);
    connect(&m_socket, &MailSocket::disconnected, this, &Pop3Client::disconnected);
}

void Pop3Client::connectToServer(const Account &account)
{
    // What was learned belongs to one session: message numbers and sizes may differ in the next,
    // and TOP gets a new chance. A count of -1 means STAT has not been asked yet.
    m_top = true;
    m_count = -1;
    m_sizes.clear();
    m_socket.open(account.host, account.port, account.port == ImplicitTlsPort);
    try {
        expectOk(m_socket.readGreeting());
        readCapabilities();
        if (!m_socket.isEncrypted() && m_capabilities.contains(QLatin1String("STLS"))) {
            command("STLS");
            m_socket.startTls();
            // Many servers offer the plain login only on the private channel.
            readCapabilities();
        }
        // Stands before USER so that neither name nor password goes out without consent. When no
        // consent function is set, the answer is no.
        if (!m_socket.isEncrypted() && !(m_consent && m_consent(account.host, account.port)))
            throw MailInterrupted(
                QStringLiteral("No se ha enviado la contraseña: el servidor %1 no ofrece cifrado.")
                    .arg(account.host));
        command("USER " + account.user.toUtf8());
        command("PASS " + account.password.toUtf8());
    } catch (...) {
        // After any failure the connection is dropped, so no half-finished login is left open.
        m_socket.abort();
        throw;
    }
}

void Pop3Client::readCapabilities()
{
    m_capabilities.clear();
    m_socket.writeLine("CAPA");
    const QByteArray first = m_socket.readLine();
    // A server that refuses CAPA leaves the list empty, which means no STLS and no pipelining.
    if (first.startsWith("+OK")) {
        const QByteArray block = m_socket.readDotBlock(CapabilityLimit);
        for (const QByteArray &line : block.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (!trimmed.isEmpty())
                m_capabilities << QString::fromUtf8(fields(trimmed).first()).toUpper();
        }
    }
    m_pipelining = m_capabilities.contains(QLatin1String("PIPELINING"));
}

Pop3Client::Statistics Pop3Client::stat()
{
    const QList<QByteArray> values = fields(command("STAT"));
    Statistics statistics;
    if (values.size() >= 2) {
        // The count must not become negative, as list() would take that for not yet asked.
        statistics.count = qMax(0, values[0].toInt());
        statistics.size = values[1].toLongLong();
    }
    m_count = statistics.count;
    return statistics;
}

QHash<int, qint64> Pop3Client::list()
{
    if (m_count < 0)
        stat();
    command("LIST");
    // Scaled by the STAT count: 10 messages allow 64 * 11 = 704 bytes. The extra line leaves room
    // for the final dot in an empty mailbox.
    const QByteArray block = m_socket.readDotBlock(ListLineBytes * (qint64(m_count) + 1));
    QHash<int, qint64> sizes;
    sizes.reserve(block.count('\n'));
    for (const QByteArray &line : block.split('\n')) {
        const QList<QByteArray> values = fields(line);
        // Also skips the empty piece that follows the last line end.
        if (values.size() < 2)
            continue;
        bool numbered = false, sized = false;
        const int number = values[0].toInt(&numbered);
        const qint64 size = values[1].toLongLong(&sized);
        // With 3 messages counted, a line "4 120" closes the connection. m_sizes is replaced only
        // after all lines have passed.
        if (!numbered || !sized || number < 1 || number > m_count || size < 0)
            listViolation(line);
        sizes.insert(number, size);
    }
    m_sizes = sizes;
    return sizes;
}

void Pop3Client::listViolation(const QByteArray &line)
{
    m_socket.violation(QStringLiteral("El servidor %1 ha dado en LIST «%2», fuera de los %3 "
                                      "mensajes que dijo tener: se cierra la conexión.")
                           .arg(m_socket.host(), replyText(line.trimmed().left(80)))
                           .arg(m_count));
}

qint64 Pop3Client::size(int number)
{
    // A size already known costs no round trip; otherwise LIST is asked for this one message and
    // the answer kept.
    if (const auto known = m_sizes.constFind(number); known != m_sizes.cend())
        return *known;
    const QByteArray reply = command("LIST " + QByteArray::number(number));
    const QList<QByteArray> values = fields(reply);
    bool sized = false;
    const qint64 size = values.size() >= 2 ? values[1].toLongLong(&sized) : 0;
    if (!sized || size < 0)
        listViolation(reply);
    m_sizes.insert(number, size);
    return size;
}

QByteArray Pop3Client::header(int number)
{
    if (m_top) {
        // Called for its effect on m_sizes, which topReply() uses for the limit. It may send a
        // LIST of its own, so it has to come before TOP.
        size(number);
        m_socket.writeLine("TOP " + QByteArray::number(number) + " 0");
        if (std::optional<QByteArray> reply = topReply(number))
            return *reply;
    }
    return retrieve(number);
}

std::optional<QByteArray> Pop3Client::topReply(int number)
{
    // Reads the reply to a TOP that was already sent. A refusal is a single line with no block
    // after it, and turns TOP off until the next connection.
    if (m_socket.readLine().startsWith("+OK"))
        return m_socket.readDotBlock(wireLimit(m_sizes.value(number)),
                                     [this](qint64 done) { emit work(done); });
    m_top = false;
    return std::nullopt;
}

void Pop3Client::headers(int first, int last, const std::function<void(int)> &starting,
                         const std::function<void(int, const QByteArray &)> &consume)
{
    // Every reply is bounded by its message's size, which must be known before the commands
    // are pipelined: a LIST among them would be answered after them.
    if (m_sizes.isEmpty() && first <= last)
        list();
    // With pipelining the first batch asks for 1024 headers from message 1; the next goes out at
    // message 513, when 512 are still pending, and asks for 512 more. With depth 1 one command is
    // sent per reply.
    const int depth = m_pipelining ? PipelineDepth : 1;
    int sent = first;
    for (int number = first; number <= last; ++number) {
        // Refilled in batches, one write each: a command per reply would cost a packet each.
        if (m_top && sent <= last && sent - number <= depth / 2) {
            QByteArray batch;
            for (; sent <= last && sent < number + depth; ++sent)
                batch += "TOP " + QByteArray::number(sent) + " 0\r\n";
            m_socket.write(batch);
        }
        starting(number);
        if (m_top) {
            if (std::optional<QByteArray> reply = topReply(number)) {
                consume(number, *reply);
                continue;
            }
            // TOP is refused: skip the replies to the ones already sent, then use RETR.
            for (int pending = number + 1; pending < sent; ++pending) {
                // Replies come in the order of the commands, so those still on the way must be
                // read before RETR can be sent; an accepted one brings a block that has to be
                // consumed as well.
                if (m_socket.readLine().startsWith("+OK"))
                    m_socket.readDotBlock(wireLimit(m_sizes.value(pending)));
            }
        }
        // Here `consume` receives the whole message, not only its header.
        consume(number, retrieve(number));
    }
}

QByteArray Pop3Client::retrieve(int number)
{
    // Asked before RETR is sent, because size() may need an exchange of its own.
    const qint64 limit = wireLimit(size(number));
    m_socket.writeLine("RETR " + QByteArray::number(number));
    expectOk(m_socket.readLine());
    emit work(0);
    return m_socket.readDotBlock(limit, [this](qint64 done) { emit work(done); });
}

void Pop3Client::remove(int number)
{
    // The server only marks the message: numbers stay as they are, RSET takes the marks back, and
    // QUIT carries out the deletion.
    command("DELE " + QByteArray::number(number));
}

void Pop3Client::reset()
{
    command("RSET");
}

void Pop3Client::disconnectFromServer()
{
    if (!m_socket.isOpen())
        return;
    try {
        // Needed for the marked deletions; just closing the connection would leave the messages on
        // the server.
        command("QUIT");
    } catch (const MailError &) {
        // The connection is going away either way.
    }
    m_socket.close();
}

QByteArray Pop3Client::expectOk(const QByteArray &line)
{
    // The server's own line becomes the error text. On success the rest is returned: "+OK 2 320"
    // gives "2 320".
    if (!line.startsWith("+OK"))
        throw MailError(replyText(line));
    return line.mid(3).trimmed();
}

QByteArray Pop3Client::command(const QByteArray &line)
{
    m_socket.writeLine(line);
    // Reads the status line alone. After a command with a longer answer, such as LIST, the caller
    // must read the block next, and no pipelined reply may be pending.
    return expectOk(m_socket.readLine());
}
