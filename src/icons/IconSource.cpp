/*
 * Opening a file settles which kind of archive it is, trying a program's resources first and an
 * icon file second; pictures are read only when asked for. Each query takes an icon's directory
 * entries from the archive and passes them through decoded(), which reads the bytes, decodes them
 * and charges the budget. That budget is shared by all queries and changes even in const ones, so
 * what an earlier query spent can leave a later one empty and turn limited() true.
 */
#include "icons/IconSource.h"

#include "icons/ByteSource.h"
#include "icons/IcoArchive.h"
#include "icons/IconDecoder.h"
#include "icons/PeArchive.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

// A bitmap of the largest picture with its mask, or a PNG of it, with room for its header.
constexpr quint64 largestImage = IconDecoder::largestDecoded + IconDecoder::largestDecoded / 8;
constexpr int wantedSide = 32;

// The image nearest to 32 x 32; among equals the larger one (shrinking looks better than
// growing), then the one with more colours, then the first.
const IconEntry &nearest(const QList<IconEntry> &entries)
{
    // Tuples compare from left to right, and the distance is negated so that nearer ranks higher.
    // 16 x 16 and 48 x 48 both give -32, so the area decides and 48 x 48 wins with 2304 against
    // 256.
    const auto rank = [](const IconEntry &entry) {
        return std::make_tuple(
            -(std::abs(entry.width - wantedSide) + std::abs(entry.height - wantedSide)),
            entry.width * entry.height, entry.bitCount);
    };
    // Needs a list that is not empty. The result refers into that list, so the caller must keep it
    // alive.
    const IconEntry *best = &entries.first();
    for (const IconEntry &entry : entries)
        if (rank(entry) > rank(*best))
            best = &entry;
    return *best;
}

} // namespace

IconSource IconSource::open(const QString &path, const WorkBudget::Limits &limits)
{
    return IconSource(FileBytes::open(path), limits);
}

IconSource::IconSource(std::unique_ptr<ByteSource> bytes, const WorkBudget::Limits &limits)
    : m_bytes(std::move(bytes)), m_budget(limits)
{
    // A PeArchive keeps a reference to the byte source. The source is held by pointer, so its
    // address stays the same when the IconSource is moved.
    m_archive = PeArchive::read(*m_bytes);
    if (!m_archive)
        m_archive = IcoArchive::read(*m_bytes);
}

// Defaulted here because the header only declares ByteSource and IconArchive, and unique_ptr needs
// the full types to destroy them.
IconSource::IconSource(IconSource &&) noexcept = default;
IconSource::~IconSource() = default;

int IconSource::count() const
{
    return m_archive ? std::min(m_archive->count(), m_budget.limits().icons) : 0;
}

bool IconSource::limited() const
{
    return m_budget.exhausted() || (m_archive && m_archive->count() > count());
}

std::optional<IconImage> IconSource::decoded(const IconEntry &entry) const
{
    // Checked before reading, since the size is only what the directory states.
    if (entry.size > largestImage)
        return std::nullopt;
    const std::optional<QByteArray> data = m_bytes->bytes(entry.offset, entry.size);
    if (!data)
        return std::nullopt;
    std::optional<IconImage> icon = IconDecoder::decode(entry, *data);
    // The price is the decoded size, known only now; a picture the budget refuses is dropped.
    if (icon && !m_budget.takeDecoded(quint64(icon->picture.sizeInBytes())))
        return std::nullopt;
    return icon;
}

std::optional<IconImage> IconSource::image(int index) const
{
    if (index < 0 || index >= count() || m_budget.exhausted())
        return std::nullopt;
    const QList<IconEntry> entries = m_archive->images(index, m_budget);
    if (entries.isEmpty())
        return std::nullopt;
    // Only the nearest image is tried: when it cannot be decoded the icon counts as unreadable,
    // even if other sizes would decode.
    return decoded(nearest(entries));
}

QList<IconImage> IconSource::images(int index) const
{
    QList<IconImage> found;
    if (index < 0 || index >= count() || m_budget.exhausted())
        return found;
    // The deepest first, so that the first picture of each size is the one kept; the directory
    // may state a size the image does not have, so sizes are those decoded.
    QList<IconEntry> entries = m_archive->images(index, m_budget);
    std::stable_sort(entries.begin(), entries.end(), [](const IconEntry &a, const IconEntry &b) {
        return a.bitCount > b.bitCount;
    });
    for (const IconEntry &entry : entries) {
        std::optional<IconImage> icon = decoded(entry);
        if (!icon)
            continue;
        const QSize size = icon->picture.size();
        if (std::none_of(found.cbegin(), found.cend(),
                         [&](const IconImage &other) { return other.picture.size() == size; }))
            found.append(std::move(*icon));
    }
    std::stable_sort(found.begin(), found.end(), [](const IconImage &a, const IconImage &b) {
        const auto area = [](const IconImage &i) {
            return qint64(i.picture.width()) * i.picture.height();
        };
        // Equal areas are ordered by width: 16 x 64 comes before 32 x 32.
        return std::make_pair(area(a), a.picture.width()) <
               std::make_pair(area(b), b.picture.width());
    });
    return found;
}

QList<IconImage> IconSource::group(int index) const
{
    QList<IconImage> found;
    if (index < 0 || index >= count() || m_budget.exhausted())
        return found;
    qsizetype held = 0;
    for (const IconEntry &entry : m_archive->images(index, m_budget)) {
        if (found.size() == groupImages)
            break;
        std::optional<IconImage> icon = decoded(entry);
        if (!icon)
            continue;
        // The picture that passes the limit is not kept and ends the list. At four bytes a pixel,
        // sixteen pictures of 1024 x 1024 fill the 64 MiB exactly and a seventeenth stops it.
        held += icon->picture.sizeInBytes();
        if (held > groupPixelBytes)
            break;
        found.append(std::move(*icon));
    }
    return found;
}
