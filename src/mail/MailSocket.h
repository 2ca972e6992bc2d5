#pragma once

#include <QByteArray>
#include <QObject>
#include <QSslSocket>
#include <QString>

#include <functional>

// A line-oriented client connection with optional TLS whose waits run a nested event loop, so
// the windows stay responsive while a mail command waits for its reply. A wait fails when the
// server stays silent for the reply timeout; abort() ends a wait at once. Everything the server
// sends is bounded before it is kept. Throws MailError on every failure, MailInterrupted when
// abort() ended the wait.
class MailSocket : public QObject
{
    Q_OBJECT
public:
    explicit MailSocket(QObject *parent = nullptr);

    /// What went over the connection, line by line: a command, a reply line, or a note of the
    /// connection's own ("Conexión cifrada con TLS 1.3").
    enum class Traffic { Sent, Received, Note };
    using Transcript = std::function<void(Traffic, const QByteArray &line)>;
    /// Hands every line to `transcript` from now on; none when empty.
    void setTranscript(Transcript transcript) { m_transcript = std::move(transcript); }

    /// Connects to host:port, with TLS from the start when `implicitTls`.
    void open(const QString &host, quint16 port, bool implicitTls);
    /// Upgrades the open connection to TLS (after STARTTLS / STLS was accepted). Bytes that
    /// arrived in the clear after that reply are a protocol violation: the connection closes.
    void startTls();
    bool isEncrypted() const { return m_socket.isEncrypted(); }
    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    const QString &host() const { return m_host; }
    quint16 port() const { return m_port; }

    /// Silence longer than this fails a wait.
    void setReplyTimeout(int milliseconds) { m_replyTimeoutMs = milliseconds; }

    /// Writes one command line; CRLF is appended.
    void writeLine(const QByteArray &line);
    /// Queues raw bytes.
    void write(const QByteArray &data);
    /// Waits until at most `limit` bytes are still waiting to be sent.
    void drain(qint64 limit);
    /// The server's first line. On a connection in the clear, a server that speaks TLS first
    /// (its first bytes are a TLS record, or it stays silent and answers a TLS handshake)
    /// fails with a message that says so.
    QByteArray readGreeting();
    /// The next line without its CRLF; a longer line closes the connection.
    QByteArray readLine(qsizetype maxLength = MaxLineBytes);
    /// Reads a dot-terminated block after a status line, removes the dot stuffing and returns
    /// the lines joined with CRLF (the last line ends with CRLF too). A block longer than
    /// `limit` bytes closes the connection. `progress` receives the bytes read so far.
    QByteArray readDotBlock(qint64 limit, const std::function<void(qint64)> &progress = {});

    /// Closes politely: "Desconectando." then "Desconectado.".
    void close();
    /// Drops the connection at once; a wait in progress fails with MailInterrupted.
    void abort();
    /// Closes after a reply that breaks the protocol and throws MailError with `text`.
    [[noreturn]] void violation(const QString &text);

    static constexpr int ReplyTimeoutMs = 60000;
    static constexpr int FrameMs = 16; // the windows get their events at least this often
    // Replies are 512 bytes at most by the protocols; servers' texts sometimes run longer.
    static constexpr qsizetype MaxLineBytes = 8192;
    // A server that says nothing this long on a plain connection is asked whether it speaks TLS.
    static constexpr int GreetingSilenceMs = 3000;

signals:
    /// The status texts of the connection ("Conectado.", ...).
    void status(const QString &text);
    void disconnected();

private:
    /// Runs the event loop until `done`; throws when the connection ends or stays silent.
    void waitFor(const std::function<bool()> &done);
    /// The same for conditions that only incoming data can meet.
    void waitForData(const std::function<bool()> &done);
    /// False when the server was silent for `silenceMs`.
    bool waitForDataWithin(const std::function<bool()> &done, int silenceMs);
    bool startsWithTlsRecord() const;
    /// Whether a second connection to the same port completes a TLS handshake.
    bool answersTls();
    void onStateChanged(QAbstractSocket::SocketState state);
    [[noreturn]] void fail() const;
    [[noreturn]] void silent() const;
    QString failure() const;
    void noteEncryption();

    QSslSocket m_socket;
    QByteArray m_buffer;
    qsizetype m_read = 0;
    qint64 m_received = 0;
    int m_replyTimeoutMs = ReplyTimeoutMs;
    QString m_host;
    quint16 m_port = 0;
    QString m_sslErrors;
    bool m_wasConnected = false;
    bool m_aborted = false;
    Transcript m_transcript;
};
