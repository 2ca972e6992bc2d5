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

    /// Keeps the token that lets the desktop restore a granted session without asking again,
    /// where the portal offers one (version 2 and later); without a store it lasts as long as
    /// this object.
    void setGrantStore(GrantStore store) override { m_store = std::move(store); }
    /// A token fit to keep and to send: printable ASCII without spaces, at most 256 characters.
    static bool isPlainToken(const QString &token);

    /// The keysym of the key that types `character` unmodified.
    static quint32 keysymOf(char32_t character);

private:
    bool start();
    /// One attempt; `refusedToken` tells whether it failed after sending a kept token.
    bool startSession(const QString &token, bool &refusedToken);
    QString keptToken() const;
    void keepToken(const QString &token);
    void close(const QString &session);
    bool notify(const QString &method, const QVariantList &arguments);
    bool send(const InputAction &action);

    QDBusConnection m_bus;
    uint m_version;
    int m_limit;
    QString m_session;
    uint m_stream = 0;
    QRect m_streamArea; ///< the monitor's place and size on the desktop
    GrantStore m_store;
    QString m_token; ///< kept here without a store
    std::unique_ptr<SyntheticInput> m_pointer;
    bool m_starting = false;
};
