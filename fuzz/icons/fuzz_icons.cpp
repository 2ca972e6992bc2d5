// Any bytes as a program, library or icon file: count the icons, decode each (up to 64) and
// encode it as a bitmap, and decode every size of the first few and write their whole icon, as
// the window and the command line do.
#include "icons/ByteSource.h"
#include "icons/IconExport.h"
#include "icons/IconSource.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const IconSource source(std::make_unique<MemoryBytes>(bytes));
    const int count = std::min(source.count(), 64);
    for (int i = 0; i < count; ++i)
        if (const std::optional<IconImage> icon = source.image(i))
            IconExport::encode(*icon, IconExport::Format::Bitmap);
    for (int i = 0; i < std::min(count, 4); ++i) {
        source.images(i);
        IconExport::groupFile(source.group(i));
    }
    return 0;
}
