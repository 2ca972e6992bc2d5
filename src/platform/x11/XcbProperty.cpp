/*
 * Fetches window properties within a byte limit and turns them into raw bytes, text or lists of
 * 32-bit numbers. Both text and the list reader go through read, which makes the round trip and
 * turns away a missing property or a wrong type; they then check that the format suits them.
 */
#include "platform/x11/XcbProperty.h"

#include "platform/x11/XcbSession.h"

#include <cstring>

namespace XcbProperty {

std::optional<Value> read(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type, quint32 maxBytes)
{
    if (window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return std::nullopt;
    // The length is asked in 32-bit units; the server sends no more than that.
    const quint32 units = (maxBytes + 3) / 4;
    auto reply = xcbReply(connection, xcb_get_property_reply,
                          xcb_get_property(connection, 0, window, property, type, 0, units));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    // On a type mismatch the server still replies, naming the real type but sending no data.
    if (type != XCB_ATOM_ANY && reply->type != type)
        return std::nullopt;
    Value value;
    value.type = reply->type;
    value.format = reply->format;
    const int length = xcb_get_property_value_length(reply.get());
    // Whole units can overshoot the limit: 5 bytes are asked as 2 units, so up to 8 arrive and 5
    // are kept.
    const qsizetype kept = std::min<qsizetype>(std::max(length, 0), maxBytes);
    value.bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), kept);
    value.cut = reply->bytes_after > 0 || length > qsizetype(maxBytes);
    return value;
}

QByteArray withoutCutCharacter(QByteArray bytes)
{
    // Back over continuation bytes to the lead byte of the last sequence.
    qsizetype lead = bytes.size();
    int continuation = 0;
    // Stops after four bytes, since no valid sequence has that many continuation bytes.
    while (lead > 0 && continuation < 4 && (quint8(bytes[lead - 1]) & 0xC0) == 0x80) {
        --lead;
        ++continuation;
    }
    if (lead == 0)
        return bytes;
    const quint8 first = quint8(bytes[lead - 1]);
    // The lead byte tells how many bytes must follow. A tail of E2 82 needs 2 and has 1, so both
    // go; E2 82 AC is complete and stays.
    const int needed = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    if (needed > continuation)
        bytes.truncate(lead - 1);
    return bytes;
}

std::optional<QByteArray> text(xcb_connection_t *connection, xcb_window_t window,
                               xcb_atom_t property, xcb_atom_t type, xcb_atom_t *typeFound)
{
    std::optional<Value> value = read(connection, window, property, type, textBytes);
    if (!value || value->format != 8)
        return std::nullopt;
    if (typeFound)
        *typeFound = value->type;
    return value->cut ? withoutCutCharacter(value->bytes) : value->bytes;
}

QList<quint32> values(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                      xcb_atom_t type, quint32 maxBytes)
{
    const std::optional<Value> value = read(connection, window, property, type, maxBytes);
    return value ? values(*value) : QList<quint32>();
}

QList<quint32> values(const Value &value)
{
    if (value.format != 32)
        return {};
    // The division drops a trailing group of fewer than four bytes.
    QList<quint32> list(value.bytes.size() / 4);
    if (list.isEmpty())
        return list; // an empty list has no storage to copy into
    std::memcpy(list.data(), value.bytes.constData(), size_t(list.size()) * 4);
    return list;
}

} // namespace XcbProperty
