// The choice row the exit box's questions are made of: what each key does to the highlight
// and which answer it gives, the row on the screen while it is asked, and the box it is asked
// in keeping the cursor hidden until it has closed.
#include "app/choice_row.h"

#include <optional>

#include "app/editor_test_util.h"

namespace editor_test {
namespace {

// A row of four, so that moving round it is seen apart from the questions' rows of three.
constexpr Choice CHOICES[] = {
    {'K', 12, "@1A@K@1F@EEP", ExitAnswer::save},
    {'F', 21, "@1A@F@1F@ORCE", ExitAnswer::overwrite},
    {'Q', 31, "@1A@Q@1F@UIT", ExitAnswer::leave},
    {'R', 40, "@1A@R@1F@ETURN", ExitAnswer::back},
};
constexpr ChoiceRow ROW = {
    .column = 10,
    .row = 6,
    .line =
        "@19@\xB3@12@ K@17@EEP @10@\xB3 @19@\xB3@12@ F@17@ORCE @10@\xB3 @19@\xB3@12@ Q@17@UIT @10@\xB3 "
        "@19@\xB3@12@ R@17@ETURN @10@\xB3",
    .choices = CHOICES,
    .first = 2,
};

struct KeyCase {
    int highlighted;  // before the key
    KeyCode key;
    int highlighted_after;
    std::optional<ExitAnswer> answer;
};

TEST(ChoiceRow, KeysMoveTheHighlightRoundTheRowOrAnswer) {
    const KeyCase cases[] = {
        {0, KEY_RIGHT, 1, std::nullopt},
        {3, KEY_RIGHT, 0, std::nullopt},  // round from the last to the first
        {1, KEY_TAB, 2, std::nullopt},
        {3, KEY_TAB, 0, std::nullopt},
        {2, KEY_LEFT, 1, std::nullopt},
        {0, KEY_LEFT, 3, std::nullopt},  // round from the first to the last
        {0, KEY_SHIFT_TAB, 3, std::nullopt},
        {2, KEY_SHIFT_TAB, 1, std::nullopt},
        {1, KEY_ENTER, 1, ExitAnswer::overwrite},
        {3, KEY_ENTER, 3, ExitAnswer::back},
        {0, ' ', 0, ExitAnswer::save},
        {2, ' ', 2, ExitAnswer::leave},
        // A letter takes its choice whatever is highlighted, in either case.
        {0, 'Q', 0, ExitAnswer::leave},
        {3, 'q', 3, ExitAnswer::leave},
        {1, 'K', 1, ExitAnswer::save},
        {2, 'f', 2, ExitAnswer::overwrite},
        {0, 'r', 0, ExitAnswer::back},
        {1, KEY_ESC, 1, ExitAnswer::back},
        {0, KEY_CTRL_C, 0, ExitAnswer::back},  // Ctrl-C as Esc
        // Keys that mean nothing here.
        {1, 'x', 1, std::nullopt},
        {1, 'Y', 1, std::nullopt},
        {2, KEY_UP, 2, std::nullopt},
        {2, KEY_DOWN, 2, std::nullopt},
        {2, KEY_F1, 2, std::nullopt},
        {3, KEY_BACKSPACE, 3, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        int highlighted = c.highlighted;
        EXPECT_EQ(choice_row_take_key(ROW, &highlighted, c.key), c.answer) << c.key << " on " << c.highlighted;
        EXPECT_EQ(highlighted, c.highlighted_after) << c.key << " on " << c.highlighted;
    }
}

class ChoiceRowOnScreen : public EditorFixture {
protected:
    // Which choice the frame highlights (its letter in the highlight's colours), -1 for none
    // or several.
    static int highlighted(const Frame& f) {
        int found = -1;
        for (int i = 0; i < 4; ++i)
            if (f.attr_at(CHOICES[i].column - 1, ROW.row - 1) == 0x1A) found = found < 0 ? i : -2;
        return found < 0 ? -1 : found;
    }
};

TEST_F(ChoiceRowOnScreen, DrawsTheRowAtItsPlaceAndMovesTheHighlightUntilAKeyAnswers) {
    push({KEY_LEFT, KEY_LEFT, KEY_LEFT, 'x', KEY_ENTER});
    EXPECT_EQ(choice_row_ask(ROW), ExitAnswer::back);
    EXPECT_EQ(console.keys_left(), 0u);
    std::vector<int> shown;  // the highlight of each frame, once a key was waited for
    for (const RecordedFrame& f : console.frames()) shown.push_back(highlighted(f.frame));
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 0, 3}));  // 'x' changed nothing to present again
    expect_cells(frame_cells(console.last_frame(), ROW.row - 1), ROW.column - 1,
                 "│ KEEP │ │ FORCE │ │ QUIT │ │ RETURN │", "bnnggggkkbnngggggkkbnnggggkkbnhwwwwwgk",
                 "b=19 k=10 g=17 w=1F n=12 h=1A");
}

// A paste's characters come with no key (scan code 0): they neither answer nor move.
TEST_F(ChoiceRowOnScreen, TakesKeyPressesOnly) {
    for (char c : std::string("kFq r\r")) console.push_key(PcKeystroke{static_cast<uint8_t>(c), 0});
    push({KEY_RIGHT, 'K'});
    EXPECT_EQ(choice_row_ask(ROW), ExitAnswer::save);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(highlighted(console.last_frame()), 3);
}

// The cursor stays hidden from the moment the box has opened until it has closed, the closing
// animation included, and shows again after it: with the effects on and off.
TEST_F(ChoiceRowOnScreen, TheQuestionBoxHidesTheCursorUntilItHasClosed) {
    for (bool effects : {false, true}) {
        SCOPED_TRACE(effects);
        auto state = std::make_unique<EditorState>();
        state->effects = effects;
        editor_build_boxes(state.get());
        editor_show_cursor();
        console.clear_frames();
        push({'Q'});
        editor_open_question_box(state.get(), &state->exit_box);
        EXPECT_EQ(choice_row_ask(ROW), ExitAnswer::leave);
        const size_t asked = console.frames().size();
        editor_close_question_box(state.get(), &state->exit_box);
        EXPECT_FALSE(box_is_open(&state->exit_box));
        EXPECT_EQ(pc_video_read_cursor(0).start_line, 7);
        EXPECT_EQ(pc_video_read_cursor(0).end_line, 8);
        ASSERT_GE(asked, 1u);
        const auto& frames = console.frames();
        EXPECT_FALSE(frames[asked - 1].frame.cursor_visible()) << "while the row waited for its key";
        for (size_t i = asked; i < frames.size(); ++i)
            EXPECT_FALSE(frames[i].frame.cursor_visible()) << "frame " << i << " of the closing";
        editor_destroy_boxes(state.get());
    }
}

}  // namespace
}  // namespace editor_test
