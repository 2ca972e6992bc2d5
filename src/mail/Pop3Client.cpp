#include "mail/Pop3Client.h"

#include "mail/MailError.h"

namespace {

constexpr quint16 ImplicitTlsPort = 995;
// Commands in flight while pipelining: enough to keep the server busy while the replies are
// read, few enough that a refused TOP costs little.
constexpr int PipelineDepth = 128;

QString replyText(const QByteArray &line)
{
    return QString::fromUtf8(line);
}

QList<QByteArray> fields(const QByteArray &line)
{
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
    m_top = true;
    m_socket.open(account.host, account.port, account.port == ImplicitTlsPort);
    try {
        expectOk();
        readCapabilities();
        if (!m_socket.isEncrypted() && m_capabilities.contains(QLatin1String("STLS"))) {
            command("STLS");
            m_socket.startTls();
            // Many servers offer the plain login only on the private channel.
            readCapabilities();
        }
        command("USER " + account.user.toUtf8());
        command("PASS " + account.password.toUtf8());
    } catch (...) {
        m_socket.abort();
        throw;
    }
}

void Pop3Client::readCapabilities()
{
    m_capabilities.clear();
    m_socket.writeLine("CAPA");
    const QByteArray first = m_socket.readLine();
    if (first.startsWith("+OK")) {
        const QByteArray block = m_socket.readDotBlock();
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
        statistics.count = values[0].toInt();
        statistics.size = values[1].toLongLong();
    }
    return statistics;
}

QVector<qint64> Pop3Client::list()
{
    QVector<qint64> sizes;
    const QByteArray block = multiLine("LIST");
    for (const QByteArray &line : block.split('\n')) {
        const QList<QByteArray> values = fields(line);
        if (values.size() < 2)
            continue;
        const int number = values[0].toInt();
        if (number < 1)
            continue;
        if (sizes.size() < number)
            sizes.resize(number);
        sizes[number - 1] = values[1].toLongLong();
    }
    return sizes;
}

qint64 Pop3Client::list(int number)
{
    const QList<QByteArray> values = fields(command("LIST " + QByteArray::number(number)));
    return values.size() >= 2 ? values[1].toLongLong() : 0;
}

QByteArray Pop3Client::header(int number)
{
    if (m_top) {
        m_socket.writeLine("TOP " + QByteArray::number(number) + " 0");
        if (std::optional<QByteArray> reply = topReply())
            return *reply;
    }
    return retrieve(number);
}

std::optional<QByteArray> Pop3Client::topReply()
{
    if (m_socket.readLine().startsWith("+OK"))
        return m_socket.readDotBlock([this](qint64 done) { emit work(done); });
    m_top = false;
    return std::nullopt;
}

void Pop3Client::headers(int first, int last, const std::function<void(int)> &starting,
                         const std::function<void(int, const QByteArray &)> &consume)
{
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
            if (std::optional<QByteArray> reply = topReply()) {
                consume(number, *reply);
                continue;
            }
            // TOP is refused: skip the replies to the ones already sent, then use RETR.
            for (int pending = number + 1; pending < sent; ++pending) {
                if (m_socket.readLine().startsWith("+OK"))
                    m_socket.readDotBlock();
            }
        }
        consume(number, retrieve(number));
    }
}

QByteArray Pop3Client::retrieve(int number)
{
    m_socket.writeLine("RETR " + QByteArray::number(number));
    expectOk();
    emit work(0);
    return m_socket.readDotBlock([this](qint64 done) { emit work(done); });
}

void Pop3Client::remove(int number)
{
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
        command("QUIT");
    } catch (const MailError &) {
        // The connection is going away either way.
    }
    m_socket.close();
}

QByteArray Pop3Client::expectOk()
{
    const QByteArray line = m_socket.readLine();
    if (!line.startsWith("+OK"))
        throw MailError(replyText(line));
    return line.mid(3).trimmed();
}

QByteArray Pop3Client::command(const QByteArray &line)
{
    m_socket.writeLine(line);
    return expectOk();
}

QByteArray Pop3Client::multiLine(const QByteArray &line)
{
    command(line);
    return m_socket.readDotBlock();
}
