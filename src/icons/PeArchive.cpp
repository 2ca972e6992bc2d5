/*
 * Finds the icons of a Windows program or library by walking its resource tree. read() checks the
 * headers, keeps the section table and the root of the tree, and collects the icon groups and the
 * single images by number. images() then follows one group to its images and gives their places in
 * the file, without decoding them. Addresses in the file are relative to the loaded program, so
 * fileOffset() translates them through the sections. Sizes and counts are checked against the
 * sections or the file before the data behind them is used.
 */
#include "icons/PeArchive.h"

#include "icons/ByteSource.h"
#include "icons/LittleEndian.h"
#include "icons/WorkBudget.h"

#include <algorithm>

namespace {

// In the first half of a directory entry this bit marks a name given as text instead of a number;
// in the second half it marks a target that is another directory instead of data.
constexpr quint32 subdirectoryBit = 0x80000000u;
constexpr quint16 iconType = 3;
constexpr quint16 groupIconType = 14;
constexpr quint64 directoryHeader = 16;
constexpr quint64 directoryEntry = 8;
constexpr quint64 groupHeader = 6;
constexpr quint64 groupEntry = 14;
constexpr quint64 sectionHeader = 40;
constexpr int resourceDirectory = 2;

} // namespace

// Returns null when the headers do not fit, which lets IconSource try the file as an icon file. A
// program with resources but no icons still gives an archive, one with no groups.
std::unique_ptr<PeArchive> PeArchive::read(const ByteSource &bytes)
{
    const std::optional<QByteArray> dos = bytes.bytes(0, 64);
    if (!dos || LittleEndian::u16(*dos, 0) != 0x5a4d) // "MZ"
        return nullptr;
    // Held in 64 bits, so adding header sizes to a large offset from the file cannot wrap around.
    const quint64 pe = LittleEndian::u32(*dos, 0x3c);
    // The signature, the file header and the first two bytes of the optional header, which tell
    // its kind.
    const std::optional<QByteArray> coff = bytes.bytes(pe, 4 + 20 + 2);
    if (!coff || LittleEndian::u32(*coff, 0) != 0x00004550) // "PE\0\0"
        return nullptr;
    const quint16 sectionCount = LittleEndian::u16(*coff, 4 + 2);
    const quint16 optionalSize = LittleEndian::u16(*coff, 4 + 16);
    const quint64 optional = pe + 4 + 20;
    const quint16 magic = LittleEndian::u16(*coff, 4 + 20);
    // The data directories follow the fixed part of the optional header, longer in PE32+.
    quint64 directories;
    if (magic == 0x10b)
        directories = 96;
    else if (magic == 0x20b)
        directories = 112;
    else
        return nullptr;
    // The end of the resource entry within the optional header: 96 + 3 * 8 = 120 bytes for PE32,
    // 136 for PE32+.
    const quint64 resourceEnd = directories + (resourceDirectory + 1) * 8;
    const std::optional<QByteArray> header = bytes.bytes(optional, resourceEnd);
    // The number of directories stands just before the first one. It must be at least 3 for the
    // resource entry, number 2, to exist.
    if (!header || optionalSize < resourceEnd ||
        LittleEndian::u32(*header, qsizetype(directories - 4)) <= resourceDirectory)
        return nullptr;
    const quint32 root = LittleEndian::u32(*header, qsizetype(directories + resourceDirectory * 8));
    // The section table starts where the optional header ends by its stated size, not after the
    // part read above.
    const std::optional<QByteArray> table =
        bytes.bytes(optional + optionalSize, sectionCount * sectionHeader);
    if (!table || root == 0)
        return nullptr;
    QList<Section> sections;
    for (quint16 i = 0; i < sectionCount; ++i) {
        const qsizetype at = qsizetype(i * sectionHeader);
        sections.append({LittleEndian::u32(*table, at + 12), LittleEndian::u32(*table, at + 16),
                         LittleEndian::u32(*table, at + 20)});
    }

    std::unique_ptr<PeArchive> archive(new PeArchive(bytes, std::move(sections), root));
    // The order of the groups in the directory becomes the icon numbering that images() takes.
    if (const std::optional<quint32> groups = archive->typeDirectory(groupIconType)) {
        for (const auto &[name, target] : archive->directory(*groups))
            archive->m_groups.append(target);
    }
    if (const std::optional<quint32> icons = archive->typeDirectory(iconType)) {
        // Groups refer to their images by a 16-bit number, so images with a text name or a larger
        // number could not be reached.
        for (const auto &[name, target] : archive->directory(*icons))
            if (!(name & subdirectoryBit) && name <= 0xffff &&
                !archive->m_icons.contains(quint16(name))) // the first of a number counts
                archive->m_icons.insert(quint16(name), target);
    }
    return archive;
}

// Turns an address into a file offset if the whole range lies in the stored part of one section.
// With address 0x1000, rawSize 0x200 and rawOffset 0x400, rva 0x1010 gives 0x410 for lengths up to
// 0x1f0. Comparing inSection first keeps the subtraction from wrapping.
std::optional<quint64> PeArchive::fileOffset(quint64 rva, quint64 length) const
{
    for (const Section &section : m_sections) {
        if (rva < section.address)
            continue;
        const quint64 inSection = rva - section.address;
        if (inSection <= section.rawSize && length <= section.rawSize - inSection)
            return section.rawOffset + inSection;
    }
    return std::nullopt;
}

std::optional<QByteArray> PeArchive::bytesAt(quint64 rva, quint64 length) const
{
    const std::optional<quint64> offset = fileOffset(rva, length);
    if (!offset)
        return std::nullopt;
    return m_bytes.bytes(*offset, length);
}

// Reads one level of the tree; offsets count from the resource root. Without a budget, as in
// read(), nothing is charged. A refused budget gives an empty list, the same as an unreadable
// directory.
QList<std::pair<quint32, quint32>> PeArchive::directory(quint32 offset, WorkBudget *budget) const
{
    QList<std::pair<quint32, quint32>> entries;
    const quint64 at = quint64(m_root) + (offset & ~subdirectoryBit);
    const std::optional<QByteArray> header = bytesAt(at, directoryHeader);
    if (!header)
        return entries;
    // Entries with text names and entries with numbers are counted separately but stored in one
    // table. Two 16-bit counts add up to 131070 at most.
    const quint64 count = quint64(LittleEndian::u16(*header, 12)) + LittleEndian::u16(*header, 14);
    if (budget && !budget->takeEntries(count))
        return entries;
    const std::optional<QByteArray> table = bytesAt(at + directoryHeader, count * directoryEntry);
    if (!table)
        return entries; // a directory that does not fit holds nothing
    entries.reserve(qsizetype(count));
    for (quint64 i = 0; i < count; ++i) {
        const qsizetype pos = qsizetype(i * directoryEntry);
        entries.append({LittleEndian::u32(*table, pos), LittleEndian::u32(*table, pos + 4)});
    }
    return entries;
}

// The first entry of the type decides: if it does not lead to a directory, later ones are not
// tried.
std::optional<quint32> PeArchive::typeDirectory(quint16 type) const
{
    for (const auto &[name, target] : directory(0))
        if (name == type)
            return (target & subdirectoryBit) ? std::optional<quint32>(target) : std::nullopt;
    return std::nullopt;
}

// Finds the bytes behind a group or an image. The target is either a data entry itself or a
// directory of languages, of which the first that leads straight to data is taken.
std::optional<PeArchive::Location> PeArchive::data(quint32 target, WorkBudget &budget) const
{
    // Each level is read once and never followed further, so a directory that points back at
    // itself or at the root cannot loop.
    if (target & subdirectoryBit) {
        const auto languages = directory(target, &budget);
        const auto first = std::find_if(languages.begin(), languages.end(), [](const auto &entry) {
            return !(entry.second & subdirectoryBit);
        });
        if (first == languages.end())
            return std::nullopt;
        target = first->second;
    }
    const std::optional<QByteArray> entry = bytesAt(quint64(m_root) + target, 16);
    if (!entry)
        return std::nullopt;
    // Unlike the directory offsets, this address is not relative to the resource root, so the root
    // is not added.
    const quint32 rva = LittleEndian::u32(*entry, 0);
    const quint32 size = LittleEndian::u32(*entry, 4);
    // The section table may promise more bytes than the file has, so the range is checked against
    // the file as well.
    const std::optional<quint64> offset = fileOffset(rva, size);
    if (!offset || !m_bytes.contains(*offset, size))
        return std::nullopt;
    return Location{*offset, size};
}

QList<IconEntry> PeArchive::images(int index, WorkBudget &budget) const
{
    QList<IconEntry> entries;
    if (index < 0 || index >= m_groups.size())
        return entries;
    const std::optional<Location> group = data(m_groups.at(index), budget);
    if (!group || group->size < groupHeader)
        return entries;
    const std::optional<QByteArray> header = m_bytes.bytes(group->offset, groupHeader);
    if (!header)
        return entries;
    // A count the group's size cannot hold reads only the entries that fit.
    const quint64 count =
        std::min<quint64>(LittleEndian::u16(*header, 4), (group->size - groupHeader) / groupEntry);
    // A group of 34 bytes that claims 10 images has room for (34 - 6) / 14 = 2, so two entries are
    // read.
    const std::optional<QByteArray> table =
        m_bytes.bytes(group->offset + groupHeader, count * groupEntry);
    if (!table || !budget.takeEntries(count))
        return entries;
    for (quint64 i = 0; i < count; ++i) {
        const qsizetype at = qsizetype(i * groupEntry);
        // Images that are not in the file or hold no data are skipped, so the list may be shorter
        // than the group's count.
        const auto icon = m_icons.constFind(LittleEndian::u16(*table, at + 12));
        if (icon == m_icons.cend())
            continue;
        const std::optional<Location> image = data(*icon, budget);
        if (!image || image->size == 0)
            continue;
        IconEntry entry;
        // One byte cannot hold 256, so the format writes it as 0.
        entry.width = LittleEndian::u8(*table, at) ? LittleEndian::u8(*table, at) : 256;
        entry.height = LittleEndian::u8(*table, at + 1) ? LittleEndian::u8(*table, at + 1) : 256;
        entry.colourCount = LittleEndian::u8(*table, at + 2);
        entry.bitCount = LittleEndian::u16(*table, at + 6);
        entry.offset = image->offset;
        entry.size = image->size;
        entries.append(entry);
    }
    return entries;
}
