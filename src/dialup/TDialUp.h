#pragma once

#include "dialup/NetworkManagerBus.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class ActivationWatch;
class LineWatch;
class QDBusPendingCallWatcher;
class QEventLoop;

// The dial-up component over NetworkManager: entries are connection profiles, dialling
// activates one, active connections are NetworkManager's active connections (loopback left out).
// Every event is emitted on the thread that owns the object (the user-interface thread).
class TDialUp : public QObject
{
    Q_OBJECT
public:
    enum DialMode { dmAsync, dmSync };
    Q_ENUM(DialMode)

    /// Talks to NetworkManager on `bus` (the system bus in the suite, a private bus in tests).
    explicit TDialUp(const QDBusConnection &bus, QObject *parent = nullptr);
    ~TDialUp() override;

    DialMode dialMode() const { return m_dialMode; }
    void setDialMode(DialMode mode) { m_dialMode = mode; }
    /// Name (connection.id) of the profile the next dial activates.
    QString entry() const { return m_entry; }
    void setEntry(const QString &name) { m_entry = name; }
    /// The names the last getEntries() found.
    QStringList entries() const { return m_entries; }
    /// True when the profile named `entry` says it is metered (as the last getEntries() read).
    bool isMeteredEntry(const QString &entry) const { return m_meteredEntries.contains(entry); }
    /// True when the connection `handle` of the last listing runs on a metered device.
    bool isMeteredConnection(const QString &handle) const
    {
        return m_meteredConnections.contains(handle);
    }
    /// True when this suite asked to hang up `handle` lately (any copy of the component in this
    /// program): a drop of it was meant, not suffered.
    static bool hungUpHere(const QString &handle);

    /// Replaces entries() with the profiles in NetworkManager's order (at most 100), then emits
    /// entryGet() for each and entriesListed(). Without NetworkManager, or when its answer
    /// cannot be read, the list is empty and entriesFailed() says why. Returns at once.
    void getEntries();
    /// Hangs up what this component dialled before, then activates entry(). dmAsync returns at
    /// once and reports through asyncEvent(); dmSync returns when the dial has ended. Ignored
    /// while a synchronous dial of this component is still waiting.
    void dial();
    /// Lists the active connections: activeConnection() for each (at most 100), then
    /// activeConnectionsListed(true); only activeConnectionsListed(false) when the listing
    /// failed. Returns at once; a listing still running is replaced.
    void getActiveConnections();
    /// True while a getActiveConnections() waits for NetworkManager.
    bool isListing() const { return m_listing != nullptr; }
    /// Ends the active connection `handle` (from activeConnection()); failures are ignored.
    void hangUp(const QString &handle);
    /// Lists the active connections and hangs up every one of them.
    void hangUpAll();

    /// True while a synchronous dial waits for its end.
    bool isDialling() const { return m_syncLoop != nullptr; }

signals:
    void entryGet(const QString &name);
    void entriesListed();
    /// The entries could not be read: NetworkManager's error code and text.
    void entriesFailed(int code, const QString &text);
    void dialing();
    /// Synchronous dial succeeded.
    void connected();
    /// Synchronous dial failed; the half-made connection was hung up. Also: the line a dial of
    /// this component brought up went down (NetworkManager's reason, or code 0 and
    /// "Desconectado :(").
    void notConnected(int code, const QString &text);
    /// The entry's profile could not be read ("GetEntryDialParams failed"), or an asynchronous
    /// dial could not start.
    void error(int code, const QString &text);
    /// One state change of an asynchronous dial: the state's number, NetworkManager's reason
    /// code (0 when none) and the state text, or the reason's text when there is a code.
    void asyncEvent(int state, int errorCode, const QString &text);
    /// One listed connection: its handle, status (dial state number), status text, entry
    /// name, device type and device name.
    void activeConnection(const QString &handle, int status, const QString &statusText,
                          const QString &entryName, const QString &deviceType,
                          const QString &deviceName);
    /// The end of a getActiveConnections(); false when the listing failed.
    void activeConnectionsListed(bool listed);

private:
    struct SyncResult
    {
        bool connected = false;
        bool entryFailed = false; // the profile could not be read: an error(), not a dial
        int code = 0;
        QString text;
    };

    void hangUpPrevious();
    void profileFound(const NetworkManagerBus::Result<QString> &profile, DialMode mode);
    void activationStarted(QDBusPendingCallWatcher *call, DialMode mode);
    void watchLine();
    void waitForSyncEnd();
    void endSync(const SyncResult &result);

    NetworkManagerBus m_bus;
    DialMode m_dialMode = dmAsync;
    QString m_entry;
    QStringList m_entries;
    QStringList m_meteredEntries;
    QStringList m_meteredConnections;
    QString m_dialled;
    QPointer<ActivationWatch> m_watch;
    QPointer<LineWatch> m_line;
    QPointer<QDBusPendingCallWatcher> m_pending;
    // Each asynchronous step answers to a context of its own; a newer step replaces it, and an
    // answer whose context is no longer the current one is dropped.
    QPointer<QObject> m_lookup;
    QPointer<QObject> m_entriesListing;
    QPointer<QObject> m_listing;
    QEventLoop *m_syncLoop = nullptr;
    SyncResult m_syncResult;
};
