/*
 * Translates Qt's keys and modifiers, and single characters, into the keysyms, keycodes and masks
 * of the X keyboard. A hot key passes through keysymOf() and then keycodeOf(), because X grabs
 * keycodes and not keysyms. No state is kept, and 0 or an empty optional means that there is no
 * translation; keycodeOf() accepts that 0, so the two calls can be chained without a check between
 * them.
 */
#include "platform/x11/XcbKeys.h"

#include "platform/x11/XcbSession.h"

#include <QChar>

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

#include <memory>

namespace {
struct KeysymsFree
{
    void operator()(xcb_key_symbols_t *symbols) const { xcb_key_symbols_free(symbols); }
};
using KeySymbols = std::unique_ptr<xcb_key_symbols_t, KeysymsFree>;

struct NamedKey
{
    Qt::Key key;
    xcb_keysym_t keysym;
};
// Keys that neither the function-key rule nor the Latin-1 rule in keysymOf() covers.
constexpr NamedKey namedKeys[] = {
    {Qt::Key_Escape, XK_Escape},
    {Qt::Key_Tab, XK_Tab},
    {Qt::Key_Backspace, XK_BackSpace},
    {Qt::Key_Return, XK_Return},
    {Qt::Key_Enter, XK_KP_Enter},
    {Qt::Key_Insert, XK_Insert},
    {Qt::Key_Delete, XK_Delete},
    {Qt::Key_Pause, XK_Pause},
    {Qt::Key_Print, XK_Print},
    {Qt::Key_Home, XK_Home},
    {Qt::Key_End, XK_End},
    {Qt::Key_Left, XK_Left},
    {Qt::Key_Up, XK_Up},
    {Qt::Key_Right, XK_Right},
    {Qt::Key_Down, XK_Down},
    {Qt::Key_PageUp, XK_Page_Up},
    {Qt::Key_PageDown, XK_Page_Down},
};
} // namespace

namespace XcbKeys {

xcb_keysym_t keysymOf(Qt::Key key)
{
    // Both ranges are consecutive, so F5 becomes XK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    // Qt's printable keys carry the upper-case Latin-1 code; X names the key by its lower case.
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis)
        return QChar(char16_t(key)).toLower().unicode();
    for (const NamedKey &named : namedKeys) {
        if (named.key == key)
            return named.keysym;
    }
    return 0;
}

xcb_keysym_t keysymOfCharacter(char32_t character)
{
    // The gap from 0x7f to 0x9f holds control characters, which get no keysym.
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
        return character;
    // Other characters use X's Unicode keysyms: U+20AC, the euro sign, becomes 0x010020AC.
    if (character > 0xff && character <= 0x10ffff)
        return 0x01000000 | character;
    return 0;
}

std::optional<xcb_keycode_t> keycodeOf(xcb_connection_t *connection, xcb_keysym_t keysym)
{
    if (keysym == 0)
        return std::nullopt;
    // A fresh table each time: the keyboard mapping may have changed since the last call.
    KeySymbols symbols(xcb_key_symbols_alloc(connection));
    if (!symbols)
        return std::nullopt;
    std::unique_ptr<xcb_keycode_t, XcbFree> codes(
        xcb_key_symbols_get_keycode(symbols.get(), keysym));
    // The list ends with XCB_NO_SYMBOL, so finding that in first place means that no key carries
    // the keysym.
    if (!codes || *codes == XCB_NO_SYMBOL)
        return std::nullopt;
    return *codes;
}

// Alt and Meta are taken to sit on Mod1 and Mod4 and are not looked up in the server's mapping.
// Other Qt modifiers, such as the keypad one, are dropped.
uint16_t modifierMask(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

uint16_t numLockMask(xcb_connection_t *connection)
{
    const std::optional<xcb_keycode_t> numLock = keycodeOf(connection, XK_Num_Lock);
    if (!numLock)
        return 0;
    auto mapping =
        xcbReply(connection, xcb_get_modifier_mapping_reply, xcb_get_modifier_mapping(connection));
    if (!mapping)
        return 0;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    // The reply is a flat table of eight rows in the order of the mask bits, with perModifier
    // keycodes in each. With four per row, a match at index 17 lies in row 4 and gives 1 << 4 =
    // 16, which is Mod2.
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            if (codes[modifier * perModifier + i] == *numLock)
                return uint16_t(1u << modifier);
        }
    }
    return 0;
}

} // namespace XcbKeys
