#pragma once

#include <QString>
#include <QStringList>

class IniFile;
class SecretStore;

// The keys of "Postil_smtp" and "Postil_pop3" below the "recuerda" flag, in the order they are
// written; the passwords in their protected form.
namespace MailSettings {

QString smtpSection();

struct Smtp
{
    QString host;
    QString user;
    QString port = QStringLiteral("25");
    QString password;
    bool predefined = false;
    QString senderName;
    QString sender;
};

struct Pop3
{
    QString host;
    QString port;
    QString user;
    QString password;
};

struct Stored
{
    Smtp smtp;
    Pop3 pop3;
    /// Keys whose protected password could not be read (another user's key, a damaged value).
    QStringList unreadable;
};

Stored read(const IniFile &ini, const SecretStore &secrets);
/// Writes every key; the server keys of "Postil_smtp" only when `withServer` (a custom server
/// is chosen), so the predefined account never reaches the file.
void write(IniFile &ini, const SecretStore &secrets, const Smtp &smtp, bool withServer,
           const Pop3 &pop3);

/// Whether the user agreed to send the password unencrypted to host:port
/// (section "Postil_sincifrar", key host:port).
bool clearTextAllowed(const IniFile &ini, const QString &host, quint16 port);
void allowClearText(IniFile &ini, const QString &host, quint16 port);

} // namespace MailSettings
