/*
 * Hot keys are bound as one set in a portal session, and the portal's Activated signals are turned
 * into activated() with the caller's id. registerHotKey() reuses a key that the session already
 * holds, or has bind() close the session and open another for the enlarged set. m_bound and
 * m_triggers describe the open session, while m_active says which ids may fire. Binding blocks in
 * a nested event loop, so m_binding and m_pending deal with calls that come in meanwhile.
 */
#include "platform/portal/PortalGlobalHotKeys.h"

#include "common/QuotedText.h"
#include "platform/portal/PortalRequest.h"
#include "platform/portal/PortalShortcuts.h"

#include <QDBusMessage>
#include <QKeySequence>

namespace {
const QString interfaceName = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// This id links both directions: bind() sends "tecla-7" for id 7, and activatedByPortal() finds
// the key again by building the same text.
QString shortcutId(int id)
{
    return QStringLiteral("tecla-%1").arg(id);
}
} // namespace

PortalGlobalHotKeys::PortalGlobalHotKeys(const QDBusConnection &bus, QObject *parent,
                                         int limitMilliseconds)
    : GlobalHotKeys(parent), m_bus(bus), m_limit(limitMilliseconds)
{
    PortalShortcuts::registerTypes();
    // Every client of the portal hears every activation: ours carry our session's handle.
    m_bus.connect(PortalRequest::service(), PortalRequest::path(), interfaceName,
                  QStringLiteral("Activated"), this, SLOT(activatedByPortal(QDBusMessage)));
}

PortalGlobalHotKeys::~PortalGlobalHotKeys()
{
    closeSession();
}

QString PortalGlobalHotKeys::portalTrigger(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    // Letters, digits and function keys are recognised by their place in Qt's consecutive key
    // codes: Key_C is Key_A + 2 and gives "c", so with Control and Shift the result is
    // "CTRL+SHIFT+c".
    QString name;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        name = QChar(QLatin1Char('a' + (key - Qt::Key_A)));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        name = QChar(QLatin1Char('0' + (key - Qt::Key_0)));
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    else
        return {};
    QStringList parts;
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    parts << name;
    return parts.join(QLatin1Char('+'));
}

bool PortalGlobalHotKeys::registerHotKey(int id, Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    const Key wanted{modifiers, key};
    // contains() is needed because value() gives a default Key for an unknown id. On a match a
    // released key comes back without a new session.
    if (m_bound.value(id) == wanted && m_bound.contains(id) && !m_session.isEmpty()) {
        m_active.insert(id, true);
        return true;
    }
    if (portalTrigger(modifiers, key).isEmpty())
        return false;
    // The wait for the desktop runs events: a window may ask again meanwhile. The same key is
    // the one being bound; another waits for its own turn and fails now.
    if (m_binding) {
        const bool same = m_pending.contains(id) && m_pending.value(id) == wanted;
        if (same)
            m_active.insert(id, true);
        return same;
    }
    // The new set is what is bound so far, released keys included, plus this one: with 1 and 2
    // bound, registering 3 binds all three. It is a copy because bind() starts with
    // closeSession(), which empties m_bound.
    QHash<int, Key> keys = m_bound;
    keys.insert(id, wanted);
    m_binding = true;
    m_pending = keys;
    const bool bound = bind(keys);
    m_binding = false;
    m_pending.clear();
    if (!bound) {
        m_active.remove(id);
        return false;
    }
    m_active.insert(id, true);
    return true;
}

void PortalGlobalHotKeys::unregisterHotKey(int id)
{
    m_active.remove(id);
}

bool PortalGlobalHotKeys::bind(const QHash<int, Key> &keys)
{
    closeSession();
    // session_handle_token is for the session; PortalRequest::call() adds a separate handle_token
    // for the request.
    const PortalRequest::Answer created = PortalRequest::call(
        m_bus, interfaceName, QStringLiteral("CreateSession"), {},
        {{QStringLiteral("session_handle_token"), PortalRequest::newToken()}}, m_limit);
    const QVariant handle = created.results.value(QStringLiteral("session_handle"));
    if (created.outcome != PortalRequest::Answer::Outcome::Granted) {
        setSessionNotice(PortalShortcuts::failure(created));
        return false;
    }
    // The frontend gives the handle as a string; an object path is taken too.
    m_session =
        handle.canConvert<QDBusObjectPath>() && handle.metaType() != QMetaType::fromType<QString>()
            ? handle.value<QDBusObjectPath>().path()
            : handle.toString();
    // A granted answer without a usable handle counts as a failure, since an empty m_session means
    // that no session is open.
    if (m_session.isEmpty()) {
        setSessionNotice(PortalShortcuts::failure(created));
        return false;
    }

    PortalShortcuts::List wanted;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        wanted.append(
            {shortcutId(it.key()),
             {{QStringLiteral("description"), description(it.key())},
              {QStringLiteral("preferred_trigger"), portalTrigger(it->modifiers, it->key)}}});
    }
    const PortalRequest::Answer bound = PortalRequest::call(
        m_bus, interfaceName, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(wanted), QString()},
        {}, m_limit);
    if (bound.outcome != PortalRequest::Answer::Outcome::Granted) {
        setSessionNotice(PortalShortcuts::failure(bound));
        closeSession();
        return false;
    }
    // The set is recorded only after the desktop has granted it, because registerHotKey() accepts
    // a key found here without asking again.
    m_bound = keys;
    m_triggers.clear();
    const PortalShortcuts::List given =
        PortalShortcuts::read(bound.results.value(QStringLiteral("shortcuts")));
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        // Answers are matched by id rather than by position, so a shortcut the desktop leaves out
        // simply has no trigger text.
        for (const PortalShortcuts::Shortcut &shortcut : given) {
            const QVariant trigger =
                shortcut.properties.value(QStringLiteral("trigger_description"));
            // Shown in the windows: a trigger is a short text, never control codes.
            if (shortcut.id == shortcutId(it.key()) && trigger.typeId() == QMetaType::QString)
                m_triggers.insert(it.key(), QuotedText::excerpt(trigger.toString()));
        }
    }
    setSessionNotice({});
    return true;
}

void PortalGlobalHotKeys::closeSession()
{
    if (m_session.isEmpty())
        return;
    m_bus.send(QDBusMessage::createMethodCall(PortalRequest::service(), m_session,
                                              QStringLiteral("org.freedesktop.portal.Session"),
                                              QStringLiteral("Close")));
    // m_active is left alone: registrations have to outlast the session when bind() replaces it
    // with another.
    m_session.clear();
    m_bound.clear();
    m_triggers.clear();
}

void PortalGlobalHotKeys::activatedByPortal(const QDBusMessage &message)
{
    // (o session_handle, s shortcut_id, t timestamp, a{sv} options)
    if (message.signature() != QLatin1String("osta{sv}") || m_session.isEmpty())
        return;
    const QVariantList arguments = message.arguments();
    if (arguments.at(0).value<QDBusObjectPath>().path() != m_session)
        return;
    const QString shortcut = arguments.at(1).toString();
    // Searching m_active rather than m_bound is what silences a released key that the session
    // still holds.
    for (auto it = m_active.cbegin(); it != m_active.cend(); ++it) {
        if (shortcutId(it.key()) == shortcut) {
            // Returning right after the emit matters: a slot may register or release keys, which
            // changes m_active under the iterator.
            emit activated(it.key());
            return;
        }
    }
}
