// The last screen printed on the normal screen at the end: its rows down to the last that
// shows something, in the colours they show.
#include "terminal/ansi_last_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/cells.h"

namespace {

Frame blank_frame(uint8_t ch = 0x20) {
    Frame f;
    for (int i = 0; i < FRAME_BYTES; i += 2) f.cells[i] = ch, f.cells[i + 1] = 0x07;
    f.colours[1] = {0x00, 0x00, 0xAA};
    f.colours[7] = {0xAA, 0xAA, 0xAA};
    return f;
}

std::string render(const Frame& f) {
    std::string out(LAST_SCREEN_MAX_BYTES, '\0');
    out.resize(render_last_screen(f, ColourMode::Ansi16, out.data(), out.size()));
    return out;
}

TEST(LastScreen, ABlankScreenLeavesNothing) {
    for (uint8_t blank : {0x00, 0x20, 0xFF}) EXPECT_EQ(render(blank_frame(blank)), "") << int(blank);
}

TEST(LastScreen, RowsDownToTheLastNonBlankOneWithTrailingBlanksLeftOut) {
    Frame f = blank_frame();
    f.cells[cell_offset(3, 2)] = 'E';
    f.cells[cell_offset(4, 2)] = 'r';
    EXPECT_EQ(render(f),
              "\x1b[0m\r\n"  // row 0
              "\x1b[0m\r\n"  // row 1
              "\x1b[0;40m   \x1b[37mEr\x1b[0m\r\n");
}

TEST(LastScreen, BlanksOnAColourCountButNotOnAColourFadedToBlack) {
    Frame f = blank_frame();
    f.cells[cell_offset(0, 5) + 1] = 0x17;  // a blank on blue
    EXPECT_TRUE(last_screen_row_blank(f, 4));
    EXPECT_FALSE(last_screen_row_blank(f, 5));
    EXPECT_EQ(render(f).find("\x1b[0;44m "), 5 * std::string("\x1b[0m\r\n").size());
    f.colours[1] = {0, 0, 0};
    EXPECT_TRUE(last_screen_row_blank(f, 5));
    EXPECT_EQ(render(f), "");
}

TEST(LastScreen, NeverWritesPastTheBuffer) {
    Frame f = blank_frame();
    for (int i = 0; i < FRAME_BYTES; i += 2) f.cells[i] = 0xDB, f.cells[i + 1] = static_cast<uint8_t>(i / 2);
    char small[100];
    EXPECT_EQ(render_last_screen(f, ColourMode::TrueColour, small, sizeof small), sizeof small);
    // The largest rendering fits the buffer meant for it.
    std::string big(LAST_SCREEN_MAX_BYTES + 1, '\0');
    EXPECT_LT(render_last_screen(f, ColourMode::TrueColour, big.data(), big.size()), LAST_SCREEN_MAX_BYTES);
}

}  // namespace
