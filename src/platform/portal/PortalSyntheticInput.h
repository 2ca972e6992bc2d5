#pragma once

#include "platform/SyntheticInput.h"

#include <QDBusConnection>
#include <QRect>
#include <QString>

// Clicks, pointer moves and typed keys through the desktop's RemoteDesktop portal, with the
// monitor shared through ScreenCast so that positions can be absolute (the portal places them
// inside the stream). The session is asked for at the first run; the desktop shows its dialog
// then. The pointer's position cannot be read on such a desktop.
class PortalSyntheticInput : public SyntheticInput
{
public:
    /// `remoteDesktopVersion`: the frontend's version of RemoteDesktop; persistence needs 2.
    /// `limitMilliseconds`: the longest wait for each answer of the portal (a dialog included).
    PortalSyntheticInput(const QDBusConnection &bus, uint remoteDesktopVersion,
                         int limitMilliseconds = 60000);
    ~PortalSyntheticInput() override;

    bool run(const QList<InputAction> &actions) override;
    /// Where a pointer source beside the portal (XWayland's) can tell; nullopt elsewhere.
    std::optional<QPoint> cursorPosition() const override
    {
        return m_pointer ? m_pointer->cursorPosition() : std::nullopt;
    }
    void setPointerSource(std::unique_ptr<SyntheticInput> pointer)
    {
        m_pointer = std::move(pointer);
    }

    /// The token that lets the desktop restore a granted session without asking again; empty
    /// where the portal keeps none (before version 2).
    QString restoreToken() const { return m_restoreToken; }
    void setRestoreToken(const QString &token) { m_restoreToken = token; }

    /// The keysym of the key that types `character` unmodified.
    static quint32 keysymOf(char32_t character);

private:
    bool start();
    bool startSession();
    bool notify(const QString &method, const QVariantList &arguments);
    bool send(const InputAction &action);

    QDBusConnection m_bus;
    uint m_version;
    int m_limit;
    QString m_session;
    uint m_stream = 0;
    QRect m_streamArea; ///< the monitor's place and size on the desktop
    QString m_restoreToken;
    std::unique_ptr<SyntheticInput> m_pointer;
    bool m_starting = false;
};
