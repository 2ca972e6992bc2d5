#pragma once

#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Reads what a service answered only when it has the type its interface gives, and never more
// than a bound of it: an answer of another type is refused before any of it is demarshalled
// (reading one type as another crashes inside libdbus or never ends).
namespace BusReply {

/// Empty when `reply` is a method return whose signature is exactly `signature`; otherwise
/// why not, in the user's words: the error's own text, or the type that came instead.
QString mismatch(const QDBusMessage &reply, const QString &signature);

/// The object paths of an "ao" value, at most `limit` of them; nullopt for any other type.
std::optional<QStringList> objectPaths(const QVariant &value, int limit);
/// The entries of an "a{sv}" value, at most `limit` of them read; nullopt for any other type.
std::optional<QVariantMap> properties(const QVariant &value, int limit);
/// The properties a PropertiesChanged signal says changed on `interface`: the standard
/// org.freedesktop.DBus.Properties signal (sa{sv}as) for that interface, or the interface's own
/// older signal (a{sv}); at most `limit` read. nullopt for any other signal or type.
std::optional<QVariantMap> changedProperties(const QDBusMessage &message, const QString &interface,
                                             int limit);
/// The value inside a variant ("v") argument; an invalid QVariant when it is no variant.
QVariant unwrap(const QVariant &argument);

/// The value when it is an unsigned 32-bit integer, else nullopt.
std::optional<uint> toUInt(const QVariant &value);
/// The value when it is a string, else nullopt.
std::optional<QString> toString(const QVariant &value);

} // namespace BusReply
