#pragma once

#include "mail/MailSocket.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QIODevice;

// An SMTP client: EHLO (HELO when refused), STARTTLS whenever offered (implicit TLS on 465),
// then AUTH (in the clear only when the consent says so), MAIL FROM, one RCPT TO per address,
// DATA with dot stuffing, QUIT. Every call waits through MailSocket and throws MailError with
// the server's reply text; a refused step of a send throws MailRefused, which says which.
class SmtpClient : public QObject
{
    Q_OBJECT
public:
    enum class Authentication {
        Default,    // AUTH LOGIN when a user name is set and the server offers LOGIN
        SimpleLogin // the best of PLAIN and LOGIN the server offers
    };

    struct Account
    {
        QString host;
        quint16 port = 25;
        QString user;
        QString password;
        Authentication authentication = Authentication::Default;
    };

    /// Whether the password may go out unencrypted to host:port; unset means no.
    using ClearTextConsent = std::function<bool(const QString &host, quint16 port)>;

    explicit SmtpClient(QObject *parent = nullptr);

    void setClearTextConsent(ClearTextConsent consent) { m_consent = std::move(consent); }
    void setReplyTimeout(int milliseconds) { m_socket.setReplyTimeout(milliseconds); }

    /// Connects, reads the greeting, says EHLO and switches to TLS when the server offers it.
    void connectToServer(const Account &account);
    bool isConnected() const { return m_socket.isOpen(); }
    bool isEncrypted() const { return m_socket.isEncrypted(); }
    /// Records the dialogue from now on (MailSocket::setTranscript).
    void setTranscript(MailSocket::Transcript transcript)
    {
        m_socket.setTranscript(std::move(transcript));
    }
    /// Logs in as the account asks (nothing without a user name), as a send does first.
    void login() { authenticate(); }
    /// The AUTH mechanisms the server offers on the current connection.
    const QStringList &mechanisms() const { return m_mechanisms; }

    /// Logs in as the account asks, then sends `message` (CRLF lines, `size` bytes) to every
    /// address of `recipients`.
    void send(const QString &sender, const QStringList &recipients, QIODevice &message,
              qint64 size);
    /// QUIT and close; never throws.
    void disconnectFromServer();
    /// Drops the connection at once (STOP!); a send in progress fails.
    void abort() { m_socket.abort(); }

signals:
    void status(const QString &text);
    void disconnected();
    void workBegin(qint64 total);
    void work(qint64 done);
    void workEnd();

private:
    struct Reply
    {
        int code = 0;
        QStringList lines;
        QString text() const { return lines.join(QLatin1Char('\n')); }
    };

    /// The reply whose first line is `first` (read when null).
    Reply readReply(QByteArray first = QByteArray());
    /// Sends `command` and expects one of `accepted`; throws with the server's text otherwise,
    /// as MailRefused for `refusal` when one is given.
    Reply command(const QByteArray &line, std::initializer_list<int> accepted,
                  const QString &refusal = QString());
    void greet();
    void authenticate();
    void sendData(QIODevice &message, qint64 size);

    MailSocket m_socket;
    ClearTextConsent m_consent;
    Account m_account;
    QStringList m_mechanisms;
    bool m_startTls = false;
};
