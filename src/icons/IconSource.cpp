#include "icons/IconSource.h"

#include "icons/ByteSource.h"
#include "icons/IcoArchive.h"
#include "icons/IconDecoder.h"
#include "icons/PeArchive.h"

#include <cstdlib>
#include <tuple>

namespace {

// Far above any real icon image (a 256 x 256 bitmap with its mask takes 270 KB).
constexpr quint64 largestImage = 4 << 20;
constexpr int wantedSide = 32;

// The image nearest to 32 x 32; among equals the larger one (shrinking looks better than
// growing), then the one with more colours, then the first.
const IconEntry &nearest(const QList<IconEntry> &entries)
{
    const auto rank = [](const IconEntry &entry) {
        return std::make_tuple(
            -(std::abs(entry.width - wantedSide) + std::abs(entry.height - wantedSide)),
            entry.width * entry.height, entry.bitCount);
    };
    const IconEntry *best = &entries.first();
    for (const IconEntry &entry : entries)
        if (rank(entry) > rank(*best))
            best = &entry;
    return *best;
}

} // namespace

IconSource IconSource::open(const QString &path)
{
    return IconSource(FileBytes::open(path));
}

IconSource::IconSource(std::unique_ptr<ByteSource> bytes) : m_bytes(std::move(bytes))
{
    m_archive = PeArchive::read(*m_bytes);
    if (!m_archive)
        m_archive = IcoArchive::read(*m_bytes);
}

IconSource::IconSource(IconSource &&) noexcept = default;
IconSource::~IconSource() = default;

int IconSource::count() const
{
    return m_archive ? m_archive->count() : 0;
}

std::optional<IconImage> IconSource::image(int index) const
{
    if (index < 0 || index >= count())
        return std::nullopt;
    const QList<IconEntry> entries = m_archive->images(index);
    if (entries.isEmpty())
        return std::nullopt;
    const IconEntry &entry = nearest(entries);
    if (entry.size > largestImage)
        return std::nullopt;
    const std::optional<QByteArray> data = m_bytes->bytes(entry.offset, entry.size);
    if (!data)
        return std::nullopt;
    return IconDecoder::decode(entry, *data);
}
