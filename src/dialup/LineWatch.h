#pragma once

#include "dialup/NetworkManagerBus.h"

#include <QObject>

class QDBusMessage;

// Follows a connection the dial-up component brought up, and tells once when it goes down:
// NetworkManager deactivates it or no longer lists it among the active connections.
class LineWatch : public QObject
{
    Q_OBJECT
public:
    LineWatch(const NetworkManagerBus &bus, const QString &activePath, QObject *parent = nullptr);

    QString path() const { return m_path; }

signals:
    /// The line went down: NetworkManager's reason code (0 when it gave none) and its text.
    void dropped(int errorCode, const QString &text);

private slots:
    void activeStateSignal(const QDBusMessage &message);
    void managerPropertiesSignal(const QDBusMessage &message);

private:
    void drop(uint reason);

    QString m_path;
    bool m_dropped = false;
};
