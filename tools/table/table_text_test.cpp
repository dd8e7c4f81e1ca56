// Texts between code page 437 and UTF-8, and the decimal numbers of the formats.
#include <gtest/gtest.h>

#include <string>

#include "tools/table/table_number.h"
#include "tools/table/table_text.h"

namespace {

// Covers all 256 byte values, so no two bytes can share a glyph: if 00h were written as a blank it
// would come back as 20h and fail here. ASSERT stops the loop at the first byte that does not
// convert back, since `back` means nothing then.
TEST(TableText, EveryByteComesBackFromItsGlyph) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = table_text_to_utf8(byte);
        std::string back, problem;
        ASSERT_TRUE(table_text_from_utf8(utf8, &back, &problem)) << b << ": " << problem;
        EXPECT_EQ(back, byte) << b;
        // The cast matters where char is signed: the bytes of a multi-byte glyph are 80h and up,
        // would be negative, and would wrongly count as below 0x20.
        for (char c : utf8) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << b;
    }
}

TEST(TableText, ShowsTheEditorsGlyphsAndNulAsItsSymbol) {
    EXPECT_EQ(table_text_to_utf8("\x01\x02 A\x7F"), "☺☻ A⌂");
    // The length 3 is given because a plain literal would end at its NUL and pass only "a".
    EXPECT_EQ(table_text_to_utf8(std::string("a\0b", 3)), "a␀b");
    EXPECT_EQ(table_text_to_utf8("\xFF\xE1\xDA"), "\u00A0ß┌");
    EXPECT_EQ(table_text_to_utf8("@0F@`$"), "@0F@`$");  // colour codes stay text
}

// Both texts are C strings, so a case cannot hold a NUL byte.
struct Refusal {
    const char* utf8;
    const char* problem;
};

// Positions count characters from 1, not bytes, and a control character is named by its code
// alone, without the glyph in brackets. U+001B is refused although byte 1Bh exists, because that
// byte is written as its glyph. "x\xC3" ends in the middle of a sequence.
TEST(TableText, RefusesWhatIsNotUtf8OrNotInCodePage437) {
    const Refusal cases[] = {
        {"ab\xE2\x82\xAC", "character 3, U+20AC (€), is not in code page 437"},
        {"\x1B[31m", "character 1, U+001B, is not in code page 437"},
        {"tab\there", "character 4, U+0009, is not in code page 437"},
        {"x\xC3", "character 2 is not valid UTF-8"},
        {"\xC0\xAF", "character 1 is not valid UTF-8"},      // an overlong '/'
        {"\xED\xA0\x80", "character 1 is not valid UTF-8"},  // a surrogate
        {"\xF0\x9F\x98\x80", "character 1, U+1F600 (\xF0\x9F\x98\x80), is not in code page 437"},
    };
    for (const Refusal& c : cases) {
        std::string bytes, problem;
        EXPECT_FALSE(table_text_from_utf8(c.utf8, &bytes, &problem)) << c.utf8;
        EXPECT_EQ(problem, c.problem);
    }
}

TEST(TableText, CountsCharactersNotBytes) {
    // Three characters in seven bytes: 3 + 1 + 3.
    EXPECT_EQ(table_utf8_length("☺a␀"), 3);
    EXPECT_EQ(table_utf8_length("\xFF\xFE"), 2);
}

TEST(TableText, SafeQuoteEscapesWhatWouldActOnATerminal) {
    EXPECT_EQ(table_safe_quote("ok é ☺"), "ok é ☺");
    EXPECT_EQ(table_safe_quote("\x1B[2J\x9B"), "\\u{001B}[2J\\x9B");
    // The literal is split because a hex escape takes every hex digit that follows: "\x9Ba" would
    // be read as one number.
    EXPECT_EQ(table_safe_quote("\xC2\x9B"
                               "a\\"),
              "\\u{009B}a\\\\");  // C1 CSI as UTF-8
    EXPECT_EQ(table_safe_quote("\xE2\x80\xAE"
                               "txt"),
              "\\u{202E}txt");
}

// A character that shows as nothing would make a quote seem to hold what it does not
// ("\uFEFFrecord" shown as "record").
TEST(TableText, SafeQuoteWritesWhatShowsAsNothingAsItsCode) {
    EXPECT_EQ(table_safe_quote("\xEF\xBB\xBFrecord"), "\\u{FEFF}record");
    EXPECT_EQ(table_safe_quote("a\xE2\x80\x8B"
                               "b\xE2\x80\x8F"
                               "c\xE2\x81\xA0"),
              "a\\u{200B}b\\u{200F}c\\u{2060}");
    // U+2010 lies close to the escaped U+200B and U+200F, so escaping the whole range around them
    // would fail here.
    EXPECT_EQ(table_safe_quote("\xE2\x80\x90"), "\xE2\x80\x90");  // a hyphen shows
}

// Words of a parser that may quote a value anywhere: each long word cut, the rest kept.
TEST(TableText, SafeCutWordsCutsOnlyTheLongWords) {
    const std::string long_word(150, 'x');
    EXPECT_EQ(table_safe_cut_words("The following arguments were not expected: " + long_word + " y"),
              "The following arguments were not expected: " + std::string(100, 'x') + "... (150 characters) y");
    // Both spaces survive, so the text is not rebuilt with single ones, and a word too short to
    // cut is still escaped.
    EXPECT_EQ(table_safe_cut_words("a  b\x1B"), "a  b\\u{001B}");
    EXPECT_EQ(table_safe_cut_words(""), "");
}

// std::string's count constructor repeats a single char only, and "☺" is three bytes.
std::string repeat(const std::string& s, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += s;
    return out;
}

struct QuoteCase {
    const char* name;
    std::string text;
    std::string quoted;
};

// Any text a field holds is quoted whole; a longer one by its first 100 characters (never
// half of one) and its length, escaped as ever.
TEST(TableText, QuotesAtMostAHundredCharactersOfAText) {
    // The limit counts characters before escaping: 100 bytes of 01h give 800 characters of escapes
    // and are still not cut short.
    const std::string hundred(100, 'a'), smiles = repeat("☺", 100), escapes = repeat("\\u{0001}", 100);
    // In the last case the 99 letters and the first FFh make up the 100 quoted characters; the
    // length is 99 + 2 + 1 = 102.
    const QuoteCase cases[] = {
        {"short", "six", "\"six\""},
        {"empty", "", "\"\""},
        {"at the limit", hundred, "\"" + hundred + "\""},
        {"one past", hundred + "b", "\"" + hundred + "\"... (101 characters)"},
        {"cut between characters", repeat("☺", 101), "\"" + smiles + "\"... (101 characters)"},
        {"escapes kept", repeat("\x01", 150), "\"" + escapes + "\"... (150 characters)"},
        {"an invalid byte is one character", std::string(99, 'a') + "\xFF\xFFz",
         "\"" + std::string(99, 'a') + "\\xFF\"... (102 characters)"},
    };
    for (const QuoteCase& c : cases) EXPECT_EQ(table_quote(c.text), c.quoted) << c.name;
}

struct NumberCase {
    const char* text;
    NumberParse result;
    int32_t value;
};

// The edges are asymmetric: 2147483648 is refused but -2147483648 is taken. The number of twenty
// digits is past 64 bits too, so a parser whose sum wraps round would not pass.
TEST(TableNumber, ParsesSignedDecimalsInTheStoredRange) {
    const NumberCase cases[] = {
        {"0", NumberParse::ok, 0},
        {"-5", NumberParse::ok, -5},
        {"+7", NumberParse::ok, 7},
        {"007", NumberParse::ok, 7},
        {"2147483647", NumberParse::ok, 2147483647},
        {"-2147483648", NumberParse::ok, INT32_MIN},
        {"2147483648", NumberParse::out_of_range, 0},
        {"-2147483649", NumberParse::out_of_range, 0},
        {"99999999999999999999", NumberParse::out_of_range, 0},
        {"", NumberParse::not_a_number, 0},
        {"-", NumberParse::not_a_number, 0},
        {"+-1", NumberParse::not_a_number, 0},
        {" 1", NumberParse::not_a_number, 0},
        {"1 ", NumberParse::not_a_number, 0},
        {"1,000", NumberParse::not_a_number, 0},
        {"1.5", NumberParse::not_a_number, 0},
        {"0x10", NumberParse::not_a_number, 0},
    };
    for (const NumberCase& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(table_parse_number(c.text, &value), c.result) << c.text;
        // The value is compared for accepted texts only; the 0 in the other rows is a filler.
        if (c.result == NumberParse::ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
