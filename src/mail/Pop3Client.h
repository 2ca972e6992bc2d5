#pragma once

#include "mail/MailSocket.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

// A POP3 client that logs in right after connecting: STLS whenever the server offers it (and
// CAPA again afterwards), implicit TLS on 995, then USER and PASS, which go out in the clear
// only when the consent says so. Every call waits through MailSocket and throws MailError with
// the server's "-ERR" text; replies are bounded by what LIST announced.
class Pop3Client : public QObject
{
    Q_OBJECT
public:
    struct Account
    {
        QString host;
        quint16 port = 110;
        QString user;
        QString password;
    };

    struct Statistics
    {
        int count = 0;
        qint64 size = 0;
    };

    /// Whether the password may go out unencrypted to host:port; unset means no.
    using ClearTextConsent = std::function<bool(const QString &host, quint16 port)>;

    explicit Pop3Client(QObject *parent = nullptr);

    void setClearTextConsent(ClearTextConsent consent) { m_consent = std::move(consent); }
    void setReplyTimeout(int milliseconds) { m_socket.setReplyTimeout(milliseconds); }

    void connectToServer(const Account &account);
    bool isConnected() const { return m_socket.isOpen(); }
    bool isEncrypted() const { return m_socket.isEncrypted(); }
    bool pipelining() const { return m_pipelining; }
    /// Records the dialogue from now on (MailSocket::setTranscript).
    void setTranscript(MailSocket::Transcript transcript)
    {
        m_socket.setTranscript(std::move(transcript));
    }

    Statistics stat();
    /// The size of every message by number; a number outside 1..STAT's count is a protocol
    /// error.
    QHash<int, qint64> list();
    /// The size of message `number`, from the last LIST or asked with LIST n.
    qint64 size(int number);
    /// The header of message `number` (TOP n 0); the whole message when the server has no TOP.
    QByteArray header(int number);
    /// The headers of messages first..last in order: `starting(n)` runs before the reply for
    /// message n is read (its work events follow), `consume(n, header)` after. The commands are
    /// pipelined when the server allows it.
    void headers(int first, int last, const std::function<void(int)> &starting,
                 const std::function<void(int, const QByteArray &)> &consume);
    QByteArray retrieve(int number);
    void remove(int number);
    void reset();
    /// Drops the connection at once; a call in progress fails.
    void abort() { m_socket.abort(); }
    /// QUIT (which commits the deletions) and close; never throws.
    void disconnectFromServer();

signals:
    void status(const QString &text);
    void disconnected();
    /// Bytes of the current multi-line reply read so far.
    void work(qint64 done);

private:
    QByteArray expectOk(const QByteArray &line);
    QByteArray command(const QByteArray &line);
    void readCapabilities();
    /// Reads the reply to a TOP sent earlier; nullopt (and no more TOP) when it was refused.
    std::optional<QByteArray> topReply(int number);
    [[noreturn]] void listViolation(const QByteArray &line);

    MailSocket m_socket;
    ClearTextConsent m_consent;
    QStringList m_capabilities;
    int m_count = -1;
    QHash<int, qint64> m_sizes;
    bool m_pipelining = false;
    bool m_top = true;
};
