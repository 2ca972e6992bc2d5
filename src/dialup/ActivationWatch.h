#pragma once

#include "dialup/NetworkManagerBus.h"

#include <QObject>

class QDBusMessage;

// Follows one activating connection and its device on the bus and reports each change of the
// dial-up state it stands for, until the connection is up or has failed.
class ActivationWatch : public QObject
{
    Q_OBJECT
public:
    ActivationWatch(const NetworkManagerBus &bus, const QString &activePath,
                    QObject *parent = nullptr);

    /// Subscribes to the changes, then reads and reports the state the connection is in now.
    void start();

signals:
    /// A new dial-up state, NetworkManager's reason code (0 when none) and the event's text.
    void stateChanged(int state, int errorCode, const QString &text);
    /// Emitted once, after the last stateChanged(): connected, or the failure's code and text.
    void ended(bool connected, int errorCode, const QString &text);

private slots:
    void activeStateSignal(const QDBusMessage &message);
    void activePropertiesSignal(const QDBusMessage &message);
    void deviceStateSignal(const QDBusMessage &message);

private:
    void watchDevice(const QString &devicePath);
    void report(int errorCode, const QString &errorText);
    void finish(bool connected, int errorCode, const QString &text);

    NetworkManagerBus m_bus;
    QString m_path;
    uint m_active = 0;
    uint m_device = 0;
    int m_lastState = -2;
    bool m_ended = false;
};
