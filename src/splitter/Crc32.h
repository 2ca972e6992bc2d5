#pragma once

#include <QtGlobal>

#include <cstddef>

// CRC-32 as zip and the .crc files use it, continued from `crc` (0 to start): "123456789"
// gives CBF43926. Folds 64 bytes a step with carry-less multiplication where the processor
// has it, several times faster than a table.
namespace Crc32 {
quint32 update(quint32 crc, const unsigned char *bytes, std::size_t length);
} // namespace Crc32
