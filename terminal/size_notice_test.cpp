/*
 * Pins the wording and layout of the too-small notice by calling its two functions with chosen
 * window sizes. Most cases compare the rows from size_notice_lines, which takes rows before
 * columns while the text prints columns first. One case checks the escape sequences that
 * size_notice puts around those rows.
 */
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
    // Three rows here are exactly 16 characters, such as "window to go on.", so a row may fill the
    // full width; the ten rows also just fill the window.
    const std::vector<std::string> expected = {
        "The terminal is", "too small.",       "Needed: 80x25",    "(columns x rows)", "Found:  16x10",
        "Enlarge the",     "window to go on.", "Keys typed until", "then are",         "ignored.",
    };
    EXPECT_EQ(size_notice_lines(10, 16), expected);
}

// Too few rows for all: the sizes first, then the heading, then the rest.
TEST(SizeNotice, LeavesOutWholeParagraphsWhereTheRowsRunOut) {
    // Heading and sizes take five rows; the last paragraph needs five more, so the sixth row stays
    // unused.
    EXPECT_EQ(size_notice_lines(6, 16), (std::vector<std::string>{"The terminal is", "too small.", "Needed: 80x25",
                                                                  "(columns x rows)", "Found:  16x6"}));
    EXPECT_EQ(size_notice_lines(3, 20),
              (std::vector<std::string>{"Needed: 80x25", "(columns x rows)", "Found:  20x3"}));
    // Even the needed size wraps to two rows at this width, and its first row is still shown.
    EXPECT_EQ(size_notice_lines(1, 20), (std::vector<std::string>{"Needed: 80x25"}));
    EXPECT_TRUE(size_notice_lines(0, 20).empty());
}

TEST(SizeNotice, CutsWordsLongerThanARow) {
    for (const std::string& line : size_notice_lines(25, 4)) EXPECT_LE(line.size(), 4u) << line;
    EXPECT_EQ(size_notice_lines(25, 4).front(), "The");
}

TEST(SizeNotice, WritesEachRowAtItsPlace) {
    const std::string notice = size_notice(3, 20);
    // Attributes are reset before the clear, since many terminals erase with the current
    // background colour.
    EXPECT_EQ(notice.find("\x1b[0m\x1b[2J\x1b[?25l"), 0u);
    EXPECT_NE(notice.find("\x1b[1HNeeded: 80x25"), std::string::npos);
    EXPECT_NE(notice.find("\x1b[3HFound:  20x3"), std::string::npos);
    // Terminals clamp a row past the bottom to the last one, so a fourth row would overwrite the
    // third.
    EXPECT_EQ(notice.find("\x1b[4H"), std::string::npos);
}

}  // namespace

namespace {

// What the notice says of leaving follows the program's word.
TEST(SizeNotice, SaysWhatEscDoesAsTheProgramAllows) {
    const struct {
        NoticeHint hint;
        const char* says;
    } cases[] = {
        {NoticeHint::plain, "Enlarge the window to go on. Keys typed until then are ignored."},
        {NoticeHint::can_leave, "Enlarge the window to go on, or press Esc to leave. Other keys are ignored."},
        {NoticeHint::grow_to_answer, "There are unsaved changes: enlarge the window to answer the save question."},
    };
    for (const auto& c : cases) {
        std::string all;
        // At 200 columns no paragraph wraps, so each sentence can be found whole.
        for (const std::string& line : size_notice_lines(24, 200, c.hint)) all += line + "\n";
        EXPECT_NE(all.find(c.says), std::string::npos) << all;
    }
}

}  // namespace
