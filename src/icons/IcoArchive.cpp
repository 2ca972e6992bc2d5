/*
 * Reads the directory of an icon file once and keeps the entries whose image bytes lie inside the
 * file. The image bytes themselves are not read or checked here; later calls hand out the stored
 * list after charging its length to the budget.
 */
#include "icons/IcoArchive.h"

#include "icons/ByteSource.h"
#include "icons/LittleEndian.h"
#include "icons/WorkBudget.h"

namespace {

constexpr quint64 headerSize = 6;
constexpr quint64 entrySize = 16;
constexpr quint16 iconType = 1;

} // namespace

std::unique_ptr<IcoArchive> IcoArchive::read(const ByteSource &bytes)
{
    const std::optional<QByteArray> header = bytes.bytes(0, headerSize);
    if (!header || LittleEndian::u16(*header, 0) != 0 || LittleEndian::u16(*header, 2) != iconType)
        return nullptr;
    const quint16 count = LittleEndian::u16(*header, 4);
    const std::optional<QByteArray> table = bytes.bytes(headerSize, count * entrySize);
    if (count == 0 || !table)
        return nullptr;
    QList<IconEntry> entries;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype at = qsizetype(i * entrySize);
        IconEntry entry;
        // One byte cannot hold 256, so the directory writes it as 0.
        entry.width = LittleEndian::u8(*table, at) ? LittleEndian::u8(*table, at) : 256;
        entry.height = LittleEndian::u8(*table, at + 1) ? LittleEndian::u8(*table, at + 1) : 256;
        entry.colourCount = LittleEndian::u8(*table, at + 2);
        entry.bitCount = LittleEndian::u16(*table, at + 6);
        entry.size = LittleEndian::u32(*table, at + 8);
        entry.offset = LittleEndian::u32(*table, at + 12);
        // A bad entry is skipped alone; if none is left, the archive still counts one icon, with
        // no images.
        if (entry.size > 0 && bytes.contains(entry.offset, entry.size))
            entries.append(entry);
    }
    return std::unique_ptr<IcoArchive>(new IcoArchive(std::move(entries)));
}

QList<IconEntry> IcoArchive::images(int index, WorkBudget &budget) const
{
    if (index != 0 || !budget.takeEntries(quint64(m_entries.size())))
        return {};
    return m_entries;
}
