#pragma once

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <optional>

// Every property read from another program's window goes through here: the server is asked
// for at most what is kept, so a window with a huge title costs the same as any other.
namespace XcbProperty {

/// What is kept of a text property (title, class, host name).
constexpr quint32 textBytes = 1024;
/// What is kept of a list of atoms or windows (protocols, window types, allowed actions).
constexpr quint32 listBytes = 1024;

struct Value
{
    xcb_atom_t type = XCB_ATOM_NONE;
    quint8 format = 0;
    QByteArray bytes;
    bool cut = false; ///< the property holds more than was asked for
};

/// At most `maxBytes` of `property` of type `type` (XCB_ATOM_ANY for any); nullopt when the
/// window is gone, the property is missing or of another type.
std::optional<Value> read(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type, quint32 maxBytes);

/// A text property as bytes, a cut UTF-8 sequence at its end dropped.
std::optional<QByteArray> text(xcb_connection_t *connection, xcb_window_t window,
                               xcb_atom_t property, xcb_atom_t type,
                               xcb_atom_t *typeFound = nullptr);

/// A list of 32-bit values (atoms, windows, cardinals), at most `maxBytes` of them.
QList<quint32> values(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                      xcb_atom_t type, quint32 maxBytes = listBytes);

/// The 32-bit values of a value read with format 32; empty for any other format.
QList<quint32> values(const Value &value);

/// `bytes` without an incomplete UTF-8 sequence at its end.
QByteArray withoutCutCharacter(QByteArray bytes);

} // namespace XcbProperty
