#pragma once

#include "mail/MailSocket.h"

#include <QObject>
#include <QVector>

#include <functional>
#include <optional>

// A POP3 client that logs in right after connecting: STLS whenever the server offers it (and
// CAPA again afterwards), implicit TLS on 995, then USER and PASS. Every call waits through
// MailSocket and throws MailError with the server's "-ERR" text.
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

    explicit Pop3Client(QObject *parent = nullptr);

    void connectToServer(const Account &account);
    bool isConnected() const { return m_socket.isOpen(); }
    bool isEncrypted() const { return m_socket.isEncrypted(); }
    bool pipelining() const { return m_pipelining; }

    Statistics stat();
    /// The size of every message, index 0 = message 1.
    QVector<qint64> list();
    qint64 list(int number);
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
    QByteArray expectOk();
    QByteArray command(const QByteArray &line);
    QByteArray multiLine(const QByteArray &line);
    void readCapabilities();
    /// Reads the reply to a TOP sent earlier; nullopt (and no more TOP) when it was refused.
    std::optional<QByteArray> topReply();

    MailSocket m_socket;
    QStringList m_capabilities;
    bool m_pipelining = false;
    bool m_top = true;
};
