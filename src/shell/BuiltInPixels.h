#pragma once

#include <QImage>

// Pictures of the first frame, decoded from their PNG at build time by the same Qt reader:
// showing them costs no decoding at start-up.
namespace BuiltInPixels {

/// The launcher's banner: the pixels resources/banner.png decodes to. The image shares the
/// program's read-only copy.
QImage banner();

} // namespace BuiltInPixels
