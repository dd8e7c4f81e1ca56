// Where the frame sits in windows of every kind of size.
#include "terminal/console_screen.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleScreen, PlacesTheFrameCentredOrReportsAWindowTooSmall) {
    struct Case {
        int rows, columns;
        bool fits;
        int top, left;
        bool right_edge, whole_screen;
    };
    const Case cases[] = {
        {25, 80, true, 0, 0, true, true},    {31, 100, true, 3, 10, false, false},
        {26, 81, true, 0, 0, false, false},  {25, 81, true, 0, 0, false, false},
        {24, 80, false, 0, 0, true, false}, {25, 79, false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        WriterSettings settings;
        const ConsoleWindow window = console_place_frame(c.rows, c.columns, &settings);
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
        EXPECT_EQ(window.fits, c.fits);
        EXPECT_EQ(window.rows, c.rows);
        EXPECT_EQ(window.columns, c.columns);
        EXPECT_EQ(settings.top, c.top);
        EXPECT_EQ(settings.left, c.left);
        EXPECT_EQ(settings.right_edge, c.right_edge);
        EXPECT_EQ(settings.whole_screen, c.whole_screen);
    }
}

}  // namespace
