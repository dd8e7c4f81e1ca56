#include "screen/pc_session.h"

#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/markup.h"
#include "screen/text_screen.h"
#include "testing/headless_console.h"

namespace {

// A session builds the global screen over the machine it starts, taking over the BIOS cursor;
// its end presents the last picture on the console, destroys the screen and detaches the
// console, so that nothing shows on it afterwards.
TEST(PcSession, BuildsTheGlobalScreenOnTheMachineAndPresentsTheLastPictureAtItsEnd) {
    HeadlessConsole console;
    {
        const PcSession session(&console);
        ASSERT_NE(g_screen.format_buffer, nullptr);
        ASSERT_NE(g_screen.offscreen, nullptr);
        EXPECT_EQ(screen_where_x(&g_screen), 1);
        EXPECT_EQ(screen_where_y(&g_screen), 1);
        markup_printf(&g_screen, "@0E@Ends");
        EXPECT_TRUE(console.frames().empty());  // nothing waited, so nothing was shown yet
    }
    ASSERT_EQ(console.frames().size(), 1u);
    EXPECT_EQ(console.last_frame().char_at(0, 0), 'E');
    EXPECT_EQ(console.last_frame().attr_at(0, 0), 0x0E);
    EXPECT_EQ(g_screen.format_buffer, nullptr);
    EXPECT_EQ(g_screen.offscreen, nullptr);
    pc_text_page(0)[0] = 'X';
    pc_present();
    EXPECT_EQ(console.frames().size(), 1u);  // the console is no longer the machine's
}

// Each session starts from the power-on machine, whatever the one before left.
TEST(PcSession, StartsEachRunOnAPoweredOnMachine) {
    HeadlessConsole console;
    {
        const PcSession first(&console);
        screen_goto(&g_screen, 40, 12);
        screen_sync_cursor(&g_screen);
        markup_printf(&g_screen, "left");
    }
    const PcSession second(&console);
    EXPECT_EQ(pc_text_page(0)[0], ' ');
    EXPECT_EQ(screen_where_x(&g_screen), 1);
    EXPECT_EQ(screen_where_y(&g_screen), 1);
}

}  // namespace
