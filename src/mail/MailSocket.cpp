/*
 * Carries line-based mail dialogues over one QSslSocket. Arriving bytes are appended to m_buffer
 * by the readyRead handler, and the readers take lines or dot-terminated blocks from m_read
 * onwards. Connecting, encrypting, draining and closing wait in a nested event loop (waitFor),
 * while replies are waited for on the socket in short slices (waitForDataWithin). Both let other
 * code run, so abort() can arrive in the middle of a wait, which then ends in an exception built
 * from m_aborted, m_sslErrors and m_wasConnected. open() resets that state and comes first;
 * startTls() needs the buffer fully read.
 */
#include "mail/MailSocket.h"

#include "mail/MailError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QTimer>

namespace {

// Bytes already read may pile up to 1 MiB (1 << 20) at the front of m_buffer before they are cut
// off, so the rest need not be moved for each line.
constexpr qsizetype CompactAfter = 1 << 20;
// How long the TLS question to a silent server may take.
constexpr int TlsProbeMs = 3000;

// The system's trust store plus the PEM file SSL_CERT_FILE names, as OpenSSL programs do.
// Reading the system's store takes a good tenth of a second with the window waiting: it is
// read once, and only when a connection turns to TLS.
QSslConfiguration tlsConfiguration()
{
    static const QSslConfiguration system = [] {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        return configuration;
    }();
    // Work on a copy: the extra certificates must not enter the shared static configuration. The
    // variable is looked up on each call, so a change to it counts from the next TLS start.
    QSslConfiguration configuration = system;
    const QString extra = qEnvironmentVariable("SSL_CERT_FILE");
    if (!extra.isEmpty())
        configuration.addCaCertificates(extra, QSsl::Pem);
    return configuration;
}

} // namespace

MailSocket::MailSocket(QObject *parent) : QObject(parent)
{
    // m_received is never reset, not even by open(): waits compare it with an earlier value to see
    // that data came, whatever has been cut from m_buffer since.
    connect(&m_socket, &QSslSocket::readyRead, this, [this] {
        const QByteArray arrived = m_socket.readAll();
        m_received += arrived.size();
        m_buffer += arrived;
    });
    connect(&m_socket, &QSslSocket::stateChanged, this, &MailSocket::onStateChanged);
    // The errors are only noted, not ignored, so the handshake still fails under VerifyPeer;
    // failure() then uses this text to explain why.
    connect(&m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        QStringList texts;
        for (const QSslError &error : errors)
            texts << error.errorString();
        m_sslErrors = texts.join(QStringLiteral("; "));
    });
}

void MailSocket::open(const QString &host, quint16 port, bool implicitTls)
{
    m_host = host;
    m_port = port;
    m_buffer.clear();
    m_read = 0;
    m_sslErrors.clear();
    m_wasConnected = false;
    m_aborted = false;
    // The certificate is checked against this name. It also serves startTls(), where
    // startClientEncryption() takes no host.
    m_socket.setPeerVerifyName(host);
    emit status(QStringLiteral("Resolviendo hostname %1.").arg(host));
    if (implicitTls) {
        m_socket.setSslConfiguration(tlsConfiguration());
        m_socket.connectToHostEncrypted(host, port);
    } else {
        m_socket.connectToHost(host, port);
    }
    // A plain connection is ready once connected; with implicit TLS the handshake must be over
    // too, or the first read would start before encryption.
    waitFor([this] {
        return m_socket.state() == QAbstractSocket::ConnectedState &&
               (m_socket.mode() == QSslSocket::UnencryptedMode || m_socket.isEncrypted());
    });
    // Commands are short lines; Nagle's wait for an acknowledgement would delay each one.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (m_socket.isEncrypted())
        noteEncryption();
}

void MailSocket::noteEncryption()
{
    if (!m_transcript)
        return;
    // Any other protocol version leaves this empty, and the note then says just "TLS" without a
    // number.
    const char *version = "";
    switch (m_socket.sessionProtocol()) {
    case QSsl::TlsV1_2:
        version = " 1.2";
        break;
    case QSsl::TlsV1_3:
        version = " 1.3";
        break;
    default:
        break;
    }
    m_transcript(Traffic::Note, QByteArray("Conexión cifrada con TLS") + version);
}

void MailSocket::startTls()
{
    // Whatever came after the server's yes was sent in the clear by someone who knew the yes
    // would come: read as if it came over TLS, it would be trusted.
    const QByteArray waiting = m_socket.readAll();
    m_received += waiting.size();
    m_buffer += waiting;
    // m_read stands just after the accepting reply, so anything beyond it arrived unasked. A reply
    // read to the end of the buffer leaves both values at 0 and passes.
    if (m_read < m_buffer.size())
        violation(QStringLiteral("El servidor %1 ha mandado datos sin cifrar justo antes del "
                                 "cifrado: alguien puede estar manipulando la conexión, que se "
                                 "cierra.")
                      .arg(m_host));
    m_buffer.clear();
    m_read = 0;
    m_sslErrors.clear();
    m_socket.setSslConfiguration(tlsConfiguration());
    m_socket.startClientEncryption();
    waitFor([this] { return m_socket.isEncrypted(); });
    noteEncryption();
}

void MailSocket::writeLine(const QByteArray &line)
{
    write(line + "\r\n");
    // Recorded only after write() has returned, so a line refused for want of a connection is not
    // listed. The callback gets the line unaltered, login data included.
    if (m_transcript)
        m_transcript(Traffic::Sent, line);
}

void MailSocket::write(const QByteArray &data)
{
    if (!isOpen()) {
        // A connection that was up and got lost is explained by fail(), as MailInterrupted after
        // abort(); one never established gets the plain message below.
        if (m_wasConnected)
            fail();
        throw MailError(QStringLiteral("No hay conexión con %1.").arg(m_host));
    }
    m_socket.write(data);
    // Out now, not when the event loop next runs: a pipelined batch must reach the server
    // while the replies before it are still being read from the buffer.
    m_socket.flush();
}

// Under TLS, data moves from the plain queue to the encrypted one, so both count: with a limit of
// 65536, 50000 plain and 20000 encrypted bytes still wait. A limit of 0 waits until both are
// empty.
void MailSocket::drain(qint64 limit)
{
    waitFor([this, limit] {
        return m_socket.bytesToWrite() + m_socket.encryptedBytesToWrite() <= limit;
    });
}

QByteArray MailSocket::readGreeting()
{
    if (!m_socket.isEncrypted()) {
        const bool spoke =
            waitForDataWithin([this] { return m_buffer.size() > m_read; }, GreetingSilenceMs);
        // A server that spoke is judged by its first bytes, a silent one by the probe. If neither
        // points to TLS, readLine() goes on waiting for the full reply timeout.
        if (spoke ? startsWithTlsRecord() : answersTls())
            violation(QStringLiteral("El servidor %1 usa TLS desde el primer byte en el puerto "
                                     "%2. Aquí el cifrado directo se usa en los puertos 465 "
                                     "(SMTP) y 995 (POP3): usa uno de ellos, o el puerto sin "
                                     "cifrar del servidor, que pasa a cifrado por sí mismo.")
                          .arg(m_host)
                          .arg(m_port));
    }
    return readLine();
}

bool MailSocket::startsWithTlsRecord() const
{
    // A handshake (22) or alert (21) record of any TLS version; no greeting starts so.
    const qsizetype waiting = m_buffer.size() - m_read;
    if (waiting < 1)
        return false;
    const char type = m_buffer.at(m_read);
    // If only one byte has arrived, its type alone decides; otherwise the major version 3 must
    // follow. 0x16 0x03 matches, while "220" and "+OK" fail at the first byte.
    return (type == 0x16 || type == 0x15) && (waiting < 2 || m_buffer.at(m_read + 1) == 0x03);
}

// Asks over a second connection, because a handshake on the first would spoil the dialogue with a
// server that is merely slow. The probe carries no mail data, so its certificate is not verified.
bool MailSocket::answersTls()
{
    QSslSocket probe;
    probe.setPeerVerifyMode(QSslSocket::VerifyNone);
    probe.connectToHostEncrypted(m_socket.peerAddress().toString(), m_port, m_host);
    QElapsedTimer waited;
    waited.start();
    // A greeting that turns up late on the first connection makes m_buffer grow and ends the probe
    // early.
    while (!probe.isEncrypted() && waited.elapsed() < TlsProbeMs &&
           probe.state() != QAbstractSocket::UnconnectedState && m_buffer.size() == m_read) {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            fail();
        probe.waitForEncrypted(FrameMs);
        QCoreApplication::processEvents();
    }
    const bool tls = probe.isEncrypted();
    probe.abort();
    return tls;
}

QByteArray MailSocket::readLine(qsizetype maxLength)
{
    qsizetype end = -1;
    qsizetype from = m_read;
    waitForData([&] {
        // Each pass searches only what came since the last one, so a line arriving in many pieces
        // is not scanned from its start every time.
        end = m_buffer.indexOf('\n', from);
        from = m_buffer.size();
        // The line end itself and a CR before it do not count.
        if ((end < 0 ? m_buffer.size() : end - 1) - m_read > maxLength)
            violation(QStringLiteral("El servidor %1 ha mandado una línea de más de %2 bytes: "
                                     "se cierra la conexión.")
                          .arg(m_host)
                          .arg(maxLength));
        return end >= 0;
    });
    QByteArray line = m_buffer.mid(m_read, end - m_read);
    if (line.endsWith('\r'))
        line.chop(1);
    // For "+OK\r\n" at position 0, end is 4, the line becomes "+OK" and m_read 5, which is the
    // buffer's size, so the buffer is emptied at once.
    m_read = end + 1;
    if (m_read > CompactAfter || m_read == m_buffer.size()) {
        m_buffer.remove(0, m_read);
        m_read = 0;
    }
    if (m_transcript)
        m_transcript(Traffic::Received, line);
    return line;
}

QByteArray MailSocket::readDotBlock(qint64 limit, const std::function<void(qint64)> &progress)
{
    QByteArray block;
    qint64 received = 0;
    bool finished = false;
    // Runs again after each arrival and takes complete lines only; a partial line stays in
    // m_buffer for the next pass. It must bear being called without new data, and progress may
    // then repeat the same count.
    const auto scan = [&] {
        while (!finished) {
            const qsizetype newline = m_buffer.indexOf('\n', m_read);
            if (newline < 0)
                break;
            qsizetype start = m_read;
            qsizetype length = newline - start;
            if (length > 0 && m_buffer.at(newline - 1) == '\r')
                --length;
            // Counts raw bytes, with line ends, stuffed dots and the final dot line, so the total
            // can exceed the size of the returned block.
            received += newline + 1 - m_read;
            m_read = newline + 1;
            // "..a" loses its first dot and is kept as ".a"; a lone "." ends the block. Whatever
            // follows it stays in the buffer for the next reply.
            if (length > 0 && m_buffer.at(start) == '.') {
                if (length == 1) {
                    finished = true;
                    break;
                }
                ++start;
                --length;
            }
            block.append(m_buffer.constData() + start, length);
            block.append("\r\n", 2);
        }
        // The unfinished line is counted too, so a line that never ends cannot grow without bound.
        // Once the end is found, the remaining bytes belong to the next reply.
        if (!finished && received + (m_buffer.size() - m_read) > limit)
            violation(QStringLiteral("El servidor %1 manda más de lo anunciado (%2 bytes): se "
                                     "cierra la conexión.")
                          .arg(m_host)
                          .arg(limit));
        if (m_read > CompactAfter) {
            m_buffer.remove(0, m_read);
            m_read = 0;
        }
        if (progress)
            progress(received);
        return finished;
    };
    waitForData(scan);
    if (m_read == m_buffer.size()) {
        m_buffer.clear();
        m_read = 0;
    }
    if (m_transcript) {
        // Blank lines of the message are still "\r" here and get recorded; the only empty piece is
        // the one after the last line end.
        for (const QByteArray &line : block.split('\n')) {
            if (!line.isEmpty())
                m_transcript(Traffic::Received, line.chopped(line.endsWith('\r') ? 1 : 0));
        }
        m_transcript(Traffic::Received, ".");
    }
    return block;
}

void MailSocket::close()
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return;
    emit status(QStringLiteral("Desconectando."));
    m_socket.disconnectFromHost();
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
        // Silence during the goodbye is not reported to the caller: the socket is dropped instead.
        try {
            waitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; });
        } catch (const MailError &) {
            m_socket.abort();
        }
    }
}

void MailSocket::abort()
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return;
    // Set before the socket drops, because the wait that wakes up reads it in fail(). It stays set
    // until the next open().
    m_aborted = true;
    emit status(QStringLiteral("Desconectando."));
    m_socket.abort();
}

void MailSocket::violation(const QString &text)
{
    // Drops the socket directly, not through abort(), so m_aborted stays false and the caller sees
    // an error, not an interruption by the user.
    m_socket.abort();
    throw MailError(text);
}

void MailSocket::waitFor(const std::function<bool()> &done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    bool timedOut = false;
    connect(&silence, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // Every byte that moves shows the server is still there.
    const auto progress = [&] {
        silence.start(m_replyTimeoutMs);
        loop.quit();
    };
    // The loop is the context object of these connections, so they vanish with it when the wait
    // returns or throws.
    connect(&m_socket, &QSslSocket::readyRead, &loop, progress);
    connect(&m_socket, &QSslSocket::encrypted, &loop, progress);
    connect(&m_socket, &QSslSocket::bytesWritten, &loop, progress);
    connect(&m_socket, &QSslSocket::encryptedBytesWritten, &loop, progress);
    connect(&m_socket, &QSslSocket::stateChanged, &loop, &QEventLoop::quit);
    connect(&m_socket, &QSslSocket::errorOccurred, &loop, &QEventLoop::quit);
    silence.start(m_replyTimeoutMs);
    // Waking up proves nothing, so the condition is tested again each time. It comes before the
    // state test because close() waits for exactly the unconnected state.
    while (!done()) {
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            fail();
        if (timedOut)
            silent();
        loop.exec();
    }
}

void MailSocket::waitForData(const std::function<bool()> &done)
{
    if (!waitForDataWithin(done, m_replyTimeoutMs))
        silent();
}

bool MailSocket::waitForDataWithin(const std::function<bool()> &done, int silenceMs)
{
    if (done())
        return true;
    // Replies are waited for on the socket itself, in slices, and the windows get their events
    // between slices and at least once a frame: cheaper per reply than a full event loop, which
    // polls every descriptor of the program for each one.
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    qint64 received = m_received;
    while (!done()) {
        // Tested after done(), so a last reply that arrived just before the server closed is still
        // delivered.
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            fail();
        if (m_received != received) {
            received = m_received;
            quiet.restart();
        } else if (quiet.elapsed() > silenceMs) {
            // Returned, not thrown, so that readGreeting() can go on to probe for TLS;
            // waitForData() turns it into an error.
            return false;
        }
        const bool arrived = m_socket.waitForReadyRead(FrameMs);
        // After a slice that brought data in 5 ms the windows wait until 16 ms have added up; an
        // empty slice gives them their turn at once.
        if (!arrived || sinceEvents.elapsed() >= FrameMs) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    }
    return true;
}

void MailSocket::fail() const
{
    // MailInterrupted derives from MailError, so a caller that tells them apart must catch it
    // first.
    if (m_aborted)
        throw MailInterrupted(failure());
    throw MailError(failure());
}

void MailSocket::silent() const
{
    throw MailError(QStringLiteral("%1 no ha respondido en %2 segundos.")
                        .arg(m_host)
                        .arg(m_replyTimeoutMs / 1000));
}

QString MailSocket::failure() const
{
    // The order matters: an interruption or a rejected certificate also ends the connection, and
    // the general texts further down would hide the real cause.
    if (m_aborted)
        return QStringLiteral("Conexión con %1 interrumpida.").arg(m_host);
    if (!m_sslErrors.isEmpty())
        return QStringLiteral("No se puede confiar en el certificado del servidor %1: %2")
            .arg(m_host, m_sslErrors);
    if (!m_wasConnected)
        return QStringLiteral("No se puede conectar a %1: %2").arg(m_host, m_socket.errorString());
    if (m_socket.error() == QAbstractSocket::RemoteHostClosedError ||
        m_socket.error() == QAbstractSocket::UnknownSocketError)
        return QStringLiteral("El servidor %1 ha cerrado la conexión.").arg(m_host);
    return QStringLiteral("Error en la conexión con %1: %2").arg(m_host, m_socket.errorString());
}

void MailSocket::onStateChanged(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::ConnectingState:
        emit status(QStringLiteral("Conectandose a %1.").arg(m_host));
        break;
    case QAbstractSocket::ConnectedState:
        m_wasConnected = true;
        emit status(QStringLiteral("Conectado."));
        break;
    case QAbstractSocket::UnconnectedState:
        // An attempt that never connected emits neither signal. The flag is left set, since
        // write() and failure() still need it after the connection has gone.
        if (m_wasConnected) {
            emit status(QStringLiteral("Desconectado."));
            emit disconnected();
        }
        break;
    default:
        break;
    }
}
