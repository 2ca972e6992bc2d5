/*
 * Carries out input actions through the RemoteDesktop portal. run() first gets a session from
 * start(), then send() turns each action into blocking Notify calls on it. startSession() goes
 * through CreateSession, SelectDevices, SelectSources and Start in that order, and sets m_session
 * only when all of it has succeeded, so a non-empty m_session means that m_stream and m_streamArea
 * are valid too. A restore token passes between the grant store and the portal, so that a later
 * start can do without the dialog.
 */
#include "platform/portal/PortalSyntheticInput.h"

#include "platform/portal/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QThread>

#include <algorithm>

namespace {
const QString remoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString screenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
// Device types are bits: 1 | 2 asks for both, and an answer of 3 grants both.
constexpr uint keyboardDevice = 1;
constexpr uint pointerDevice = 2;
constexpr uint monitorSource = 1;
constexpr uint persistUntilRevoked = 2;
constexpr int leftButton = 0x110; // BTN_LEFT of the kernel's input codes
constexpr int rightButton = 0x111;
constexpr int longestToken = 256;

// The first stream of a(ua{sv}): its node and where it sits on the desktop.
bool firstStream(const QVariant &value, uint &node, QRect &area)
{
    if (!value.canConvert<QDBusArgument>())
        return false;
    const QDBusArgument streams = value.value<QDBusArgument>();
    if (streams.currentSignature() != QLatin1String("a(ua{sv})"))
        return false;
    bool found = false;
    streams.beginArray();
    while (!streams.atEnd()) {
        uint id = 0;
        QVariantMap properties;
        streams.beginStructure();
        streams >> id >> properties;
        streams.endStructure();
        // Later streams are read and ignored, since the loop ends only once the whole array has
        // been consumed.
        if (found)
            continue;
        // A property that is missing or not an (ii) reads as (0, 0). Without a position the stream
        // counts as sitting at the desktop's origin; without a size its area is empty, and
        // startSession() turns it down.
        const auto pair = [&](const QString &key) {
            const QVariant field = properties.value(key);
            int first = 0, second = 0;
            if (field.canConvert<QDBusArgument>()) {
                const QDBusArgument numbers = field.value<QDBusArgument>();
                if (numbers.currentSignature() == QLatin1String("(ii)")) {
                    numbers.beginStructure();
                    numbers >> first >> second;
                    numbers.endStructure();
                }
            }
            return QPoint(first, second);
        };
        const QPoint size = pair(QStringLiteral("size"));
        node = id;
        area = QRect(pair(QStringLiteral("position")), QSize(size.x(), size.y()));
        found = true;
    }
    streams.endArray();
    return found;
}
} // namespace

PortalSyntheticInput::PortalSyntheticInput(const QDBusConnection &bus, uint remoteDesktopVersion,
                                           int limitMilliseconds)
    : m_bus(bus), m_version(remoteDesktopVersion), m_limit(limitMilliseconds)
{}

PortalSyntheticInput::~PortalSyntheticInput()
{
    // A session that failed halfway was closed by startSession() and never reached m_session.
    if (!m_session.isEmpty())
        close(m_session);
}

quint32 PortalSyntheticInput::keysymOf(char32_t character)
{
    // Latin-1 keysyms are the characters' own codes; the rest of Unicode sits above 0x1000000.
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
        return quint32(character);
    if (character == U'\n' || character == U'\r')
        return 0xff0d; // Return
    if (character == U'\t')
        return 0xff09; // Tab
    // For example U+20AC, the euro sign, gives 0x10020AC.
    return 0x1000000 + quint32(character);
}

bool PortalSyntheticInput::isPlainToken(const QString &token)
{
    // Plain ASCII without spaces survives any store as it is, and cannot break a line of it.
    return !token.isEmpty() && token.size() <= longestToken &&
           std::all_of(token.begin(), token.end(),
                       [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

// A store that can load takes precedence over m_token. A token that fails isPlainToken() counts as
// none, so the start goes ahead without it.
QString PortalSyntheticInput::keptToken() const
{
    // What a store holds may have been edited by hand.
    const QString token = m_store.load ? m_store.load() : m_token;
    return isPlainToken(token) ? token : QString();
}

void PortalSyntheticInput::keepToken(const QString &token)
{
    // An empty token is passed on like any other: it stands for having none to restore.
    m_token = token;
    if (m_store.save)
        m_store.save(token);
}

void PortalSyntheticInput::close(const QString &session)
{
    // Sent without waiting for the answer, so neither the destructor nor a failed start is held up
    // by it.
    m_bus.send(QDBusMessage::createMethodCall(PortalRequest::service(), session,
                                              QStringLiteral("org.freedesktop.portal.Session"),
                                              QStringLiteral("Close")));
}

// Makes at most two attempts. A session already started is reused, so later runs ask the desktop
// nothing.
bool PortalSyntheticInput::start()
{
    if (!m_session.isEmpty())
        return true;
    // The wait for the desktop runs events; input asked for meanwhile waits for no second
    // dialog.
    if (m_starting)
        return false;
    m_starting = true;
    // Before version 2 the frontend refuses persistence, and the whole start with it.
    const QString token = m_version >= 2 ? keptToken() : QString();
    bool refusedToken = false;
    bool started = startSession(token, refusedToken);
    // refusedToken is set only if a token was sent. The second attempt sends none, so it cannot
    // ask for a third.
    if (!started && refusedToken) {
        // A grant the desktop no longer honours is forgotten and asked for afresh, once.
        keepToken({});
        started = startSession({}, refusedToken);
    }
    m_starting = false;
    return started;
}

// The new handle stays in the local `session` until the last check has passed. A failure at any
// step therefore leaves m_session empty, and a later run can start over.
bool PortalSyntheticInput::startSession(const QString &token, bool &refusedToken)
{
    using Outcome = PortalRequest::Answer::Outcome;
    refusedToken = false;
    QString session;
    // The common way out of each failed step: it closes the session if CreateSession has already
    // named one, decides whether the token is to blame, and leaves the notice that fits the
    // outcome.
    const auto failed = [&](const PortalRequest::Answer &answer) {
        if (!session.isEmpty())
            close(session);
        // The user's own no is not the token's fault, and a second dialog would ask again.
        refusedToken = !token.isEmpty() && answer.outcome == Outcome::Failed;
        if (answer.outcome == Outcome::Refused) {
            setSessionNotice(QStringLiteral(
                "Has rechazado en el escritorio el permiso para que Korvanix haga clics y pulse "
                "teclas. Para dárselo, vuelve a comenzar y acéptalo en el diálogo del "
                "escritorio."));
        } else {
            setSessionNotice(QStringLiteral("El portal de escritorio remoto no ha dejado hacer "
                                            "clics ni pulsar teclas (%1). Para hacerlos, entra "
                                            "en una sesión X11.")
                                 .arg(answer.error));
        }
        return false;
    };

    // m_limit applies to each of the four calls separately, so at the default of 60000 ms a single
    // attempt can take up to four minutes.
    const PortalRequest::Answer created = PortalRequest::call(
        m_bus, remoteDesktop, QStringLiteral("CreateSession"), {},
        {{QStringLiteral("session_handle_token"), PortalRequest::newToken()}}, m_limit);
    if (created.outcome != Outcome::Granted)
        return failed(created);
    session = created.results.value(QStringLiteral("session_handle")).toString();
    if (session.isEmpty())
        return failed(created);
    // The handle comes as a string, but the calls that follow take an object path; the wrapper
    // gives the argument that D-Bus type.
    const QVariant handle = QVariant::fromValue(QDBusObjectPath(session));

    // Option values are typed strictly: the portal takes these as `u` only.
    QVariantMap devices{{QStringLiteral("types"), keyboardDevice | pointerDevice}};
    if (m_version >= 2) {
        devices.insert(QStringLiteral("persist_mode"), persistUntilRevoked);
        // A first grant asks for persistence without a token, and Start then hands one back for
        // the next time.
        if (!token.isEmpty())
            devices.insert(QStringLiteral("restore_token"), token);
    }
    const PortalRequest::Answer selected = PortalRequest::call(
        m_bus, remoteDesktop, QStringLiteral("SelectDevices"), {handle}, devices, m_limit);
    if (selected.outcome != Outcome::Granted)
        return failed(selected);
    // Absolute positions are placed inside a shared monitor's stream.
    const PortalRequest::Answer sources = PortalRequest::call(
        m_bus, screenCast, QStringLiteral("SelectSources"), {handle},
        {{QStringLiteral("types"), monitorSource}, {QStringLiteral("multiple"), false}}, m_limit);
    if (sources.outcome != Outcome::Granted)
        return failed(sources);
    // Start comes after both selections because it puts them before the user; devices and sources
    // can no longer be chosen once it has run.
    const PortalRequest::Answer started = PortalRequest::call(
        m_bus, remoteDesktop, QStringLiteral("Start"), {handle, QString()}, {}, m_limit);
    if (started.outcome != Outcome::Granted)
        return failed(started);
    // The type is checked instead of converted, so a missing or odd value counts as 0, nothing
    // granted.
    const QVariant devicesGiven = started.results.value(QStringLiteral("devices"));
    const uint granted =
        devicesGiven.metaType() == QMetaType::fromType<uint>() ? devicesGiven.toUInt() : 0;
    // The desktop may grant less than was asked: an answer of 2 has the pointer but no keyboard
    // and fails here. firstStream() may already have written its two members by then, which does
    // no harm while m_session is empty.
    if (!(granted & pointerDevice) || !(granted & keyboardDevice) ||
        !firstStream(started.results.value(QStringLiteral("streams")), m_stream, m_streamArea) ||
        m_streamArea.isEmpty()) {
        PortalRequest::Answer partial;
        partial.error = QStringLiteral("sin ratón, teclado o pantalla compartida");
        return failed(partial);
    }
    if (m_version >= 2) {
        // A token is used once: the one sent is spent, and an odd one is not kept.
        const QVariant value = started.results.value(QStringLiteral("restore_token"));
        const QString next =
            value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
        const QString kept = isPlainToken(next) ? next : QString();
        // Nothing is saved when the same token comes back, or when none was sent and none came. If
        // one was sent and no usable one came back, the empty string replaces it.
        if (kept != token)
            keepToken(kept);
    }
    // From here on the destructor is responsible for closing the session.
    m_session = session;
    setSessionNotice({});
    return true;
}

// Puts the session handle and an empty options map in front of `arguments`, as the Notify methods
// expect. An error reply or no reply within 5000 ms gives false, which ends the run.
bool PortalSyntheticInput::notify(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        PortalRequest::service(), PortalRequest::path(), remoteDesktop, method);
    message.setArguments(
        QVariantList{QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap()} + arguments);
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool PortalSyntheticInput::send(const InputAction &action)
{
    // State 1 presses and 0 releases. The C++ types matter: Qt D-Bus derives the signature from
    // them, and the method takes the code as `i` and the state as `u`.
    const auto button = [this](int code) {
        return notify(QStringLiteral("NotifyPointerButton"), {code, 1u}) &&
               notify(QStringLiteral("NotifyPointerButton"), {code, 0u});
    };
    switch (action.kind) {
    case InputAction::Kind::MoveTo: {
        // Inside the stream, in its own coordinates.
        const QPoint inside = action.point - m_streamArea.topLeft();
        // With a monitor at (1920, 0) of 1920x1080, the desktop point (2000, 50) becomes (80, 50),
        // while (100, 50) gives x = -1820 and is held at 0. The clamp needs a width and height of
        // at least 1, which startSession() has made sure of. The method takes doubles, hence the
        // type.
        const double x = std::clamp(inside.x(), 0, m_streamArea.width() - 1);
        const double y = std::clamp(inside.y(), 0, m_streamArea.height() - 1);
        return notify(QStringLiteral("NotifyPointerMotionAbsolute"), {m_stream, x, y});
    }
    case InputAction::Kind::LeftClick:
        return button(leftButton);
    case InputAction::Kind::RightClick:
        return button(rightButton);
    case InputAction::Kind::KeyTap: {
        // The portal takes the keysym as a signed integer; the highest one for Unicode, 0x110FFFF,
        // fits.
        const int keysym = int(keysymOf(action.key));
        return notify(QStringLiteral("NotifyKeyboardKeysym"), {keysym, 1u}) &&
               notify(QStringLiteral("NotifyKeyboardKeysym"), {keysym, 0u});
    }
    case InputAction::Kind::Pause:
        // Blocks the calling thread; a length of zero or less counts as done.
        if (action.milliseconds > 0)
            QThread::msleep(ulong(action.milliseconds));
        return true;
    }
    return false;
}

// Stops at the first action that fails; the ones before it have already taken effect. An empty
// list still starts the session, dialog included.
bool PortalSyntheticInput::run(const QList<InputAction> &actions)
{
    if (!start())
        return false;
    for (const InputAction &action : actions) {
        if (!send(action))
            return false;
    }
    return true;
}
