#pragma once

#include <QString>

#include <optional>

// The suite's own sending account, supplied with the deployment in "korvanix-postil.conf"
// beside the executable or in /etc/korvanix/ (section [Korvanix]: host, user, password,
// sender). It is never written to the user's settings.
struct PredefinedAccount
{
    QString host;
    QString user;
    QString password;
    QString sender;

    static constexpr const char *FileName = "korvanix-postil.conf";

    /// The first readable file of the two places; nullopt when there is none or it names no host.
    static std::optional<PredefinedAccount> installed();
    static std::optional<PredefinedAccount> fromFile(const QString &path);
};
