#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

#include <xcb/xcb.h>

class XcbSession;

// The process's grabs of keys on the root window, shared by every hot-key owner so that a key
// held by one owner is refused to another, as the desktop refuses a key held by another program.
class XcbHotKeyGrabs : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    /// The grabs of the session, created on first use.
    static XcbHotKeyGrabs &of(XcbSession &session);
    ~XcbHotKeyGrabs() override;

    /// Grabs the key for (owner, id); false when it is taken or the server refused.
    bool grab(QObject *owner, int id, xcb_keycode_t keycode, uint16_t modifiers);
    /// Releases (owner, id); nothing happens when it holds no grab.
    void release(QObject *owner, int id);
    /// Releases every grab of `owner`.
    void releaseAll(QObject *owner);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

signals:
    void pressed(QObject *owner, int id);

private:
    struct Grab
    {
        QObject *owner;
        int id;
        xcb_keycode_t keycode;
        uint16_t modifiers;
    };

    explicit XcbHotKeyGrabs(XcbSession &session);
    /// Every lock combination the key must be grabbed with, so NumLock and CapsLock don't matter.
    QList<uint16_t> lockVariants() const;
    void ungrab(const Grab &grab);

    XcbSession &m_session;
    uint16_t m_numLock = 0;
    QList<Grab> m_grabs;
};
