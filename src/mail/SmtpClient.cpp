/*
 * Speaks the client side of SMTP over one MailSocket, a command and its reply at a time.
 * connectToServer() settles encryption and learns through greet() what the server offers; send()
 * then logs in from those stored mechanisms, names sender and recipients, and streams the message.
 * Commands other than EHLO and QUIT pass through command(), which turns an unexpected reply code
 * into an exception, so a later step runs only after the earlier one was accepted.
 * connectToServer() must come first, since it stores the account that authenticate() uses.
 */
#include "mail/SmtpClient.h"

#include "mail/DotStuffing.h"
#include "mail/MailError.h"

#include <QHostInfo>
#include <QIODevice>

namespace {

constexpr quint16 ImplicitTlsPort = 465;
constexpr qint64 ChunkSize = 64 * 1024;
// Bytes allowed to wait in the socket before the next chunk is read, which bounds memory.
constexpr qint64 WriteLimit = 256 * 1024;
// A whole multi-line reply; an EHLO answer takes a few hundred bytes.
constexpr qsizetype ReplyLimit = 64 * 1024;

// AUTH LOGIN carries the user name and the password as separate base64 lines; encoding the UTF-8
// form keeps accented letters intact.
QByteArray base64(const QString &text)
{
    return text.toUtf8().toBase64();
}

// The EHLO argument: our host name when it is a valid domain, else the address literal.
QByteArray helloName()
{
    const QString name = QHostInfo::localHostName();
    if (!name.isEmpty() && !name.contains(QLatin1Char(' ')))
        return name.toLatin1();
    return QByteArrayLiteral("[127.0.0.1]");
}

} // namespace

SmtpClient::SmtpClient(QObject *parent) : QObject(parent)
{
    connect(&m_socket, &MailSocket::status, this, &SmtpClient::status);
    connect(&m_socket, &MailSocket::disconnected, this, &SmtpClient::disconnected);
}

void SmtpClient::connectToServer(const Account &account)
{
    // Stored before the first read because readReply() names the host in its error, and
    // authenticate() needs the credentials later.
    m_account = account;
    m_mechanisms.clear();
    // On port 465 TLS starts before any SMTP text, so the greeting arrives encrypted and the
    // STARTTLS branch below is skipped.
    m_socket.open(account.host, account.port, account.port == ImplicitTlsPort);
    try {
        const QByteArray first = m_socket.readGreeting();
        // The greeting line was already read, so it is handed over as the first line; readReply()
        // fetches further lines if the greeting has several.
        const Reply greeting = readReply(first);
        if (greeting.code != 220)
            throw MailError(greeting.text());
        greet();
        if (m_startTls && !m_socket.isEncrypted()) {
            command("STARTTLS", {220});
            m_socket.startTls();
            // What the server offers changes once the channel is private.
            greet();
        }
    } catch (...) {
        // Without the abort, a connection that failed halfway through the greeting or the TLS
        // switch could still count as connected.
        m_socket.abort();
        throw;
    }
}

void SmtpClient::greet()
{
    // Cleared on each call, so offers made before STARTTLS do not survive into the encrypted
    // session.
    m_mechanisms.clear();
    m_startTls = false;
    m_socket.writeLine("EHLO " + helloName());
    const Reply reply = readReply();
    if (reply.code != 250) {
        // HELO announces no extensions, so the mechanisms stay empty: Default then sends without
        // logging in, while SimpleLogin with a user name throws.
        command("HELO " + helloName(), {250});
        return;
    }
    // The first line holds the server's own greeting, not an extension. Both "AUTH LOGIN PLAIN"
    // and the older "AUTH=LOGIN PLAIN" have a five-character prefix, so mid(5) leaves "LOGIN
    // PLAIN" in either case.
    for (const QString &line : reply.lines.mid(1)) {
        const QString upper = line.toUpper();
        if (upper == QLatin1String("STARTTLS"))
            m_startTls = true;
        else if (upper.startsWith(QLatin1String("AUTH ")) ||
                 upper.startsWith(QLatin1String("AUTH=")))
            m_mechanisms << upper.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
}

void SmtpClient::send(const QString &sender, const QStringList &recipients, QIODevice &message,
                      qint64 size)
{
    authenticate();
    command("MAIL FROM:<" + sender.toUtf8() + ">", {250},
            QStringLiteral("el servidor ha rechazado el remitente <%1>").arg(sender));
    // A single refused recipient throws before DATA, so the message then goes to nobody. 251 means
    // the server will forward for a user who is not local, and counts as accepted.
    for (const QString &recipient : recipients)
        command("RCPT TO:<" + recipient.toUtf8() + ">", {250, 251},
                QStringLiteral("el servidor ha rechazado la dirección %1").arg(recipient));
    const QString refused = QStringLiteral("el servidor ha rechazado el mensaje");
    command("DATA", {354}, refused);
    sendData(message, size);
    // Acceptance of DATA with 354 only invites the text; the message counts as sent once this
    // second reply is 250.
    const Reply accepted = readReply();
    if (accepted.code != 250)
        throw MailRefused(refused, accepted.text());
}

void SmtpClient::authenticate()
{
    if (m_account.user.isEmpty())
        return;
    QString mechanism;
    // Default goes on without a login when LOGIN is not offered; SimpleLogin prefers PLAIN, falls
    // back to LOGIN and throws when it finds neither.
    if (m_account.authentication == Authentication::Default) {
        if (m_mechanisms.contains(QLatin1String("LOGIN")))
            mechanism = QStringLiteral("LOGIN");
    } else if (m_mechanisms.contains(QLatin1String("PLAIN"))) {
        mechanism = QStringLiteral("PLAIN");
    } else if (m_mechanisms.contains(QLatin1String("LOGIN"))) {
        mechanism = QStringLiteral("LOGIN");
    } else {
        throw MailError(
            QStringLiteral(
                "El servidor %1 no ofrece ningún método de login conocido (PLAIN, LOGIN).")
                .arg(m_account.host));
    }
    if (mechanism.isEmpty())
        return;
    // Asked before the first AUTH command, so a refusal leaves user name and password unsent. An
    // unset consent counts as a no.
    if (!m_socket.isEncrypted() && !(m_consent && m_consent(m_account.host, m_account.port)))
        throw MailInterrupted(QStringLiteral("El servidor %1 no ofrece cifrado y la contraseña no "
                                             "se ha mandado sin cifrar.")
                                  .arg(m_account.host));
    const QString refused = QStringLiteral("el servidor no ha aceptado el usuario o la contraseña");
    if (mechanism == QLatin1String("PLAIN")) {
        // PLAIN is an empty authorization identity, NUL, user, NUL, password: user "ana" with
        // password "x" gives 6 bytes before base64.
        const QByteArray token = QByteArray(1, '\0') + m_account.user.toUtf8() +
                                 QByteArray(1, '\0') + m_account.password.toUtf8();
        command("AUTH PLAIN " + token.toBase64(), {235}, refused);
    } else {
        command("AUTH LOGIN", {334}, refused);
        command(base64(m_account.user), {334}, refused);
        command(base64(m_account.password), {235}, refused);
    }
}

void SmtpClient::sendData(QIODevice &message, qint64 size)
{
    emit workBegin(size);
    DotStuffing stuffing;
    // Counts message bytes before dot stuffing, so it can be compared with `size` and shown as
    // progress. A 150000-byte file read in full chunks reports 65536, 131072 and 150000.
    qint64 sent = 0;
    QByteArray chunk;
    while (!message.atEnd()) {
        chunk = message.read(ChunkSize);
        if (chunk.isEmpty())
            break;
        m_socket.write(stuffing.apply(chunk));
        sent += chunk.size();
        m_socket.drain(WriteLimit);
        emit work(sent);
    }
    // Checked before finish() is written, so a message cut short by a read error is not completed
    // as if it were whole.
    if (sent < size)
        throw MailError(
            QStringLiteral("No se puede leer el mensaje a enviar: %1").arg(message.errorString()));
    m_socket.write(stuffing.finish());
    // Waits for the rest of the buffer, where the loop tolerates up to WriteLimit, so workEnd
    // follows the last byte handed on.
    m_socket.drain(0);
    emit workEnd();
}

void SmtpClient::disconnectFromServer()
{
    if (!m_socket.isOpen())
        return;
    try {
        m_socket.writeLine("QUIT");
        readReply();
    } catch (const MailError &) {
        // The connection is going away either way.
    }
    m_socket.close();
}

SmtpClient::Reply SmtpClient::readReply(QByteArray line)
{
    Reply reply;
    qsizetype total = 0;
    for (;;) {
        // Null means "read the next line"; a line passed in by the caller is used first.
        if (line.isNull())
            line = m_socket.readLine();
        // The 2 stands for the CRLF that readLine() strips. The sum runs over all lines, so a
        // reply that keeps continuing is bounded too.
        total += line.size() + 2;
        if (total > ReplyLimit)
            m_socket.violation(
                QStringLiteral("El servidor %1 ha mandado una respuesta de más de %2 bytes: se "
                               "cierra la conexión.")
                    .arg(m_account.host)
                    .arg(ReplyLimit));
        bool ok = false;
        const int code = line.left(3).toInt(&ok);
        if (!ok || line.size() < 3)
            throw MailError(QString::fromUtf8(line));
        reply.code = code;
        reply.lines << QString::fromUtf8(line.mid(4));
        // A hyphen after the code announces another line: "250-SIZE" continues, "250 OK" or a bare
        // "250" ends the reply. The code kept is that of the last line.
        if (line.size() == 3 || line.at(3) != '-')
            break;
        line = QByteArray();
    }
    // The text the user sees carries the code, as servers word their refusals around it.
    reply.lines[0].prepend(QString::number(reply.code) + QLatin1Char(' '));
    return reply;
}

SmtpClient::Reply SmtpClient::command(const QByteArray &line, std::initializer_list<int> accepted,
                                      const QString &refusal)
{
    m_socket.writeLine(line);
    Reply reply = readReply();
    if (std::find(accepted.begin(), accepted.end(), reply.code) != accepted.end())
        return reply;
    if (!refusal.isEmpty())
        throw MailRefused(refusal, reply.text());
    throw MailError(reply.text());
}
