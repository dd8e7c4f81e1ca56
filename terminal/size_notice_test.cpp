#include "terminal/size_notice.h"

#include <gtest/gtest.h>

namespace {

TEST(SizeNotice, SaysTheSizesAndThatKeysAreIgnoredOnePerRowWhenWide) {
    const std::vector<std::string> expected = {
        "The terminal is too small.",
        "Needed: 80x25 (columns x rows)",
        "Found:  70x20",
        "Enlarge the window to go on. Keys typed until then are ignored.",
    };
    EXPECT_EQ(size_notice_lines(20, 70), expected);
}

TEST(SizeNotice, WrapsAtWordEndsToANarrowWindow) {
    const std::vector<std::string> expected = {
        "The terminal is", "too small.", "Needed: 80x25", "(columns x rows)", "Found:  16x6",
        "Enlarge the", "window to go on.", "Keys typed until", "then are", "ignored.",
    };
    EXPECT_EQ(size_notice_lines(6, 16), expected);
}

TEST(SizeNotice, CutsWordsLongerThanARow) {
    for (const std::string& line : size_notice_lines(3, 4)) EXPECT_LE(line.size(), 4u) << line;
    EXPECT_EQ(size_notice_lines(3, 4).front(), "The");
}

TEST(SizeNotice, WritesOnlyTheRowsThatFit) {
    const std::string notice = size_notice(2, 16);
    EXPECT_NE(notice.find("\x1b[1HThe terminal is"), std::string::npos);
    EXPECT_NE(notice.find("\x1b[2Htoo small."), std::string::npos);
    EXPECT_EQ(notice.find("\x1b[3H"), std::string::npos);
    EXPECT_EQ(notice.find("Needed"), std::string::npos);
}

}  // namespace
