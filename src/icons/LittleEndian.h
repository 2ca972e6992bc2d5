#pragma once

#include <QByteArray>
#include <QtEndian>

// Fields of the little-endian structures of icon and program files, read from a buffer the
// caller has already checked is long enough.
namespace LittleEndian {

inline quint8 u8(const QByteArray &bytes, qsizetype at)
{
    return quint8(bytes.at(at));
}

inline quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

inline quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

inline void put16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

inline void put32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

} // namespace LittleEndian
