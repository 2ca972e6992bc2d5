#pragma once

#include "icons/IconImage.h"

#include <optional>

struct IconEntry;

// Turns the bytes of one icon image (a device-independent bitmap with its mask, or a PNG) into
// its picture and an icon file of that one image. Images are refused by the memory their
// picture would take, and when they are shorter than their own header says, before anything
// is decoded; a side may exceed the 256 pixels an icon directory can state.
namespace IconDecoder {

/// The most memory one decoded picture may take (4 bytes a pixel): 2048 x 2048 pixels.
constexpr quint64 largestDecoded = quint64(16) << 20;

/// The image `data` that `entry` lists, or nothing when it is not a sound icon image.
std::optional<IconImage> decode(const IconEntry &entry, const QByteArray &data);

} // namespace IconDecoder
