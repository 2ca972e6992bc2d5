#pragma once

#include "icons/IconImage.h"

#include <optional>

struct IconEntry;

// Turns the bytes of one icon image (a device-independent bitmap with its mask, or a PNG) into
// an icon file of that one image and decodes it with Qt's icon reader. Images larger than an
// icon can be, or shorter than their own header says, are refused before Qt sees them.
namespace IconDecoder {

/// The largest side an icon image has.
constexpr int largestSide = 256;

/// The image `data` that `entry` lists, or nothing when it is not a sound icon image.
std::optional<IconImage> decode(const IconEntry &entry, const QByteArray &data);

} // namespace IconDecoder
