/*
 * Values that arrive over D-Bus are checked against an expected type here and then turned into
 * plain Qt values. mismatch() compares the signature of a whole reply, while the other functions
 * read single arguments. Arrays and maps go through container(), which hands out a QDBusArgument
 * once its signature matches; changedProperties() picks the right argument of a signal and leaves
 * the reading to properties(). A wrong type gives nullopt, or an invalid QVariant from unwrap(),
 * so a caller can tell it from an empty list or map.
 */
#include "platform/dbus/BusReply.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusVariant>

namespace BusReply {

namespace {

std::optional<QDBusArgument> container(const QVariant &value, QLatin1StringView signature)
{
    // QtDBus leaves types such as "ao" and "a{sv}" marshalled inside a QDBusArgument, so another
    // metatype means the value is something else.
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != signature)
        return std::nullopt;
    return argument;
}

} // namespace

QString mismatch(const QDBusMessage &reply, const QString &signature)
{
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString text = reply.errorMessage();
        return text.isEmpty() ? reply.errorName() : text;
    }
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("no hay respuesta");
    if (reply.signature() != signature)
        return QStringLiteral("respuesta de tipo «%1» en lugar de «%2»")
            .arg(reply.signature(), signature);
    return {};
}

std::optional<QStringList> objectPaths(const QVariant &value, int limit)
{
    const auto array = container(value, QLatin1StringView("ao"));
    if (!array)
        return std::nullopt;
    QStringList paths;
    array->beginArray();
    while (!array->atEnd() && paths.size() < limit) {
        QDBusObjectPath path;
        *array >> path;
        paths << path.path();
    }
    // Leaving the array early is safe: its parent already stands past it.
    array->endArray();
    return paths;
}

std::optional<QVariantMap> changedProperties(const QDBusMessage &message, const QString &interface,
                                             int limit)
{
    const QVariantList args = message.arguments();
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
        // The signature test comes first and short-circuits: once it has passed, args holds three
        // values and at(0) and at(1) are in range.
        if (message.signature() != QLatin1String("sa{sv}as") || args.at(0).toString() != interface)
            return std::nullopt;
        return properties(args.at(1), limit);
    }
    if (message.interface() == interface && message.signature() == QLatin1String("a{sv}"))
        return properties(args.at(0), limit);
    return std::nullopt;
}

std::optional<QVariantMap> properties(const QVariant &value, int limit)
{
    const auto map = container(value, QLatin1StringView("a{sv}"));
    if (!map)
        return std::nullopt;
    QVariantMap entries;
    map->beginMap();
    // Entries read are counted rather than entries.size(), so repeated keys, which overwrite each
    // other in the map, still use up the limit.
    for (int read = 0; !map->atEnd() && read < limit; ++read) {
        QString key;
        QDBusVariant entry;
        map->beginMapEntry();
        *map >> key >> entry;
        map->endMapEntry();
        entries.insert(key, entry.variant());
    }
    map->endMap();
    return entries;
}

QVariant unwrap(const QVariant &argument)
{
    if (argument.metaType() != QMetaType::fromType<QDBusVariant>())
        return {};
    return argument.value<QDBusVariant>().variant();
}

std::optional<uint> toUInt(const QVariant &value)
{
    // The exact metatype is required because QVariant::toUInt() would also convert, for example,
    // the string "7".
    if (value.metaType() != QMetaType::fromType<uint>())
        return std::nullopt;
    return value.toUInt();
}

std::optional<QString> toString(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

} // namespace BusReply
