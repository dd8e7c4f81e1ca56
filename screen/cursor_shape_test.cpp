// The cursor shape as the BIOS keeps and shows it, and the blink mode.
#include "screen/cursor_shape.h"

#include <gtest/gtest.h>

#include "screen/screen_test_support.h"

namespace {

using namespace screen_test;

class CursorShapeTest : public ScreenFixture {};

TEST_F(CursorShapeTest, CursorShapeIsPassedUnchanged) {
    struct Case {
        uint8_t start, end;
    };
    // The pair 3, 0 hides the cursor, yet it must read back as given, neither swapped nor clamped.
    for (const Case c : {Case{7, 8}, Case{1, 8}, Case{3, 0}}) {
        screen_set_cursor_shape(s, c.start, c.end);
        uint8_t out[4];
        screen_read_bios_cursor(s, out);
        EXPECT_EQ(out[2], c.start);
        EXPECT_EQ(out[3], c.end);
    }
    // Start 3 lies below end 0, so the presented frame must show no cursor.
    screen_set_cursor_shape(s, 3, 0);
    pc_present();
    EXPECT_FALSE(console.last_frame().cursor_visible());
}

// The machine's mode and the screen's own record are set separately, so both are checked after
// each switch.
TEST_F(CursorShapeTest, BlinkModeIsSetAndRecorded) {
    screen_blink_off(s);
    EXPECT_FALSE(pc_machine().blink);
    EXPECT_EQ(s->blink_on, 0);
    screen_blink_on(s);
    EXPECT_TRUE(pc_machine().blink);
    EXPECT_EQ(s->blink_on, 1);
}

}  // namespace
