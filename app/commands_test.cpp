// The seven field commands: their boxes, titles, brackets and key help, accepting and
// cancelling, the modified flag, and how the effects flag opens and closes the boxes.
#include <cstring>

#include "app/editor_test_util.h"

namespace editor_test {
namespace {

class Commands : public EditorFixture {
protected:
    void start(const Bytes& image = sample_image(), bool effects = false) {
        write_file(image);
        ASSERT_EQ(start_editor(&state, effects ? std::vector<const char*>{} : std::vector{"-N"}), EDITOR_RUNNING);
    }
    void TearDown() override {
        editor_destroy_boxes(&state);
        EditorFixture::TearDown();
    }
    bool any_box_open() {
        for (PopupBox* b : {&state.name_box, &state.number_box, &state.exit_box, &state.weapon_box, &state.saying_box})
            if (box_is_open(b)) return true;
        return false;
    }
    // The 239 bytes of record `index` of the loaded table, as a one-record image.
    Bytes record_bytes(int index) const {
        return enemy_file_image::record_bytes(state.table[static_cast<size_t>(index)]);
    }

    EditorState state;
};

struct Layout {
    KeyCode key;
    int left, right;  // 0-based frame columns; rows 7 to 11
    bool shadow;
    const char* title;
    int title_column;  // 0-based
    int open_bracket;  // 0-based, on row 9
    int close_bracket;
    const char* value;  // of the sample's first monster
};

const Layout LAYOUTS[] = {
    {'1', 11, 67, true, "[ Monster Name ]", 31, 13, 65, "Bog Newt 1"},
    {'2', 31, 48, true, "[ Strength ]", 34, 34, 45, "1"},
    {'3', 31, 48, true, "[ Gold ]", 36, 34, 45, "0"},
    {'4', 11, 67, true, "[ Weapon Name ]", 32, 13, 65, "Wet Sock"},
    {'5', 31, 48, true, "[ Experience ]", 33, 34, 45, "5"},
    {'6', 31, 48, true, "[ Hit Points ]", 33, 34, 45, "10"},
    {'7', 1, 78, false, "[ Death Saying ]", 31, 3, 76, "Glorp 0!"},
};

// The picture while the entry field waits for its first key.
TEST_F(Commands, OpenTheirBoxWithTitleBracketsFieldAndKeyHelp) {
    start();
    for (const Layout& l : LAYOUTS) {
        SCOPED_TRACE(static_cast<char>(l.key));
        push({l.key, KEY_ESC});
        editor_step(&state);
        const Frame& f = console.last_frame();
        EXPECT_EQ(f.char_at(l.left, 7), 0xDA);
        EXPECT_EQ(f.attr_at(l.left, 7), 0x10);
        EXPECT_EQ(f.char_at(l.right, 11), 0xD9);
        EXPECT_EQ(f.attr_at(l.right, 11), 0x19);
        EXPECT_EQ(f.attr_at(l.right + 1, 8), l.shadow ? 0x08 : 0x07);
        const std::string title = l.title;
        EXPECT_EQ(frame_text(f, l.title_column, 7, static_cast<int>(title.size())), title);
        EXPECT_EQ(f.attr_at(l.title_column, 7), 0x10);
        EXPECT_EQ(f.attr_at(l.title_column + 2, 7), 0x1F);
        EXPECT_EQ(f.attr_at(l.title_column + static_cast<int>(title.size()) - 1, 7), 0x19);
        EXPECT_EQ(f.char_at(l.open_bracket, 9), '[');
        EXPECT_EQ(f.attr_at(l.open_bracket, 9), 0x18);
        EXPECT_EQ(f.char_at(l.close_bracket, 9), ']');
        EXPECT_EQ(f.attr_at(l.close_bracket, 9), 0x17);
        // The field: the value in white on blue, the rest magenta dots.
        const int first = l.open_bracket + 1;
        const int length = static_cast<int>(std::strlen(l.value));
        EXPECT_EQ(frame_text(f, first, 9, length), l.value);
        for (int c = first; c < l.close_bracket; ++c) {
            const bool value_cell = c < first + length;
            EXPECT_EQ(f.attr_at(c, 9), value_cell ? 0x1F : 0x15) << c;
            EXPECT_EQ(f.char_at(c, 9), value_cell ? l.value[c - first] : '.') << c;
        }
        EXPECT_EQ(frame_text(f, 0, 24, 80),
                  "  [ESC] - Cancels     [ENTER] - Accepts     [CTRL-Y] - Erases Entire Entry Box  ");
        EXPECT_EQ(f.attr_at(0, 24), 0x07);
        EXPECT_EQ(f.attr_at(79, 24), 0x1F);
        EXPECT_EQ(f.cursor_row, 9);
        EXPECT_EQ(f.cursor_column, first + length);
        EXPECT_EQ(f.cursor_start, 1);  // insert mode
        EXPECT_EQ(f.cursor_end, 8);
        EXPECT_FALSE(any_box_open());
        EXPECT_FALSE(state.modified);
    }
}

struct EditCase {
    KeyCode key;
    const char* typed;  // after Ctrl-Y erased the field
    int offset;         // of the field in the record
    bool text;
    const char* text_value;
    int32_t number_value;
};

const EditCase EDITS[] = {
    {'1', "Grub", NAME_AT, true, "Grub", 0},
    {'2', "777", STRENGTH_AT, false, nullptr, 777},
    {'3', "2099999999", GOLD_AT, false, nullptr, 2099999999},
    {'4', "Big Stick", WEAPON_AT, true, "Big Stick", 0},
    {'5', "", EXPERIENCE_AT, false, nullptr, 0},
    {'6', "31", HIT_POINTS_AT, false, nullptr, 31},
    {'7', "Ouch, my % and my @1F@knees", SAYING_AT, true, "Ouch, my % and my @1F@knees", 0},
};

TEST_F(Commands, EnterStoresTheValueAndSetsTheModifiedFlag) {
    for (bool effects : {false, true}) {
        for (const EditCase& e : EDITS) {
            SCOPED_TRACE(std::string(1, static_cast<char>(e.key)) + (effects ? " effects" : ""));
            start(sample_image(), effects);
            push({KEY_RIGHT, e.key, KEY_CTRL_Y});  // the second monster, record 1
            type(e.typed);
            push({KEY_ENTER});
            const auto other = record_bytes(0);
            editor_step(&state);
            editor_step(&state);
            const Bytes record = record_bytes(1);
            if (e.text) {
                EXPECT_EQ(get_text(record, 0, e.offset), e.text_value);
                EXPECT_EQ(record[e.offset + 1 + std::strlen(e.text_value)], 0);
            } else {
                EXPECT_EQ(get_number(record, 0, e.offset), e.number_value);
            }
            EXPECT_TRUE(state.modified);
            EXPECT_EQ(other, record_bytes(0));
            EXPECT_FALSE(any_box_open());
            EXPECT_EQ(pc_video_read_cursor(0).start_line, 7);
            EXPECT_EQ(pc_video_read_cursor(0).end_line, 8);
            EXPECT_EQ(g_screen.attribute, 0x07);
            editor_destroy_boxes(&state);
            state = EditorState{};
        }
    }
}

TEST_F(Commands, EscLeavesTheRecordAndTheFlagAsTheyWere) {
    for (const EditCase& e : EDITS) {
        SCOPED_TRACE(static_cast<char>(e.key));
        start();
        const auto before = record_bytes(0);
        push({e.key, KEY_CTRL_Y});
        type("123");
        push({KEY_ESC});
        editor_step(&state);
        EXPECT_EQ(record_bytes(0), before);
        EXPECT_FALSE(state.modified);
        EXPECT_FALSE(any_box_open());
        editor_destroy_boxes(&state);
        state = EditorState{};
    }
}

// Enter without a change still stores the value and counts as a change.
TEST_F(Commands, EnterWithoutAChangeStillSetsTheModifiedFlag) {
    for (const Layout& l : LAYOUTS) {
        SCOPED_TRACE(static_cast<char>(l.key));
        start();
        const auto before = record_bytes(0);
        push({l.key, KEY_ENTER});
        editor_step(&state);
        EXPECT_TRUE(state.modified);
        for (int i = 0; i < ENEMY_RECORD_SIZE; ++i)  // texts: a terminator was already in place
            EXPECT_EQ(record_bytes(0)[i], before[i]) << i;
        editor_destroy_boxes(&state);
        state = EditorState{};
    }
}

TEST_F(Commands, StoreAnEmptyTextAndOneCutAtItsLimitWithTheirTerminators) {
    start();
    push({'1', KEY_CTRL_Y, KEY_ENTER});
    editor_step(&state);
    EXPECT_EQ(state.table[0].bytes[NAME_AT], 0);
    EXPECT_EQ(state.table[0].bytes[NAME_AT + 1], 0);

    push({'4', KEY_CTRL_Y});
    type(std::string(60, 'w').c_str());  // the field stops at 51
    push({KEY_ENTER});
    editor_step(&state);
    EXPECT_EQ(state.table[0].bytes[WEAPON_AT], 51);
    EXPECT_EQ(state.table[0].bytes[WEAPON_AT + 1 + 51], 0);
    EXPECT_EQ(state.table[0].bytes[WEAPON_AT + 1 + 50], 'w');
}

// A loaded saying of 73 to 85 characters is offered as its first 72; Enter without a change
// keeps it whole, a real edit stores the field's text.
TEST_F(Commands, OfferALongLoadedSayingAsItsFirst72Characters) {
    Bytes t = sample_image();
    std::string saying;
    for (int i = 0; i < 80; ++i) saying += static_cast<char>('A' + i % 26);
    put_text(t, 0, SAYING_AT, saying);
    start(t);
    const Bytes loaded = record_bytes(0);
    push({'7', KEY_ENTER});
    editor_step(&state);
    EXPECT_TRUE(state.modified);
    EXPECT_EQ(record_bytes(0), loaded);
    // The next screen shows it on two rows.
    editor_draw_main_screen(&state);
    EXPECT_EQ(page_text(26, 10, 53), "[" + saying.substr(0, 51) + "]");
    EXPECT_EQ(page_text(26, 11, 31), "[" + saying.substr(51, 29) + "]");

    push({'7', KEY_END, KEY_BACKSPACE, KEY_ENTER});
    editor_step(&state);
    EXPECT_EQ(state.table[0].bytes[SAYING_AT], 71);
    EXPECT_EQ(std::memcmp(&state.table[0].bytes[SAYING_AT + 1], saying.data(), 71), 0);
    EXPECT_EQ(state.table[0].bytes[SAYING_AT + 1 + 71], 0);
}

// Texts the fields cannot show whole reach the file as they were after an untouched Enter.
TEST_F(Commands, KeepTextsTheFieldsCannotShowWholeWhenEnterChangesNothing) {
    const struct {
        const char* what;
        int offset;
        KeyCode key;
        std::string text;
    } cases[] = {
        {"a saying of 85", SAYING_AT, '7', std::string(85, 's')},
        {"a saying of 73", SAYING_AT, '7', std::string(73, 't')},
        {"a name of 55", NAME_AT, '1', std::string(55, 'n')},
        {"a name holding a NUL", NAME_AT, '1', std::string("Bog\0Newt", 8)},
        {"a weapon of 60", WEAPON_AT, '4', std::string(60, 'w')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes t = sample_image();
        put_text(t, 0, c.offset, c.text);
        start(t);
        const Bytes loaded = record_bytes(0);
        push({c.key, KEY_ENTER});
        editor_step(&state);
        EXPECT_TRUE(state.modified);
        EXPECT_EQ(record_bytes(0), loaded);
        editor_destroy_boxes(&state);
        state = EditorState{};
    }
}

// What counts is whether a key changed the text, not whether the result looks like the offer:
// a text typed again over one that held more than the field showed is stored as typed.
TEST_F(Commands, KeysThatChangedTheTextStoreItEvenWhenItEndsAsOffered) {
    Bytes t = sample_image();
    put_text(t, 0, NAME_AT, std::string("ab\0defghij", 10));
    std::string saying;
    for (int i = 0; i < 85; ++i) saying += static_cast<char>('a' + i % 26);
    put_text(t, 0, SAYING_AT, saying);
    start(t);
    push({'1', KEY_CTRL_Y});
    type("ab");
    push({KEY_ENTER});
    editor_step(&state);
    EXPECT_EQ(state.table[0].bytes[NAME_AT], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&state.table[0].bytes[NAME_AT + 1]), 3),
              std::string("ab\0", 3));

    // The last character shown taken away and typed again: the saying is what the field holds.
    push({'7', KEY_END, KEY_BACKSPACE, static_cast<KeyCode>(saying[71]), KEY_ENTER});
    editor_step(&state);
    EXPECT_EQ(state.table[0].bytes[SAYING_AT], 72);
    EXPECT_EQ(std::memcmp(&state.table[0].bytes[SAYING_AT + 1], saying.data(), 72), 0);
}

// Ctrl-C in a number field leaves as Esc does; in a text field it is the character 03h.
TEST_F(Commands, CtrlCCancelsANumberAndIsACharacterInAText) {
    start();
    const auto before = record_bytes(0);
    push({'2', KEY_CTRL_Y, '9', KEY_CTRL_C});
    editor_step(&state);
    EXPECT_EQ(record_bytes(0), before);
    EXPECT_FALSE(state.modified);
    EXPECT_FALSE(any_box_open());

    push({'1', KEY_END, KEY_CTRL_C, KEY_ENTER});
    editor_step(&state);
    const uint8_t length = state.table[0].bytes[NAME_AT];
    EXPECT_EQ(state.table[0].bytes[NAME_AT + length], 0x03);
}

// A number the field shows as a large unsigned value comes back as the same 32 bits.
TEST_F(Commands, KeepANegativeNumberAcceptedUnchanged) {
    Bytes t = sample_image();
    put_number(t, 0, HIT_POINTS_AT, -1);
    start(t);
    push({'6', KEY_ENTER});
    editor_step(&state);
    EXPECT_EQ(enemy_number(state.table[0], EnemyNumberField::hit_points), -1);
    EXPECT_TRUE(state.modified);
}

// The boxes open and close at once with the effects off, and with a growing and a narrowing
// frame while the cursor is hidden with them on; S between two commands switches the way.
TEST_F(Commands, AnimateTheirBoxesBehindAHiddenCursorOnlyWithTheEffectsOn) {
    start();
    constexpr int64_t SECOND = 1'000'000'000;
    for (bool effects : {false, true}) {
        SCOPED_TRACE(effects);
        if (effects) {
            push({'s'});
            editor_step(&state);
            ASSERT_TRUE(state.effects);
        }
        console.clear_frames();
        const int64_t now = console.now_ns();
        console.push_keycode('2', now + SECOND);
        console.push_keycode(KEY_ESC, now + 2 * SECOND);
        editor_step(&state);
        int hidden = 0, partial = 0;
        for (const RecordedFrame& r : console.frames()) {
            const Frame& f = r.frame;
            if (!f.cursor_visible()) ++hidden;
            // A box frame narrower than the number box, at its middle row.
            if (f.char_at(31, 9) != 0xB3 && f.attr_at(39, 9) == 0x17) ++partial;
        }
        if (effects) {
            EXPECT_GE(hidden, 14);  // 8 frames growing, 8 narrowing, at least most of them shown
            EXPECT_GE(partial, 1);
        } else {
            EXPECT_EQ(hidden, 0);
            EXPECT_EQ(partial, 0);
        }
        EXPECT_EQ(pc_video_read_cursor(0).start_line, 7);
        EXPECT_FALSE(any_box_open());
    }
}

}  // namespace
}  // namespace editor_test
