#pragma once

#include <Qt>

#include <xcb/xcb.h>

#include <optional>

// Keys and modifiers as the X keyboard has them.
namespace XcbKeys {
/// The keysym of a Qt key (letters lower-case); 0 when there is none.
xcb_keysym_t keysymOf(Qt::Key key);
/// The keysym that types `character` (Latin-1 keysyms equal their code); 0 for none.
xcb_keysym_t keysymOfCharacter(char32_t character);
/// The first keycode carrying `keysym` in the current keyboard mapping.
std::optional<xcb_keycode_t> keycodeOf(xcb_connection_t *connection, xcb_keysym_t keysym);
/// The X modifier mask of Qt's Shift, Control, Alt and Meta.
uint16_t modifierMask(Qt::KeyboardModifiers modifiers);
/// The modifier mask NumLock is mapped to; 0 when it is not mapped.
uint16_t numLockMask(xcb_connection_t *connection);
} // namespace XcbKeys
