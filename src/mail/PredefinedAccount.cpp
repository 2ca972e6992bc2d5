/*
 * Finds the sending account by trying one file name in two folders and taking the first file that
 * yields an account.
 */
#include "mail/PredefinedAccount.h"

#include "common/IniFile.h"

#include <QCoreApplication>

namespace {
const QString Section = QStringLiteral("Korvanix");
}

std::optional<PredefinedAccount> PredefinedAccount::installed()
{
    const QString name = QString::fromLatin1(FileName);
    // The folder of the executable comes first and so overrides /etc/korvanix. A file there
    // without a host does not end the search; the second folder is still tried.
    for (const QString &folder :
         {QCoreApplication::applicationDirPath(), QStringLiteral("/etc/korvanix")}) {
        if (auto account = fromFile(folder + QLatin1Char('/') + name))
            return account;
    }
    return std::nullopt;
}

std::optional<PredefinedAccount> PredefinedAccount::fromFile(const QString &path)
{
    const IniFile file(path);
    if (!file.exists())
        return std::nullopt;
    PredefinedAccount account{file.readString(Section, QStringLiteral("host")),
                              file.readString(Section, QStringLiteral("user")),
                              file.readString(Section, QStringLiteral("password")),
                              file.readString(Section, QStringLiteral("sender"))};
    // Only the host decides whether the account counts; an empty user, password or sender is
    // passed on.
    if (account.host.trimmed().isEmpty())
        return std::nullopt;
    return account;
}
