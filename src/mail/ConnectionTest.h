#pragma once

#include "mail/Pop3Client.h"
#include "mail/SmtpClient.h"

#include <QString>
#include <QStringList>

// "Probar conexión": connects to a server with the window's settings, logs in and keeps the
// dialogue as it happened, every password and every encoding of one masked, ending with a
// verdict in Spanish. Nothing is sent and no message is touched.
class ConnectionTest
{
public:
    struct Result
    {
        QStringList dialogue; // "> " for what was sent, "< " for replies, "* " for notes
        QString verdict;      // "todo correcto", "el servidor no ofrece cifrado", ...
    };

    /// Connects, says EHLO (STARTTLS when offered), logs in when a user is given, then QUIT.
    static Result smtp(const SmtpClient::Account &account,
                       const SmtpClient::ClearTextConsent &consent);
    /// Connects, asks CAPA (STLS when offered), logs in with USER and PASS, then QUIT.
    static Result pop3(const Pop3Client::Account &account,
                       const Pop3Client::ClearTextConsent &consent);
    /// The text shown to the user: a heading naming the server, the dialogue, the verdict.
    static QString report(const QString &protocol, const QString &host, quint16 port,
                          const Result &result);

    static constexpr int MaxLines = 80;      // of one dialogue; the rest is counted
    static constexpr int MaxLineChars = 200; // of one line
};
