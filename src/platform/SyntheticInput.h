#pragma once

#include "platform/SessionNotice.h"

#include <QList>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

// One step of synthetic input; a sequence of them is run in order by a SyntheticInput.
struct InputAction
{
    enum class Kind { MoveTo, LeftClick, RightClick, KeyTap, Pause };

    Kind kind = Kind::Pause;
    QPoint point;         ///< MoveTo: screen position
    char32_t key = 0;     ///< KeyTap: the character whose key is pressed and released, unmodified
    int milliseconds = 0; ///< Pause

    static InputAction moveTo(QPoint point) { return {Kind::MoveTo, point, 0, 0}; }
    static InputAction leftClick() { return {Kind::LeftClick, {}, 0, 0}; }
    static InputAction rightClick() { return {Kind::RightClick, {}, 0, 0}; }
    static InputAction keyTap(char32_t key) { return {Kind::KeyTap, {}, key, 0}; }
    static InputAction pause(int milliseconds) { return {Kind::Pause, {}, 0, milliseconds}; }
    friend bool operator==(const InputAction &, const InputAction &) = default;
};

// Where a permission the desktop granted is kept between runs of the program, so that the
// user gives it once. What is kept is a grant: it is never shown.
struct GrantStore
{
    std::function<QString()> load;
    std::function<void(const QString &)> save; ///< an empty text forgets the grant
};

// Synthetic pointer and keyboard input on the desktop, as if the user did it.
class SyntheticInput : public SessionNotice
{
public:
    virtual ~SyntheticInput() = default;

    /// Input that needs the desktop's permission keeps it there; the rest keeps nothing.
    virtual void setGrantStore(GrantStore) {}

    /// Runs `actions` in order (pauses block); false when synthetic input is unavailable or a key
    /// has no key on the keyboard (the actions before it have been run).
    virtual bool run(const QList<InputAction> &actions) = 0;
    /// The pointer's screen position; nullopt when it cannot be read.
    virtual std::optional<QPoint> cursorPosition() const = 0;
};

/// The session's synthetic input (X11 XTest, the RemoteDesktop portal; without them run()
/// fails and there is no position).
std::unique_ptr<SyntheticInput> createSyntheticInput();
/// For reading the pointer's position only, wherever an X server can tell it, XWayland's
/// beside a Wayland client included (there it is true only over X11 windows); run() fails.
std::unique_ptr<SyntheticInput> createPointerReader();
