/*
 * Gives mail tests their servers: one type reads the ports, password and paths of running servers
 * from an INI file, the other starts servers through a Python script and stops them when it is
 * destroyed. Mailboxes are filled and counted directly in the Maildir folders on disk, so a test
 * can prepare or check them without going through POP3.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

// The private servers the mail_servers fixture started (tests/mail/mail_servers.py).
struct MailServers
{
    // Without an argument the INI path comes from the environment; if that is not set, ports read
    // as 0 and texts as empty.
    MailServers(const QString &path = qEnvironmentVariable("KVX_MAIL_SERVERS"))
        : settings(path, QSettings::IniFormat)
    {}

    int port(const char *name) const
    {
        return settings.value(QStringLiteral("servers/") + QLatin1String(name)).toInt();
    }
    QString value(const char *name) const
    {
        return settings.value(QStringLiteral("servers/") + QLatin1String(name)).toString();
    }
    QString password() const { return value("password"); }
    QString maildir(const QString &user) const
    {
        return value("mail") + QLatin1Char('/') + user + QStringLiteral("/Maildir");
    }

    /// Empties the user's mailbox and fills it with `messages` (CRLF text, sizes as POP3 counts).
    void fill(const QString &user, const QList<QByteArray> &messages) const
    {
        const QString root = maildir(user);
        for (const char *sub : {"new", "cur"}) {
            QDir folder(root + QLatin1Char('/') + QLatin1String(sub));
            for (const QString &name : folder.entryList(QDir::Files))
                folder.remove(name);
        }
        // The counter makes the numeric prefix grow (1700000000, 1700000001, ...) in the order of
        // `messages`, and the UUID keeps names from clashing between calls.
        int n = 0;
        for (const QByteArray &message : messages) {
            const QString name = QStringLiteral("%1.%2.test")
                                     .arg(1700000000 + n++)
                                     .arg(QUuid::createUuid().toString(QUuid::Id128));
            QFile file(root + QStringLiteral("/tmp/") + name);
            file.open(QIODevice::WriteOnly);
            file.write(message);
            file.close();
            // Renaming from tmp into new makes the message appear complete, so a server scanning
            // the mailbox cannot pick up a half-written file.
            QFile::rename(file.fileName(), root + QStringLiteral("/new/") + name);
        }
    }

    /// Number of messages in the user's Maildir.
    int stored(const QString &user) const
    {
        int count = 0;
        for (const char *sub : {"new", "cur"})
            count += QDir(maildir(user) + QLatin1Char('/') + QLatin1String(sub))
                         .entryList(QDir::Files)
                         .size();
        return count;
    }

    QSettings settings;
};

// Private servers of its own for a program outside CTest's fixture (the benchmarks).
struct OwnMailServers
{
    explicit OwnMailServers(const QString &script) : script(script)
    {
        const int code = QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                           {script, QStringLiteral("start"), dir.path()});
        started = code == 0;
    }
    ~OwnMailServers()
    {
        // Members are destroyed after this body, so the folder still exists while the script stops
        // the servers.
        QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {script, QStringLiteral("stop"), dir.path()});
    }
    QString ini() const { return dir.filePath(QStringLiteral("servers.ini")); }

    QString script;
    QTemporaryDir dir;
    bool started = false;
};
