#include "mail/ConnectionTest.h"

#include "common/KorError.h"
#include "common/QuotedText.h"
#include "mail/MailError.h"

namespace {

const QByteArray Masked = "********";

// Writes the dialogue down as it goes, with the secrets out of it: the password itself, its
// Base64 forms, and every argument that carries it (PASS, AUTH with an initial response, the
// answers to a server's 334 challenges).
class Recorder
{
public:
    Recorder(const QString &user, const QString &password)
    {
        const QByteArray secret = password.toUtf8();
        if (secret.isEmpty())
            return;
        m_secrets
            << secret << secret.toBase64()
            << (QByteArray(1, '\0') + user.toUtf8() + QByteArray(1, '\0') + secret).toBase64();
    }

    void operator()(MailSocket::Traffic traffic, const QByteArray &line)
    {
        QByteArray shown = line;
        if (traffic == MailSocket::Traffic::Sent) {
            const QByteArray upper = line.toUpper();
            m_loggingIn = upper.startsWith("PASS ") || upper.startsWith("AUTH ") ||
                          upper.startsWith("APOP ") || m_challenged;
            if (upper.startsWith("PASS ") || upper.startsWith("APOP "))
                shown = line.left(5) + Masked;
            else if (upper.startsWith("AUTH ") && line.count(' ') >= 2)
                shown = line.left(line.indexOf(' ', 5) + 1) + Masked;
            else if (m_challenged)
                shown = Masked;
        } else if (traffic == MailSocket::Traffic::Received) {
            m_challenged = line.startsWith("334");
            m_lastReply = line;
        } else {
            m_encrypted = true; // the connection's only note is that it went over to TLS
        }
        add(traffic, masked(shown));
    }

    void note(const QString &text) { add(MailSocket::Traffic::Note, masked(text.toUtf8())); }

    /// `text` with the secrets out of it (an error may quote the server's reply).
    QByteArray masked(QByteArray text) const
    {
        for (const QByteArray &secret : std::as_const(m_secrets))
            text.replace(secret, Masked);
        return text;
    }

    /// Whether the connection went over to TLS (a dropped one no longer says so itself).
    bool encrypted() const { return m_encrypted; }

    /// Whether the exchange ended in the login, refused by the server.
    bool loginRefused() const
    {
        return m_loggingIn && (m_lastReply.startsWith('5') || m_lastReply.startsWith("-ERR"));
    }

    QStringList dialogue() const
    {
        QStringList lines = m_lines;
        if (m_left > 0)
            lines << QStringLiteral("* (%1 líneas más)").arg(m_left);
        return lines;
    }

private:
    void add(MailSocket::Traffic traffic, const QByteArray &line)
    {
        if (m_lines.size() >= ConnectionTest::MaxLines) {
            ++m_left;
            return;
        }
        const char *mark = traffic == MailSocket::Traffic::Sent       ? "> "
                           : traffic == MailSocket::Traffic::Received ? "< "
                                                                      : "* ";
        QString text = QString::fromUtf8(line);
        // A server's text is shown as text: control characters would garble the box.
        for (QChar &c : text) {
            if (QuotedText::isControl(c))
                c = QLatin1Char('?');
        }
        if (text.size() > ConnectionTest::MaxLineChars)
            text = text.left(ConnectionTest::MaxLineChars) + QStringLiteral("…");
        m_lines << QLatin1String(mark) + text;
    }

    QList<QByteArray> m_secrets;
    QStringList m_lines;
    int m_left = 0;
    QByteArray m_lastReply;
    bool m_challenged = false;
    bool m_loggingIn = false;
    bool m_encrypted = false;
};

QString errorText(const std::exception &error)
{
    if (const auto *kor = dynamic_cast<const KorError *>(&error))
        return kor->message();
    return QString::fromLocal8Bit(error.what());
}

// The verdict once connected: the channel first, then what the login said.
QString verdict(bool encrypted, const QString &login)
{
    if (encrypted)
        return login.isEmpty() ? QStringLiteral("todo correcto") : login;
    return QStringLiteral("el servidor no ofrece cifrado") +
           (login.isEmpty() ? QString() : QStringLiteral("; ") + login);
}

template <typename Client, typename Account, typename Login>
ConnectionTest::Result run(const Account &account, Login login)
{
    Recorder recorder(account.user, account.password);
    Client client;
    client.setTranscript([&recorder](MailSocket::Traffic traffic, const QByteArray &line) {
        recorder(traffic, line);
    });
    ConnectionTest::Result result;
    try {
        login(client);
        result.verdict = verdict(recorder.encrypted(), QString());
    } catch (const MailInterrupted &interrupted) {
        // The password was not sent in the clear: the user said no, or was never asked.
        recorder.note(interrupted.message());
        result.verdict = verdict(false, QStringLiteral("la contraseña no se ha enviado"));
    } catch (const std::exception &error) {
        if (recorder.loginRefused()) {
            result.verdict =
                verdict(recorder.encrypted(), QStringLiteral("usuario o contraseña rechazados"));
        } else {
            result.verdict =
                (recorder.dialogue().isEmpty() ? QStringLiteral("no se ha podido conectar: ")
                                               : QStringLiteral("error: ")) +
                QString::fromUtf8(recorder.masked(errorText(error).toUtf8()));
            recorder.note(errorText(error));
        }
    }
    client.disconnectFromServer();
    result.dialogue = recorder.dialogue();
    return result;
}

} // namespace

ConnectionTest::Result ConnectionTest::smtp(const SmtpClient::Account &account,
                                            const SmtpClient::ClearTextConsent &consent)
{
    return run<SmtpClient>(account, [&](SmtpClient &client) {
        client.setClearTextConsent(consent);
        client.connectToServer(account);
        client.login();
    });
}

ConnectionTest::Result ConnectionTest::pop3(const Pop3Client::Account &account,
                                            const Pop3Client::ClearTextConsent &consent)
{
    return run<Pop3Client>(account, [&](Pop3Client &client) {
        client.setClearTextConsent(consent);
        client.connectToServer(account);
    });
}

QString ConnectionTest::report(const QString &protocol, const QString &host, quint16 port,
                               const Result &result)
{
    QStringList lines{
        QStringLiteral("Prueba de conexión %1 con %2:%3").arg(protocol, host).arg(port)};
    lines << result.dialogue;
    lines << QStringLiteral("Resultado: ") + result.verdict;
    return lines.join(QLatin1Char('\n'));
}
