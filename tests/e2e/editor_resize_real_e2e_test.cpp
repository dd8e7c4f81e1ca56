// vesk-edit in xterm and kitty whose window is resized as a person drags it: centred in a larger
// window (seen in the window's own pixels), the size notice in a smaller one, and editing on.
#include "tests/e2e/real_editor.h"

namespace {

class RealResize : public RealEditorTest {};

// The help bar's blue of the 16-colour palettes of both terminals (xterm's is 0000EE, kitty's
// 0000AA-ish): blue, and little else.
bool is_blue(const CellRgb& c) { return c.b >= 0x80 && c.r < 0x60 && c.g < 0x60; }

TEST_P(RealResize, CentresInALargerWindowWaitsInASmallerOneAndEditsOn) {
    ASSERT_TRUE(ok(wait_main_screen(1, 1)));

    ASSERT_TRUE(ok(terminal().resize(100, 31)));
    ASSERT_TRUE(ok(terminal().wait_for_screen(
        [](const ScreenText& s) {
            const PcText pc(s);
            return s.columns() == 100 && s.rows() == 31 && pc.row_text(14) == position_line(1, 1) &&
                   s.text(3, 10, 2) == " ┌" && s.text(2).find_first_not_of(' ') == std::string::npos &&
                   s.text(27, 0, 10).find_first_not_of(' ') == std::string::npos;
        },
        "the main screen centred in 100x31")));
    // What the window really shows, once the terminal has drawn it: the help bar from column 11
    // to 88 of row 27 on blue (its first cell is a blank in black), the cells beside the frame not.
    const std::string shot = directory() + "/centred.png";
    std::string seen;
    const auto centred_in_the_picture = [&] {
        std::string error;
        if (!terminal().screenshot(shot, &error)) {
            seen = error;
            return false;
        }
        const std::optional<CellRgb> left_of_bar = terminal().cell_colour(shot, 27, 9);
        const std::optional<CellRgb> bar = terminal().cell_colour(shot, 27, 11);
        const std::optional<CellRgb> bar_end = terminal().cell_colour(shot, 27, 88);
        const std::optional<CellRgb> right_of_bar = terminal().cell_colour(shot, 27, 90);
        if (!bar || !left_of_bar || !bar_end || !right_of_bar) {
            seen = "cannot read the picture's pixels";
            return false;
        }
        seen = "row 27, columns 9, 11, 88, 90: " + to_hex(*left_of_bar) + " " + to_hex(*bar) + " " + to_hex(*bar_end) +
               " " + to_hex(*right_of_bar);
        return !is_blue(*left_of_bar) && is_blue(*bar) && is_blue(*bar_end) && !is_blue(*right_of_bar);
    };
    EXPECT_TRUE(ok(terminal().wait_for(centred_in_the_picture, "the help bar centred in the window's pixels"))) << seen;

    ASSERT_TRUE(ok(terminal().resize(70, 20)));
    ASSERT_TRUE(ok(terminal().wait_for_screen(
        [](const ScreenText& s) { return s.text(0, 0, 26) == "The terminal is too small."; }, "the size notice")));

    ASSERT_TRUE(ok(terminal().resize(80, 25)));
    ASSERT_TRUE(ok(wait_main_screen(1, 1)));
    press({"1"});
    ASSERT_TRUE(ok(wait_pc_text(24, 0, FIELD_HELP)));
    press({"End", "r", "Return"});
    ASSERT_TRUE(ok(wait_main_screen(1, 1)));
    EXPECT_EQ(leave_with("y"), 1);
    EXPECT_EQ(saved_name(0), std::string(EDIT_NAME) + "r");
}

REAL_TERMINALS(RealResize);

}  // namespace
