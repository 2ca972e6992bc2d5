#pragma once

#include "DBusMockBus.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantList>

// A bus of the test's own with python3-dbusmock's logind on it, standing in for the system
// bus. DBUS_SYSTEM_BUS_ADDRESS is pointed at it, so even a stray use of the system bus lands
// here; the two processes are ended by their PIDs.
class PrivateSystemBus
{
public:
    using Call = DBusMockBus::Call;

    /// Starts the bus and the mock; an empty answer means it is ready, else why not.
    QString start();
    /// Ends the test program unless the system-bus variable names this private bus, so that
    /// nothing can reach the machine's own logind. Call before anything may send a request.
    void requirePrivate() const;

    /// The connection the code under test receives.
    QDBusConnection connection() const;

    /// The mock's record of calls to logind's manager, oldest first.
    QList<Call> calls() const;
    /// The requests made so far, oldest first, without the Can* questions; with `queries`,
    /// ListInhibitors too.
    QStringList methods(bool queries = false) const;
    void clearCalls() const;
    /// Adds or replaces a manager method: in- and out-signature and dbusmock's python code.
    QString addMethod(const QString &name, const QString &in, const QString &out = {},
                      const QString &code = {}) const;

    /// logind's PrepareForSleep(start), sent by the mock, which owns logind's name.
    void emitPrepareForSleep(bool start) const;

private:
    QDBusMessage mockCall(const QString &method, const QVariantList &arguments = {}) const;

    DBusMockBus m_bus{QStringLiteral("kvx-private-system-bus")};
};
