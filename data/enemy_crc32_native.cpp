// The journal's CRC-32 from zlib, in the programs for Linux, the BSDs, macOS and Windows.
#include <zlib.h>

#include "data/enemy_file_internal.h"

uint32_t enemy_crc32(const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}
