#include "web/screen_text.h"

#include <gtest/gtest.h>

namespace {

void put(Frame& frame, int column, int row, uint8_t character) {
    frame.cells[static_cast<size_t>(2 * (row * FRAME_COLUMNS + column))] = character;
}

TEST(ScreenText, RowsAsUtf8WithoutTrailingBlanks) {
    Frame frame;
    put(frame, 0, 0, 0xC9);  // double top-left corner
    put(frame, 1, 0, 'A');
    put(frame, 3, 0, 0x01);  // smiling face, not a control character
    put(frame, 79, 24, 'z');
    put(frame, 5, 1, 0xFF);  // a blank
    const std::string text = frame_rows_text(frame);
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_EQ(first, "\xE2\x95\x94" "A \xE2\x98\xBA");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), FRAME_ROWS - 1);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), std::string(79, ' ') + "z");
    EXPECT_EQ(text.find('\x01'), std::string::npos);
}

}  // namespace
