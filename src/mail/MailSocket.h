#pragma once

#include <QByteArray>
#include <QObject>
#include <QSslSocket>
#include <QString>

#include <functional>

// A line-oriented client connection with optional TLS whose waits run a nested event loop, so
// the windows stay responsive while a mail command waits for its reply. Every wait ends after
// the reply timeout; abort() ends a wait at once. Throws MailError on every failure.
class MailSocket : public QObject
{
    Q_OBJECT
public:
    explicit MailSocket(QObject *parent = nullptr);

    /// Connects to host:port, with TLS from the start when `implicitTls`.
    void open(const QString &host, quint16 port, bool implicitTls);
    /// Upgrades the open connection to TLS (after STARTTLS / STLS was accepted).
    void startTls();
    bool isEncrypted() const { return m_socket.isEncrypted(); }
    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    const QString &host() const { return m_host; }

    /// Writes one command line; CRLF is appended.
    void writeLine(const QByteArray &line);
    /// Queues raw bytes.
    void write(const QByteArray &data);
    /// Waits until at most `limit` bytes are still waiting to be sent.
    void drain(qint64 limit);
    /// The next line without its CRLF.
    QByteArray readLine();
    /// Reads a dot-terminated block after a status line, removes the dot stuffing and returns
    /// the lines joined with CRLF (the last line ends with CRLF too). `progress` receives the
    /// bytes read so far.
    QByteArray readDotBlock(const std::function<void(qint64)> &progress = {});

    /// Closes politely: "Desconectando." then "Desconectado.".
    void close();
    /// Drops the connection at once; a wait in progress fails.
    void abort();

    static constexpr int ReplyTimeoutMs = 60000;
    static constexpr int FrameMs = 16; // the windows get their events at least this often

signals:
    /// The status texts of the connection ("Conectado.", ...).
    void status(const QString &text);
    void disconnected();

private:
    /// Runs the event loop until `done`; throws when the connection ends or the reply is late.
    void waitFor(const std::function<bool()> &done);
    /// The same for conditions that only incoming data can meet.
    void waitForData(const std::function<bool()> &done);
    void onStateChanged(QAbstractSocket::SocketState state);
    QString failure() const;

    QSslSocket m_socket;
    QByteArray m_buffer;
    qsizetype m_read = 0;
    QString m_host;
    QString m_sslErrors;
    bool m_wasConnected = false;
    bool m_aborted = false;
};
