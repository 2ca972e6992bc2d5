#pragma once

#include <QString>
#include <QVector>

// One mailbox: an optional display name and the address.
struct MailAddress
{
    QString name;
    QString address;

    bool operator==(const MailAddress &) const = default;
};

namespace AddressList {
/// Parses a header-style list: addresses separated by commas or semicolons, each optionally
/// "Display Name <address>"; groups give their members. Empty entries are skipped.
QVector<MailAddress> parse(const QString &text);
/// The first entry of such a list that is not one usable address (local part, "@", domain);
/// a null string when every entry is.
QString firstUnusable(const QString &text);
} // namespace AddressList
