/*
 * Checks the code page 437 mapping from three sides: a table of known byte and character pairs,
 * the UTF-8 a terminal is sent, and the way back from character to byte. A small decoder turns the
 * UTF-8 into code points, so that both forward mappings can be held against the same table. The
 * tests share no state and need no machine or console.
 */
#include "pc/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Code points decoded from the UTF-8 of one glyph.
char32_t decode_utf8(std::string_view s) {
    const auto b0 = static_cast<uint8_t>(s[0]);
    // The length alone picks the form, so `s` must hold one whole character of 1 to 3 bytes: E2 98
    // BA gives 2000h | 600h | 3Ah = 263Ah.
    if (s.size() == 1) return b0;
    if (s.size() == 2) return (b0 & 0x1F) << 6 | (s[1] & 0x3F);
    return (b0 & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F);
}

struct Glyph {
    uint8_t byte;
    char32_t code_point;
};

// Code page 437 bytes and the Unicode characters they show as, across all its ranges.
constexpr Glyph GLYPHS[] = {
    {0x01, 0x263A}, {0x02, 0x263B}, {0x03, 0x2665}, {0x07, 0x2022}, {0x08, 0x25D8}, {0x0A, 0x25D9}, {0x0D, 0x266A},
    {0x10, 0x25BA}, {0x14, 0x00B6}, {0x15, 0x00A7}, {0x18, 0x2191}, {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x20, 0x0020},
    {0x41, 0x0041}, {0x7E, 0x007E}, {0x7F, 0x2302}, {0x80, 0x00C7}, {0x82, 0x00E9}, {0x9E, 0x20A7}, {0x9F, 0x0192},
    {0xA9, 0x2310}, {0xB0, 0x2591}, {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xDA, 0x250C}, {0xDB, 0x2588},
    {0xDF, 0x2580}, {0xE0, 0x03B1}, {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xEC, 0x221E}, {0xF9, 0x2219}, {0xFA, 0x00B7},
    {0xFB, 0x221A}, {0xFC, 0x207F}, {0xFD, 0x00B2}, {0xFE, 0x25A0}, {0xFF, 0x00A0}, {0x00, 0x0020},
};

TEST(Cp437, GlyphsAreThoseOfThePcCharacterSet) {
    for (const Glyph& g : GLYPHS) {
        EXPECT_EQ(cp437_to_unicode(g.byte), g.code_point) << int(g.byte);
        // The blanks are left out because FFh maps to U+00A0 yet is sent as a plain space.
        if (!cp437_is_blank(g.byte)) {
            EXPECT_EQ(decode_utf8(cp437_display_utf8(g.byte)), g.code_point);
        }
    }
}

TEST(Cp437, NoByteIsSentAsAControlCharacter) {
    for (int b = 0; b < 256; ++b) {
        const std::string_view utf8 = cp437_display_utf8(static_cast<uint8_t>(b));
        ASSERT_FALSE(utf8.empty());
        const char32_t cp = decode_utf8(utf8);
        EXPECT_GE(cp, 0x20u) << b;
        EXPECT_NE(cp, 0x7Fu) << b;
        EXPECT_FALSE(cp >= 0x80 && cp < 0xA0) << b;  // the C1 controls
    }
}

TEST(Cp437, BlanksAreSentAsASpace) {
    for (uint8_t b : {0x00, 0x20, 0xFF}) {
        EXPECT_TRUE(cp437_is_blank(b));
        EXPECT_EQ(cp437_display_utf8(b), " ");
    }
    EXPECT_FALSE(cp437_is_blank(0xDB));
}

TEST(Cp437, EveryGlyphComesBackToItsByte) {
    // Starts at 1: 00h shows as a space, which comes back as 20h.
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(byte)), b == 0 ? 0x20 : b) << b;
    }
    EXPECT_EQ(cp437_from_unicode(U' '), 0x20);
}

TEST(Cp437, CharactersItLacksHaveNoByte) {
    // U+0080 must not pass for byte 80h, whose glyph is U+00C7.
    for (char32_t cp : {U'\u20AC', U'\u00C0', U'\U0001F600', U'\u0080', U'\uFFFF'})
        EXPECT_EQ(cp437_from_unicode(cp), -1) << std::hex << static_cast<uint32_t>(cp);
}

}  // namespace
