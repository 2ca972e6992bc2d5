/*
 * Plays a list of input actions as XTest events and reads the pointer position. The list version
 * of run checks for XTest once, then passes each action to the single version, which turns it into
 * one or more calls of fake. Every fake event waits for the server's verdict, so a refusal stops
 * the list at that point.
 */
#include "platform/x11/XcbSyntheticInput.h"

#include "platform/x11/XcbKeys.h"
#include "platform/x11/XcbSession.h"

#include <QThread>

#include <xcb/xtest.h>

namespace {
constexpr uint8_t leftButton = 1;
constexpr uint8_t rightButton = 3;
} // namespace

// For a motion event, detail 0 means that point is absolute on the root window. Button and key
// events take place where the pointer and focus are, so their callers leave point at its default.
bool XcbSyntheticInput::fake(uint8_t type, uint8_t detail, QPoint point)
{
    return m_session.succeeded(
        xcb_test_fake_input_checked(m_session.connection(), type, detail, XCB_CURRENT_TIME,
                                    m_session.root(), int16_t(point.x()), int16_t(point.y()), 0));
}

bool XcbSyntheticInput::run(const InputAction &action)
{
    switch (action.kind) {
    case InputAction::Kind::MoveTo:
        return fake(XCB_MOTION_NOTIFY, 0, action.point);
    case InputAction::Kind::LeftClick:
        return fake(XCB_BUTTON_PRESS, leftButton) && fake(XCB_BUTTON_RELEASE, leftButton);
    case InputAction::Kind::RightClick:
        return fake(XCB_BUTTON_PRESS, rightButton) && fake(XCB_BUTTON_RELEASE, rightButton);
    case InputAction::Kind::KeyTap: {
        // The character becomes a keysym and then a keycode of the current keyboard; when no
        // keycode is found, the action fails without sending anything.
        const std::optional<xcb_keycode_t> keycode =
            XcbKeys::keycodeOf(m_session.connection(), XcbKeys::keysymOfCharacter(action.key));
        return keycode && fake(XCB_KEY_PRESS, *keycode) && fake(XCB_KEY_RELEASE, *keycode);
    }
    case InputAction::Kind::Pause:
        // The pause blocks the calling thread. Zero or a negative time counts as done without
        // sleeping.
        if (action.milliseconds > 0)
            QThread::msleep(ulong(action.milliseconds));
        return true;
    }
    return false;
}

bool XcbSyntheticInput::run(const QList<InputAction> &actions)
{
    if (!m_session.hasXTest())
        return false;
    for (const InputAction &action : actions) {
        // Actions already played are not taken back, and those after the failed one are not tried.
        if (!run(action))
            return false;
    }
    return true;
}

std::optional<QPoint> XcbSyntheticInput::cursorPosition() const
{
    auto pointer = xcbReply(m_session.connection(), xcb_query_pointer_reply,
                            xcb_query_pointer(m_session.connection(), m_session.root()));
    // With the pointer on another screen, the coordinates would belong to that screen's root.
    if (!pointer || !pointer->same_screen)
        return std::nullopt;
    return QPoint(pointer->root_x, pointer->root_y);
}
