#include "mail/MailSocket.h"

#include "mail/MailError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslConfiguration>
#include <QTimer>

namespace {

constexpr qsizetype CompactAfter = 1 << 20;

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
    QSslConfiguration configuration = system;
    const QString extra = qEnvironmentVariable("SSL_CERT_FILE");
    if (!extra.isEmpty())
        configuration.addCaCertificates(extra, QSsl::Pem);
    return configuration;
}

} // namespace

MailSocket::MailSocket(QObject *parent) : QObject(parent)
{
    connect(&m_socket, &QSslSocket::readyRead, this, [this] { m_buffer += m_socket.readAll(); });
    connect(&m_socket, &QSslSocket::stateChanged, this, &MailSocket::onStateChanged);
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
    m_buffer.clear();
    m_read = 0;
    m_sslErrors.clear();
    m_wasConnected = false;
    m_aborted = false;
    m_socket.setPeerVerifyName(host);
    emit status(QStringLiteral("Resolviendo hostname %1.").arg(host));
    if (implicitTls) {
        m_socket.setSslConfiguration(tlsConfiguration());
        m_socket.connectToHostEncrypted(host, port);
    } else {
        m_socket.connectToHost(host, port);
    }
    waitFor([this] {
        return m_socket.state() == QAbstractSocket::ConnectedState &&
               (m_socket.mode() == QSslSocket::UnencryptedMode || m_socket.isEncrypted());
    });
    // Commands are short lines; Nagle's wait for an acknowledgement would delay each one.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void MailSocket::startTls()
{
    m_sslErrors.clear();
    m_socket.setSslConfiguration(tlsConfiguration());
    m_socket.startClientEncryption();
    waitFor([this] { return m_socket.isEncrypted(); });
}

void MailSocket::writeLine(const QByteArray &line)
{
    write(line + "\r\n");
}

void MailSocket::write(const QByteArray &data)
{
    if (!isOpen())
        throw MailError(m_wasConnected ? failure()
                                       : QStringLiteral("No hay conexión con %1.").arg(m_host));
    m_socket.write(data);
    // Out now, not when the event loop next runs: a pipelined batch must reach the server
    // while the replies before it are still being read from the buffer.
    m_socket.flush();
}

void MailSocket::drain(qint64 limit)
{
    waitFor([this, limit] {
        return m_socket.bytesToWrite() + m_socket.encryptedBytesToWrite() <= limit;
    });
}

QByteArray MailSocket::readLine()
{
    qsizetype end = -1;
    waitForData([this, &end] {
        end = m_buffer.indexOf('\n', m_read);
        return end >= 0;
    });
    QByteArray line = m_buffer.mid(m_read, end - m_read);
    if (line.endsWith('\r'))
        line.chop(1);
    m_read = end + 1;
    if (m_read > CompactAfter || m_read == m_buffer.size()) {
        m_buffer.remove(0, m_read);
        m_read = 0;
    }
    return line;
}

QByteArray MailSocket::readDotBlock(const std::function<void(qint64)> &progress)
{
    QByteArray block;
    qint64 received = 0;
    bool finished = false;
    const auto scan = [&] {
        while (!finished) {
            const qsizetype newline = m_buffer.indexOf('\n', m_read);
            if (newline < 0)
                break;
            qsizetype start = m_read;
            qsizetype length = newline - start;
            if (length > 0 && m_buffer.at(newline - 1) == '\r')
                --length;
            received += newline + 1 - m_read;
            m_read = newline + 1;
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
    return block;
}

void MailSocket::close()
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return;
    emit status(QStringLiteral("Desconectando."));
    m_socket.disconnectFromHost();
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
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
    m_aborted = true;
    emit status(QStringLiteral("Desconectando."));
    m_socket.abort();
}

void MailSocket::waitFor(const std::function<bool()> &done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    bool timedOut = false;
    connect(&timeout, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    connect(&m_socket, &QSslSocket::readyRead, &loop, &QEventLoop::quit);
    connect(&m_socket, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
    connect(&m_socket, &QSslSocket::bytesWritten, &loop, &QEventLoop::quit);
    connect(&m_socket, &QSslSocket::encryptedBytesWritten, &loop, &QEventLoop::quit);
    connect(&m_socket, &QSslSocket::stateChanged, &loop, &QEventLoop::quit);
    connect(&m_socket, &QSslSocket::errorOccurred, &loop, &QEventLoop::quit);
    timeout.start(ReplyTimeoutMs);
    while (!done()) {
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            throw MailError(failure());
        if (timedOut)
            throw MailError(QStringLiteral("%1 no ha respondido en %2 segundos.")
                                .arg(m_host)
                                .arg(ReplyTimeoutMs / 1000));
        loop.exec();
    }
}

void MailSocket::waitForData(const std::function<bool()> &done)
{
    if (done())
        return;
    // Replies are waited for on the socket itself, in slices, and the windows get their events
    // between slices and at least once a frame: cheaper per reply than a full event loop, which
    // polls every descriptor of the program for each one.
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    while (!done()) {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            throw MailError(failure());
        if (waited.elapsed() > ReplyTimeoutMs)
            throw MailError(QStringLiteral("%1 no ha respondido en %2 segundos.")
                                .arg(m_host)
                                .arg(ReplyTimeoutMs / 1000));
        const bool arrived = m_socket.waitForReadyRead(FrameMs);
        if (!arrived || sinceEvents.elapsed() >= FrameMs) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    }
}

QString MailSocket::failure() const
{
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
        if (m_wasConnected) {
            emit status(QStringLiteral("Desconectado."));
            emit disconnected();
        }
        break;
    default:
        break;
    }
}
