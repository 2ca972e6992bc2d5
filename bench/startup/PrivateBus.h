#pragma once

#include <QProcess>
#include <QString>

// A D-Bus session bus of the bench's own. Without one, every program's first use of the bus
// would start a bus of its own through the X display (autolaunch), a cost only the first
// program on a display pays. Stopped by its PID when the object goes.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    /// The bus address, or empty when the bus could not start; error() then says why.
    QString address() const { return m_address; }
    QString error() const { return m_error; }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};
