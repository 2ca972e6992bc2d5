/*
 * Moves the SMTP and POP3 account settings between an INI file and the structures the program
 * works with. Passwords pass through SecretStore both ways: protect() before they are written,
 * reveal() when they are read. A password that cannot be revealed does not stop the reading; its
 * key is noted in the result and the field stays empty. A separate section remembers the servers
 * for which an unencrypted login was accepted.
 */
#include "mail/MailSettings.h"

#include "common/IniFile.h"
#include "mail/SecretStore.h"

namespace MailSettings {

namespace {
const QString Pop3Section = QStringLiteral("Postil_pop3");
const QString ClearTextSection = QStringLiteral("Postil_sincifrar");

QString serverKey(const QString &host, quint16 port)
{
    // Lower case makes one server give one key however its name was typed: "MAIL" and "mail" on
    // port 110 both give "mail:110".
    return host.toLower() + QLatin1Char(':') + QString::number(port);
}

QString password(const IniFile &ini, const SecretStore &secrets, const QString &section,
                 const QString &key, QStringList &unreadable)
{
    // An empty optional means the stored value could not be revealed. The caller then gets an
    // empty password plus an entry such as "Postil_smtp/passw", which tells this case from a
    // password that is really empty.
    const std::optional<QString> plain = secrets.reveal(ini.readString(section, key));
    if (!plain)
        unreadable << section + QLatin1Char('/') + key;
    return plain.value_or(QString());
}
} // namespace

QString smtpSection()
{
    return QStringLiteral("Postil_smtp");
}

Stored read(const IniFile &ini, const SecretStore &secrets)
{
    const QString smtp = smtpSection();
    Stored stored;
    stored.smtp.predefined = ini.readBool(smtp, QStringLiteral("datoskorvanix"), false);
    stored.smtp.host = ini.readString(smtp, QStringLiteral("host"));
    stored.smtp.user = ini.readString(smtp, QStringLiteral("user"));
    stored.smtp.port = ini.readString(smtp, QStringLiteral("puerto"), QStringLiteral("25"));
    // With the predefined account the stored password is not even tried, so a damaged one left
    // from a custom server is not reported as unreadable.
    if (!stored.smtp.predefined)
        stored.smtp.password =
            password(ini, secrets, smtp, QStringLiteral("passw"), stored.unreadable);
    stored.smtp.senderName = ini.readString(smtp, QStringLiteral("nremite"));
    stored.smtp.sender = ini.readString(smtp, QStringLiteral("remite"));
    stored.pop3.host = ini.readString(Pop3Section, QStringLiteral("host"));
    stored.pop3.port = ini.readString(Pop3Section, QStringLiteral("puerto"));
    stored.pop3.user = ini.readString(Pop3Section, QStringLiteral("user"));
    stored.pop3.password =
        password(ini, secrets, Pop3Section, QStringLiteral("pass"), stored.unreadable);
    return stored;
}

void write(IniFile &ini, const SecretStore &secrets, const Smtp &smtp, bool withServer,
           const Pop3 &pop3)
{
    const QString section = smtpSection();
    // Without `withServer` the four server keys keep whatever the file already holds; the flag,
    // the sender and the POP3 keys are written in both cases.
    if (withServer) {
        ini.writeString(section, QStringLiteral("host"), smtp.host);
        ini.writeString(section, QStringLiteral("user"), smtp.user);
        ini.writeString(section, QStringLiteral("puerto"), smtp.port);
        ini.writeString(section, QStringLiteral("passw"), secrets.protect(smtp.password));
    }
    ini.writeBool(section, QStringLiteral("datoskorvanix"), smtp.predefined);
    ini.writeString(section, QStringLiteral("nremite"), smtp.senderName);
    ini.writeString(section, QStringLiteral("remite"), smtp.sender);
    ini.writeString(Pop3Section, QStringLiteral("host"), pop3.host);
    ini.writeString(Pop3Section, QStringLiteral("puerto"), pop3.port);
    ini.writeString(Pop3Section, QStringLiteral("user"), pop3.user);
    ini.writeString(Pop3Section, QStringLiteral("pass"), secrets.protect(pop3.password));
}

bool clearTextAllowed(const IniFile &ini, const QString &host, quint16 port)
{
    // A server without an entry counts as not accepted.
    return ini.readBool(ClearTextSection, serverKey(host, port), false);
}

void allowClearText(IniFile &ini, const QString &host, quint16 port)
{
    ini.writeBool(ClearTextSection, serverKey(host, port), true);
}

} // namespace MailSettings
