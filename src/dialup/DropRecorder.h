#pragma once

#include "dialup/DropHistory.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <functional>

class QDBusMessage;

// Writes every drop of the connection and every redial into the history, with the reason
// NetworkManager gave when a connection went down.
class DropRecorder : public QObject
{
    Q_OBJECT
public:
    /// Listens on `bus` for NetworkManager's reasons.
    DropRecorder(const QDBusConnection &bus, DropHistory history, QObject *parent = nullptr);

    const DropHistory &history() const { return m_history; }

    /// Connections are up again (`profiles`, their names): a drop under way ends.
    void online(const QStringList &profiles);
    /// The last connection went: a drop of the profiles that were up begins.
    void offline();
    void redialStarted(const QString &profile);
    /// The redial under way ended with `outcome` (what the dial reported last).
    void redialEnded(const QString &outcome);

signals:
    /// The history could not be written: why, in the user's words.
    void failed(const QString &text);

private slots:
    void activeStateChanged(const QDBusMessage &message);

private:
    /// Runs `write`, a change of the history; says why when it fails.
    void change(const std::function<bool()> &write);

    DropHistory m_history;
    QStringList m_up;
    QString m_reason; // the last reason NetworkManager gave for a connection going down
    bool m_redialling = false;
};
