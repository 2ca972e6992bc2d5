#include "chat/ChatNotifier.h"

#include "common/QuotedText.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString defaultAction = QStringLiteral("default");
// The suite's icon and desktop entry, as installed.
const QString icon = QStringLiteral("korvanix");
constexpr int callTimeoutMs = 5000;

// The start of a line as one line of text: its breaks read as blanks, any other control
// character and any half of a broken pair as "?", and an emoji at the cut is left out whole.
QString excerptOf(const QString &text)
{
    QString shown = text.left(2 * ChatNotifier::excerptLength);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    shown.truncate(ChatNotifier::excerptLength);
    if (shown.size() == ChatNotifier::excerptLength && shown.back().isHighSurrogate())
        shown.chop(1);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (c.isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate())
            ++i;
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            shown[i] = QLatin1Char(' ');
        else if (QuotedText::isControl(c) || c.isSurrogate())
            shown[i] = QLatin1Char('?');
    }
    return shown;
}
} // namespace

ChatNotifier::ChatNotifier(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    // The service announces clicks on other programs' notifications too, so `actionInvoked`
    // compares the id.
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
}

void ChatNotifier::notify(const QString &sender, const QString &text)
{
    // Both come from peers: bounded, and nothing in them acts on the desktop's text.
    m_next = Pending{QuotedText::excerpt(sender), excerptOf(text)};
    if (m_busy)
        return; // a flood costs one call at a time; only the latest line is shown
    if (!m_markup)
        askCapabilities();
    else
        send();
}

void ChatNotifier::askCapabilities()
{
    m_busy = true;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_busy = false;
        // An answer of another form counts as none.
        const QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError()) {
            m_next.reset(); // no service: nothing to show it on
            return;
        }
        m_markup = reply.value().contains(QStringLiteral("body-markup"));
        send();
    });
}

void ChatNotifier::send()
{
    if (!m_next)
        return;
    // The slot is emptied before the call, so whatever is in it when the reply comes is a newer
    // line.
    const Pending line = *std::exchange(m_next, std::nullopt);
    // What a peer writes is never read as markup.
    const QString body = *m_markup ? line.text.toHtmlEscaped() : line.text;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // `m_shown` asks the service to replace that notification, with 0 meaning a new one; the final
    // -1 leaves the display time to the service.
    call.setArguments({QStringLiteral("Korvanix"), m_shown, icon, line.sender, body,
                       QStringList{defaultAction, QStringLiteral("Abrir el chat")},
                       QVariantMap{{QStringLiteral("desktop-entry"), icon}}, -1});
    m_busy = true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_busy = false;
        const QDBusPendingReply<uint> reply = *w;
        // After an error the earlier id is kept, and the next line tries to replace that
        // notification.
        if (!reply.isError())
            m_shown = reply.value();
        send();
    });
}

void ChatNotifier::actionInvoked(uint id, const QString &action)
{
    // No notification has id 0, which here means that none has been shown yet.
    if (m_shown != 0 && id == m_shown && action == defaultAction)
        emit activated();
}
