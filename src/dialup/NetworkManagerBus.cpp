/*
 * Talks to NetworkManager over D-Bus with asynchronous calls, and turns the replies into profiles,
 * active connections or a Failure. The reading methods go through call(), check the reply's
 * signature and hand the result to a `done` callback. Lists take two stages: one call fetches the
 * object paths, then an OrderedScan reads the objects several at a time while keeping the paths'
 * order. The callbacks hang on a `context` object, and deleting it cancels what is still awaited.
 * Lambdas that make further calls hold a copy of the bus object, so the original may go away
 * meanwhile.
 */
#include "dialup/NetworkManagerBus.h"

#include "platform/dbus/BusReply.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QPointer>

#include <map>
#include <memory>

namespace {
const QString ManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString SettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString SettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString ProfileInterface =
    QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString Loopback = QStringLiteral("loopback");
const QString NoObject = QStringLiteral("/");

using Failure = NetworkManagerBus::Failure;

// Gives a reply of the wrong shape the same Failure type as a bus error, so callers handle both
// alike. Its code is not among those isAbsent() accepts: a service that answers oddly is still
// there.
Failure oddAnswer(const QString &method, const QString &why)
{
    return {int(QDBusError::InvalidSignature),
            QStringLiteral("NetworkManager ha dado una respuesta inesperada a %1: %2")
                .arg(method, why)};
}

// Fetches one value per path, at most Window at a time, and hands the values over in the
// paths' order until `take` wants no more; then `finished` runs once. The calls' answers are
// bound to the scan, so deleting it (with its context) drops them.
template <typename Value> class OrderedScan : public QObject
{
public:
    using Fetch = std::function<void(const QString &path, QObject *context,
                                     std::function<void(const Value &)> landed)>;
    using Take = std::function<bool(const QString &path, const Value &value)>;

    OrderedScan(QStringList paths, Fetch fetch, Take take, std::function<void()> finished,
                QObject *context)
        : QObject(context), m_paths(std::move(paths)), m_fetch(std::move(fetch)),
          m_take(std::move(take)), m_finished(std::move(finished))
    {}

    void start()
    {
        // With no paths no answer would ever arrive to trigger deliver(), so the scan has to
        // finish here. `finished` then runs before start() returns.
        if (m_paths.isEmpty())
            return finish();
        // The difference counts paths launched but not yet handed over, whether their answers are
        // still awaited or wait in m_landed. If Window were 3, paths 0, 1 and 2 would start here
        // and path 3 only after path 0 had been taken.
        while (m_next < m_paths.size() && m_next - m_taken < NetworkManagerBus::Window)
            launch();
    }

private:
    void launch()
    {
        const int index = m_next++;
        // The scan itself is the context of the fetch, so answers still outstanding when it is
        // deleted do not reach a dead object.
        m_fetch(m_paths.at(index), this, [this, index](const Value &value) {
            m_landed.emplace(index, value);
            deliver();
        });
    }

    void deliver()
    {
        // Answers land in any order but leave in path order. If 2 lands first it waits in
        // m_landed; when 0 lands it is taken alone; when 1 lands, 1 and then the waiting 2 are
        // taken in the same loop.
        while (!m_done && m_landed.count(m_taken) != 0) {
            const auto found = m_landed.find(m_taken);
            // Copied out because erasing the entry would leave a reference to it dangling before
            // `take` uses it.
            const Value value = found->second;
            m_landed.erase(found);
            const QString &path = m_paths.at(m_taken++);
            // m_taken has already moved on, so equality with the size means the last path was just
            // taken. A false from `take` ends the scan early, with no further launches.
            if (!m_take(path, value) || m_taken == m_paths.size())
                return finish();
            // One value taken frees one place in the window, so one more path is launched.
            if (m_next < m_paths.size())
                launch();
        }
    }

    void finish()
    {
        // Set before the callback, so that answers landing between now and the deletion are stored
        // but not delivered, and `finished` does not run again. The deletion is deferred because
        // this usually runs inside a callback of one of the scan's own calls.
        m_done = true;
        m_finished();
        deleteLater();
    }

    QStringList m_paths;
    Fetch m_fetch;
    Take m_take;
    std::function<void()> m_finished;
    // Answers that arrived ahead of their turn, keyed by their index in m_paths.
    std::map<int, Value> m_landed;
    // Index of the next path to launch; m_taken is the index of the next one to hand over and does
    // not pass it.
    int m_next = 0;
    int m_taken = 0;
    bool m_done = false;
};

} // namespace

NetworkManagerBus::NetworkManagerBus(const QDBusConnection &bus) : m_bus(bus)
{}

NetworkManagerBus::Failure NetworkManagerBus::failure(const QDBusError &error)
{
    // Some errors come without a message; the error's name then stands in, so the user still sees
    // some text.
    return {int(error.type()), error.message().isEmpty() ? error.name() : error.message()};
}

bool NetworkManagerBus::isAbsent(const Failure &failure)
{
    // These codes mean that no service answered: it is not running, the bus is gone or the wait
    // ran out. Other errors count as an answer from a NetworkManager that is present.
    switch (failure.code) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::NoNetwork:
        return true;
    default:
        return false;
    }
}

void NetworkManagerBus::call(const QString &path, const QString &interface, const QString &method,
                             const QVariantList &arguments, QObject *context,
                             std::function<void(const QDBusMessage &)> done) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, path, interface, method);
    message.setArguments(arguments);
    // The watcher is a child of `context`, so deleting the context destroys it and `done` does not
    // run. A null context would leave nothing to connect to, and the reply would go unheard.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, CallTimeout), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, done = std::move(done)] {
                         // Deferred, because this runs inside the watcher's own signal and its
                         // reply is still read on the next line.
                         watcher->deleteLater();
                         done(watcher->reply());
                     });
}

void NetworkManagerBus::properties(const QString &path, const QString &interface, QObject *context,
                                   Done<QVariantMap> done) const
{
    call(path, PropertiesInterface, QStringLiteral("GetAll"), {interface}, context,
         [done = std::move(done)](const QDBusMessage &reply) {
             if (reply.type() == QDBusMessage::ErrorMessage)
                 return done(failure(QDBusError(reply)));
             // An empty string means the signature fits. The check comes first because
             // constFirst() needs a reply that has an argument.
             const QString odd = BusReply::mismatch(reply, QStringLiteral("a{sv}"));
             if (!odd.isEmpty())
                 return done(oddAnswer(QStringLiteral("GetAll"), odd));
             if (const auto map =
                     BusReply::properties(reply.arguments().constFirst(), PropertyLimit))
                 return done(*map);
             done(oddAnswer(QStringLiteral("GetAll"), QStringLiteral("ilegible")));
         });
}

void NetworkManagerBus::profilePaths(QObject *context, Done<QStringList> done) const
{
    call(SettingsPath, SettingsInterface, QStringLiteral("ListConnections"), {}, context,
         [done = std::move(done)](const QDBusMessage &reply) {
             if (reply.type() == QDBusMessage::ErrorMessage)
                 return done(failure(QDBusError(reply)));
             const QString odd = BusReply::mismatch(reply, QStringLiteral("ao"));
             if (!odd.isEmpty())
                 return done(oddAnswer(QStringLiteral("ListConnections"), odd));
             done(*BusReply::objectPaths(reply.arguments().constFirst(), PathLimit));
         });
}

// Only the "connection" group is read; the others are stepped over without being decoded.
void NetworkManagerBus::profileName(const QString &path, QObject *context, Done<Name> done) const
{
    call(path, ProfileInterface, QStringLiteral("GetSettings"), {}, context,
         [done = std::move(done)](const QDBusMessage &reply) {
             const QString method = QStringLiteral("GetSettings");
             if (reply.type() == QDBusMessage::ErrorMessage)
                 return done(failure(QDBusError(reply)));
             const QString odd = BusReply::mismatch(reply, QStringLiteral("a{sa{sv}}"));
             if (!odd.isEmpty())
                 return done(oddAnswer(method, odd));
             // The outer map is walked by hand: each entry is a group name followed by that
             // group's settings. asVariant() takes the settings as one undecoded value, which
             // keeps the reading position right whether or not the group is wanted.
             const auto groups = reply.arguments().constFirst().value<QDBusArgument>();
             std::optional<QVariantMap> connection;
             groups.beginMap();
             // Stops as soon as the "connection" group has been read, and in any case after
             // PropertyLimit groups, so a huge reply cannot keep the loop busy.
             for (int read = 0; !groups.atEnd() && read < PropertyLimit && !connection; ++read) {
                 QString group;
                 groups.beginMapEntry();
                 groups >> group;
                 const QVariant settings = groups.asVariant();
                 groups.endMapEntry();
                 if (group == QLatin1String("connection"))
                     connection = BusReply::properties(settings, PropertyLimit);
             }
             groups.endMap();
             if (!connection)
                 return done(oddAnswer(method, QStringLiteral("sin grupo «connection»")));
             const auto id = BusReply::toString(connection->value(QStringLiteral("id")));
             const auto type = BusReply::toString(connection->value(QStringLiteral("type")));
             if (!id || !type)
                 return done(oddAnswer(method, QStringLiteral("sin nombre ni tipo")));
             // connection.metered is a ternary (i): 1 yes, 0 no, -1 left to NetworkManager.
             const QVariant metered = connection->value(QStringLiteral("metered"));
             // The type is checked as well as the value, so a missing setting or one of another
             // type counts as not metered, just as 0 and -1 do.
             done(Name{*id, *type,
                       metered.metaType().id() == QMetaType::Int && metered.toInt() == 1});
         });
}

void NetworkManagerBus::profiles(QObject *context, Done<QList<Profile>> done) const
{
    // The answers arrive after this method has returned, so the lambdas keep a copy instead of
    // `this`.
    const NetworkManagerBus bus = *this;
    // Shared between the lambda that fills the list and the one that delivers it, both of which
    // outlive this call.
    auto found = std::make_shared<QList<Profile>>();
    profilePaths(context, [bus, context, found, done](const Result<QStringList> &paths) {
        if (const auto *failed = std::get_if<Failure>(&paths))
            return done(*failed);
        // Owned by `context` until it deletes itself in finish(), so nobody else frees it.
        auto *scan = new OrderedScan<Result<Name>>(
            std::get<QStringList>(paths),
            [bus](const QString &path, QObject *scanContext, auto landed) {
                bus.profileName(path, scanContext, landed);
            },
            [found](const QString &path, const Result<Name> &name) {
                // A profile that cannot be read is no entry.
                if (const auto *read = std::get_if<Name>(&name);
                    read && !read->id.isEmpty() && read->type != Loopback)
                    found->append({path, read->id, read->metered});
                // Counts the profiles kept, not the paths read: unreadable, unnamed and loopback
                // ones use up none of ListLimit.
                return found->size() < ListLimit;
            },
            [found, done] { done(*found); }, context);
        scan->start();
    });
}

// Looks up a profile's object path by its name. Names are read in list order, so when two profiles
// share a name the first one listed wins.
void NetworkManagerBus::profilePath(const QString &id, QObject *context, Done<QString> done) const
{
    const NetworkManagerBus bus = *this;
    profilePaths(context, [bus, id, context, done](const Result<QStringList> &paths) {
        if (const auto *failed = std::get_if<Failure>(&paths))
            return done(*failed);
        struct Search
        {
            QString path;
            // The answer when every profile was read and none matched. A profile that could not be
            // read replaces it with its own failure, since that one might have been the profile
            // sought.
            Failure failure{EntryNotFound, {}};
        };
        auto search = std::make_shared<Search>();
        auto *scan = new OrderedScan<Result<Name>>(
            std::get<QStringList>(paths),
            [bus](const QString &path, QObject *scanContext, auto landed) {
                bus.profileName(path, scanContext, landed);
            },
            [id, search](const QString &path, const Result<Name> &name) {
                if (const auto *failed = std::get_if<Failure>(&name)) {
                    // The search goes on after a failure. With the second of three profiles
                    // unreadable, a match on the third still gives its path; with no match, the
                    // second's failure is reported instead of EntryNotFound.
                    search->failure = *failed;
                    return true;
                }
                const Name &read = std::get<Name>(name);
                if (read.id == id && read.type != Loopback)
                    search->path = path;
                // True asks the scan for the next name, so the first match stops it.
                return search->path.isEmpty();
            },
            [search, done] {
                if (search->path.isEmpty())
                    done(search->failure);
                else
                    done(search->path);
            },
            context);
        scan->start();
    });
}

QDBusPendingCall NetworkManagerBus::activate(const QString &profilePath) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, ManagerPath, Service,
                                                          QStringLiteral("ActivateConnection"));
    // The arguments are the profile, the device and a specific object. "/" in the last two leaves
    // the choice to NetworkManager.
    message.setArguments({QVariant::fromValue(QDBusObjectPath(profilePath)),
                          QVariant::fromValue(QDBusObjectPath(NoObject)),
                          QVariant::fromValue(QDBusObjectPath(NoObject))});
    return m_bus.asyncCall(message, CallTimeout);
}

// Ends in one of three ways: a Failure, an empty optional for the loopback connection, which is
// not an error but should not be listed, or a filled Active. With a device, the answer takes a
// second call through readDevice().
void NetworkManagerBus::activeConnection(const QString &path, QObject *context,
                                         Done<std::optional<Active>> done) const
{
    const NetworkManagerBus bus = *this;
    properties(path, ActiveInterface, context,
               [bus, path, context, done](const Result<QVariantMap> &read) {
                   if (const auto *failed = std::get_if<Failure>(&read))
                       return done(*failed);
                   const QVariantMap &props = std::get<QVariantMap>(read);
                   const auto type = BusReply::toString(props.value(QStringLiteral("Type")));
                   // A type that is missing or unreadable is an empty optional, which equals no
                   // string, so such a connection is not taken for loopback.
                   if (type == Loopback)
                       return done(std::optional<Active>());
                   const auto state = BusReply::toUInt(props.value(QStringLiteral("State")));
                   const auto id = BusReply::toString(props.value(QStringLiteral("Id")));
                   const QVariant devicesValue = props.value(QStringLiteral("Devices"));
                   // A missing Devices property counts as no device, while one of the wrong type
                   // gives nullopt and fails below. The bound is 1 because just the first device
                   // is used.
                   const auto devices = devicesValue.isValid()
                                            ? BusReply::objectPaths(devicesValue, 1)
                                            : std::optional<QStringList>(QStringList());
                   if (!state || !id || !devices)
                       return done(oddAnswer(QStringLiteral("GetAll"),
                                             QStringLiteral("propiedades de tipo inesperado")));
                   Active active;
                   active.path = path;
                   active.id = *id;
                   active.state = *state;
                   // Without a device there is nothing more to ask, and the device fields keep
                   // their defaults.
                   if (devices->isEmpty())
                       return done(active);
                   active.devicePath = devices->constFirst();
                   bus.readDevice(active, context, done);
               });
}

// Completes `active` with its first device's details. A failed read is not passed on as a Failure:
// the connection exists all the same, so it is delivered without them.
void NetworkManagerBus::readDevice(Active active, QObject *context,
                                   Done<std::optional<Active>> done) const
{
    const QString devicePath = active.devicePath;
    properties(devicePath, DeviceInterface, context,
               [active, done](const Result<QVariantMap> &read) mutable {
                   // A device that cannot be read leaves its fields at "unknown".
                   if (const auto *props = std::get_if<QVariantMap>(&read)) {
                       active.deviceState =
                           BusReply::toUInt(props->value(QStringLiteral("State"))).value_or(0);
                       active.deviceType =
                           BusReply::toUInt(props->value(QStringLiteral("DeviceType"))).value_or(0);
                       active.deviceName =
                           BusReply::toString(props->value(QStringLiteral("Interface")))
                               .value_or(QString());
                       // NMMetered: 1 yes, 3 guess-yes.
                       const uint metered =
                           BusReply::toUInt(props->value(QStringLiteral("Metered"))).value_or(0);
                       // The other values, 0 unknown, 2 no and 4 guess-no, count as not metered.
                       active.metered = metered == 1 || metered == 3;
                   }
                   done(active);
               });
}

void NetworkManagerBus::activeConnections(QObject *context, Done<QList<Active>> done) const
{
    const NetworkManagerBus bus = *this;
    // Asks for this one property instead of all of the manager's. Get wraps its answer in a
    // variant, hence the "v" signature and the unwrap() before the paths are read.
    call(ManagerPath, PropertiesInterface, QStringLiteral("Get"),
         {Service, QStringLiteral("ActiveConnections")}, context,
         [bus, context, done](const QDBusMessage &reply) {
             const QString method = QStringLiteral("Get");
             if (reply.type() == QDBusMessage::ErrorMessage)
                 return done(failure(QDBusError(reply)));
             const QString odd = BusReply::mismatch(reply, QStringLiteral("v"));
             if (!odd.isEmpty())
                 return done(oddAnswer(method, odd));
             const auto paths =
                 BusReply::objectPaths(BusReply::unwrap(reply.arguments().constFirst()), PathLimit);
             if (!paths)
                 return done(oddAnswer(method, QStringLiteral("ActiveConnections no es «ao»")));
             auto found = std::make_shared<QList<Active>>();
             auto *scan = new OrderedScan<Result<std::optional<Active>>>(
                 *paths,
                 [bus](const QString &path, QObject *scanContext, auto landed) {
                     bus.activeConnection(path, scanContext, landed);
                 },
                 [found](const QString &, const Result<std::optional<Active>> &active) {
                     // A connection that vanished between the calls is simply not listed.
                     if (const auto *read = std::get_if<std::optional<Active>>(&active);
                         read && *read)
                         found->append(**read);
                     // ListLimit counts the connections kept; once it is reached, the remaining
                     // paths are not asked about.
                     return found->size() < ListLimit;
                 },
                 [found, done] { done(*found); }, context);
             scan->start();
         });
}

void NetworkManagerBus::deactivate(const QString &path) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, ManagerPath, Service,
                                                          QStringLiteral("DeactivateConnection"));
    // `path` is that of an active connection, as in Active::path, not the path of a saved profile
    // that activate() takes.
    message.setArguments({QVariant::fromValue(QDBusObjectPath(path))});
    // Failures are not reported; the answer is not awaited.
    m_bus.asyncCall(message, CallTimeout);
}
