// Pointing on the editor's screens: each screen's map from a cell to keys, as a table of cases
// without any console, and the editor driven end to end by clicks and wheel turns on the
// headless console.
#include <memory>
#include <optional>
#include <string>

#include "app/choice_row.h"
#include "app/editor_test_util.h"

namespace editor_test {
namespace {

constexpr PcPointer click(int column, int row) {
    return PcPointer{PcPointerAction::click, static_cast<uint8_t>(column), static_cast<uint8_t>(row), false};
}
constexpr PcPointer wheel(PcPointerAction action, bool shift, int column = 40, int row = 12) {
    return PcPointer{action, static_cast<uint8_t>(column), static_cast<uint8_t>(row), shift};
}

struct MapCase {
    PcPointer report;  // 0-based cell
    PointerKeys keys;  // what it gives
};

// Each case's keys, the case named by its cell in a failure.
template <typename Map>
void expect_keys(const std::vector<MapCase>& cases, Map map) {
    for (const MapCase& c : cases) {
        SCOPED_TRACE("action " + std::to_string(static_cast<int>(c.report.action)) + " at column " +
                     std::to_string(c.report.column) + " row " + std::to_string(c.report.row));
        const std::optional<PointerKeys> keys = map(c.report);
        ASSERT_TRUE(keys.has_value());
        EXPECT_EQ(*keys, c.keys);
    }
}

TEST(MainScreenPointer, FieldLinesKeyHelpItemsAndTheWheelGiveTheirKeys) {
    const auto state = std::make_unique<EditorState>();
    const std::vector<MapCase> cases = {
        // Each field's line, all along the row, gives its number key.
        {click(0, 4), {'1'}},
        {click(79, 4), {'1'}},
        {click(10, 5), {'2'}},
        {click(10, 6), {'3'}},
        {click(10, 7), {'4'}},
        {click(10, 8), {'5'}},
        {click(10, 9), {'6'}},
        {click(30, 10), {'7'}},
        // A short saying has no second row; the header, the blank rows and the position line
        // give nothing.
        {click(30, 11), {}},
        {click(10, 1), {}},
        {click(10, 3), {}},
        {click(10, 14), {}},
        {click(10, 23), {}},
        // The key help: " [↑,↓] - Change Level   [◄,►] - Change Monster   [F1] - Help   [ESC] - Exits"
        {click(3, 24), {KEY_UP}},
        {click(4, 24), {}},
        {click(5, 24), {KEY_DOWN}},
        {click(10, 24), {}},
        {click(26, 24), {KEY_LEFT}},
        {click(28, 24), {KEY_RIGHT}},
        {click(49, 24), {}},
        {click(50, 24), {KEY_F1}},
        {click(53, 24), {KEY_F1}},
        {click(54, 24), {}},
        {click(64, 24), {KEY_ESC}},
        {click(68, 24), {KEY_ESC}},
        {click(69, 24), {}},
        // The wheel, wherever it turns: down the next monster, up the previous; with Shift the
        // next and the previous level.
        {wheel(PcPointerAction::wheel_down, false), {KEY_RIGHT}},
        {wheel(PcPointerAction::wheel_up, false, 0, 4), {KEY_LEFT}},
        {wheel(PcPointerAction::wheel_down, true), {KEY_UP}},
        {wheel(PcPointerAction::wheel_up, true, 64, 24), {KEY_DOWN}},
    };
    expect_keys(cases, [&](const PcPointer& p) { return editor_main_screen_pointer_keys(*state, p); });
}

TEST(MainScreenPointer, ASayingOnTwoRowsTakesClicksOnBoth) {
    const auto state = std::make_unique<EditorState>();
    state->level = 2;
    state->monster = 3;
    EnemyRecord& record = state->table[static_cast<size_t>(enemy_file_record_index(2, 3))];
    enemy_file_store_text(&record, EnemyTextField::death_saying,
                          "You have not seen the last of me, for I shall come back with my seven brothers");
    expect_keys({{click(30, 10), {'7'}}, {click(30, 11), {'7'}}, {click(30, 12), {}}},
                [&](const PcPointer& p) { return editor_main_screen_pointer_keys(*state, p); });
}

class BoxPointer : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        editor_build_boxes(state.get());
    }
    void TearDown() override {
        editor_destroy_boxes(state.get());
        EditorFixture::TearDown();
    }
    std::unique_ptr<EditorState> state = std::make_unique<EditorState>();
};

TEST_F(BoxPointer, KeyHelpItemsGiveTheirKeysAndAClickOutsideTheBoxIsEsc) {
    // The name box: columns 12 to 68, rows 8 to 12 (1-based); its shadow is outside.
    const std::vector<MapCase> cases = {
        {click(11, 7), {}},
        {click(67, 11), {}},
        {click(40, 9), {}},
        {click(10, 7), {KEY_ESC}},
        {click(68, 11), {KEY_ESC}},
        {click(40, 6), {KEY_ESC}},
        {click(40, 12), {KEY_ESC}},
        {click(0, 0), {KEY_ESC}},
        // "  [ESC] - Cancels     [ENTER] - Accepts     [CTRL-Y] - Erases Entire Entry Box"
        {click(2, 24), {KEY_ESC}},
        {click(6, 24), {KEY_ESC}},
        {click(22, 24), {KEY_ENTER}},
        {click(28, 24), {KEY_ENTER}},
        {click(44, 24), {KEY_CTRL_Y}},
        {click(51, 24), {KEY_CTRL_Y}},
        {click(7, 24), {}},
        {click(35, 24), {}},
        {click(79, 24), {}},
        {wheel(PcPointerAction::wheel_down, false, 0, 0), {}},
    };
    expect_keys(cases, [&](const PcPointer& p) { return editor_field_box_pointer_keys(&state->name_box, p); });
    // The number box is narrower: columns 32 to 49.
    expect_keys({{click(31, 9), {}}, {click(48, 9), {}}, {click(30, 9), {KEY_ESC}}, {click(49, 9), {KEY_ESC}}},
                [&](const PcPointer& p) { return editor_field_box_pointer_keys(&state->number_box, p); });
}

TEST(ChoiceRowPointer, AClickOnAChoiceBetweenItsBarsGivesItsLetter) {
    // "│ YES │ │ NO │" from column 10 (1-based) on row 5.
    constexpr Choice choices[] = {
        {'Y', 12, "@1A@Y@1F@ES", ExitAnswer::save},
        {'N', 20, "@1A@N@1F@O", ExitAnswer::leave},
    };
    const ChoiceRow row{10, 5, "\xB3 YES \xB3 \xB3 NO \xB3", choices, 0};
    const std::vector<MapCase> cases = {
        {click(9, 4), {}},     {click(10, 4), {'Y'}}, {click(12, 4), {'Y'}},
        {click(14, 4), {'Y'}}, {click(15, 4), {}},    {click(17, 4), {}},
        {click(18, 4), {'N'}}, {click(21, 4), {'N'}}, {click(22, 4), {}},
        {click(12, 3), {}},    {click(12, 5), {}},    {wheel(PcPointerAction::wheel_up, false, 12, 4), {}},
    };
    expect_keys(cases, [&](const PcPointer& p) { return choice_row_pointer_keys(row, p); });
}

// The editor driven by the pointer, on the sample table.
class EditorPointing : public EditorFixture {
protected:
    void start() {
        write_sample();
        ASSERT_EQ(start_editor(state.get(), {"-N"}), EDITOR_RUNNING);
    }
    void TearDown() override {
        if (!editor_leaving(*state)) editor_destroy_boxes(state.get());
        EditorFixture::TearDown();
    }
    std::string gold() const { return std::to_string(enemy_number(state->table[0], EnemyNumberField::gold)); }
    std::string name() const {
        char text[NAME_TEXT_LIMIT + 1] = {};
        enemy_text_copy(state->table[0], EnemyTextField::name, text);
        return text;
    }
    std::unique_ptr<EditorState> state = std::make_unique<EditorState>();
};

TEST_F(EditorPointing, AClickOnAFieldsLineOpensItsBox) {
    start();
    console.push_click(10, 6);  // [3] - Monster Gold
    push({KEY_CTRL_Y});
    type("77");
    push({KEY_ENTER});
    editor_step(state.get());
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(gold(), "77");
    EXPECT_TRUE(state->modified);
    bool gold_box_shown = false;
    for (const RecordedFrame& f : console.frames())
        gold_box_shown |= frame_text(f.frame, 0, 7, 80).find("[ Gold ]") != std::string::npos;
    EXPECT_TRUE(gold_box_shown) << "the number box, titled Gold, over row 8";
}

TEST_F(EditorPointing, TheWheelTurnsThroughTheMonstersAndWithShiftTheLevels) {
    start();
    console.push_pointer(wheel(PcPointerAction::wheel_down, false));
    editor_step(state.get());
    EXPECT_EQ(state->monster, 1);
    console.push_pointer(wheel(PcPointerAction::wheel_up, false));
    console.push_pointer(wheel(PcPointerAction::wheel_up, false));
    editor_step(state.get());
    editor_step(state.get());
    EXPECT_EQ(state->monster, 10);  // round to the last of the level
    console.push_pointer(wheel(PcPointerAction::wheel_down, true));
    editor_step(state.get());
    EXPECT_EQ(state->level, 1);
    EXPECT_EQ(state->monster, 0);
    console.push_pointer(wheel(PcPointerAction::wheel_up, true));
    editor_step(state.get());
    EXPECT_EQ(state->level, 0);
    EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(EditorPointing, AClickOutsideTheBoxCancelsTheEditAsEsc) {
    start();
    console.push_click(10, 4);  // [1] - Monster Name
    type("xyz");
    console.push_click(40, 20);  // below the box
    editor_step(state.get());
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_FALSE(box_is_open(&state->name_box));
    EXPECT_FALSE(state->modified);
    EXPECT_EQ(name(), "Bog Newt 1");
}

TEST_F(EditorPointing, AClickInATextFieldPutsTheCursorOnThatCharacter) {
    start();
    // "Bog Newt 1" from column 15 (1-based): a click on the N of Newt, then a letter in
    // insert mode; a click past the text's end puts the cursor at its end.
    console.push_click(14 + 4, 4);  // the line of field 1
    console.push_click(14 + 4, 9);  // the field's cell 4, in the box
    type("X");
    console.push_click(64, 9);  // the field's last cell, far past the text
    type("!");
    console.push_click(22, 24);  // [ENTER]
    editor_step(state.get());
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(state->modified);
    EXPECT_EQ(name(), "Bog XNewt 1!");
}

TEST_F(EditorPointing, QuestionsTakeAClickedChoiceAndTheHelpBoxClosesOnAnyClick) {
    start();
    console.push_click(50, 24);                                       // [F1]
    console.push_pointer(wheel(PcPointerAction::wheel_down, false));  // no click: the box stays
    console.push_click(0, 0);
    editor_step(state.get());
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_FALSE(box_is_open(&state->help_box));
    EXPECT_EQ(state->monster, 0) << "the wheel turned nothing under the help box";

    state->modified = true;
    console.push_click(64, 24);  // [ESC]: the exit question
    console.push_click(40, 20);  // nothing there
    console.push_click(46, 9);   // CANCEL
    editor_step(state.get());
    EXPECT_EQ(state->exit_answer, ExitAnswer::back);
    console.push_click(66, 24);
    console.push_click(37, 9);  // NO
    editor_step(state.get());
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(state->exit_answer, ExitAnswer::leave);
    EXPECT_EQ(editor_finish(state.get()), EXIT_NORMAL);
}

}  // namespace
}  // namespace editor_test
