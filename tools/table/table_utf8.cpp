/*
 * Converts between UTF-8 bytes and code points, six bits per continuation byte; the decoder takes
 * the length from the lead byte, gathers the bits and only then judges the value.
 */
#include "tools/table/table_utf8.h"

#include <cstdint>

namespace {

// The smallest code point that needs each length, indexed by length. E0 80 AF gathers to 2Fh,
// below 0x800, and is refused as overlong.
constexpr char32_t SHORTEST[] = {0, 0, 0x80, 0x800, 0x10000};

// The sequence length a lead byte announces, or 0 for a byte that cannot lead one.
int sequence_length(uint8_t lead) {
    if (lead < 0x80) return 1;
    // C0h and C1h could only begin overlong ASCII, and leads from F5h up only values past
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

int utf8_decode(std::string_view text, size_t pos, char32_t* code_point) {
    const auto lead = static_cast<uint8_t>(text[pos]);
    const int length = sequence_length(lead);
    // This must come before the loop, which reads the continuation bytes unchecked.
    if (length == 0 || pos + static_cast<size_t>(length) > text.size()) return 0;
    if (length == 1) {
        *code_point = lead;
        return 1;
    }
    // Keeps the lead's payload bits: for length 3 the mask is 0x0F, so E2h gives 2.
    char32_t cp = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[pos + static_cast<size_t>(i)]);
        if ((next & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < SHORTEST[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    *code_point = cp;
    return length;
}

void utf8_append(std::string* out, char32_t cp) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
