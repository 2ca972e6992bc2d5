#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

// Desktop notifications of lines that arrive while the chat window is not in front, through the
// session's notification service; a click on one asks for the window. Without a service nothing
// is shown and nothing is said: the log has every line anyway.
class ChatNotifier : public QObject
{
    Q_OBJECT

public:
    /// Characters of a line that a notification shows.
    static constexpr int excerptLength = 80;

    explicit ChatNotifier(QDBusConnection bus, QObject *parent = nullptr);

    /// Shows `sender` (its first 40 characters) and the start of `text`, in place of the
    /// notification shown before; both as one line, cut between characters, with control
    /// characters replaced.
    void notify(const QString &sender, const QString &text);

signals:
    /// The user clicked the notification.
    void activated();

private slots:
    void actionInvoked(uint id, const QString &action);

private:
    struct Pending
    {
        QString sender;
        QString text;
    };
    void askCapabilities();
    void send();

    QDBusConnection m_bus;
    std::optional<bool> m_markup; // the service reads the body as markup
    bool m_busy = false;          // a call is under way; what arrives meanwhile waits in m_next
    std::optional<Pending> m_next;
    uint m_shown = 0; // the service's id of the notification on screen
};
