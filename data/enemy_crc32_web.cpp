// The journal's CRC-32 in the web page, which has no zlib: our own, checked against zlib's in
// the native tests (enemy_crc32_test.cpp).
#include "data/enemy_file_internal.h"

uint32_t enemy_crc32(const uint8_t* data, size_t size) { return enemy_crc32_by_table(data, size); }
