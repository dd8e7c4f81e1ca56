// What reaches the terminal of a name from outside: printable ASCII only.
#include <gtest/gtest.h>

#include "data/printable.h"

namespace {

TEST(PrintableAscii, ReplacesEveryByteOutsidePrintableAscii) {
    EXPECT_EQ(printable_ascii("a\x1b[31m\x07\x9b\xc3\xa9z"), "a?[31m????z");
    EXPECT_EQ(printable_ascii("plain/VENEMY.DAT"), "plain/VENEMY.DAT");
    EXPECT_EQ(printable_ascii(std::string("a\0b\x7f", 4)), "a?b?");
}

}  // namespace

namespace {

TEST(PrintableText, KeepsUtf8AndEscapesControlsAndInvalidBytes) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"N\xC3\xB6pe/VENEMY.DAT", "N\xC3\xB6pe/VENEMY.DAT"},  // UTF-8 as it is
        {"\xE6\xB4\x9E\xE7\xAA\x9F \xF0\x9F\x90\x89", "\xE6\xB4\x9E\xE7\xAA\x9F \xF0\x9F\x90\x89"},
        {"a\x1b[2Jb", "a\\x1b[2Jb"},  // C0
        {"x\x7fy", "x\\x7fy"},        // DEL
        {"c\xC2\x9B"
         "31m",
         "c\\xc2\\x9b31m"},  // C1 CSI in UTF-8
        {"c\x9b"
         "31m",
         "c\\x9b31m"},                                 // C1 as a lone byte
        {"\xC3", "\\xc3"},                             // cut short
        {"\xC0\xAF", "\\xc0\\xaf"},                    // overlong '/'
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(printable_text(c.text), c.shown) << c.shown;
}

TEST(ShellWord, QuotesWhatAShellWouldSplitOrExpand) {
    EXPECT_EQ(shell_word("game/VENEMY.DAT"), "game/VENEMY.DAT");
    EXPECT_EQ(shell_word("N\xC3\xB6pe"), "N\xC3\xB6pe");
#ifndef _WIN32
    EXPECT_EQ(shell_word("my game/V.DAT"), "'my game/V.DAT'");
    EXPECT_EQ(shell_word("it's"), "'it'\\''s'");
    EXPECT_EQ(shell_word("$HOME;rm"), "'$HOME;rm'");
    EXPECT_EQ(shell_word("a\x1b"), "'a\\x1b'");
#endif
}

}  // namespace
