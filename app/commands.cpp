// The seven field commands: each opens its box over the main screen, runs an entry field in
// it, stores the value when Enter accepted it, and closes the box again. What each field's
// command shows (its box, title, brackets) is its row of the fields' table (data/enemy_fields.h).
#include <cstring>
#include <iterator>

#include "app/boxes_and_cursor.h"
#include "app/commands.h"
#include "fields/entry_fields.h"
#include "screen/markup.h"

const char* const EDITOR_FIELD_KEY_HELP =
    " @19@ [@0B@ESC@19@]@1C@ - @17@C@1F@ancels     @19@[@0B@ENTER@19@]@1C@ - @17@A@1F@ccepts     "
    "@19@[@0B@CTRL-Y@19@] @1C@- @17@E@1F@rases @17@E@1F@ntire @17@E@1F@ntry @17@B@1F@ox  ";

namespace {

constexpr const char* FIELD_FILL = "@15@.";
constexpr uint8_t FIELD_ROW = 10;
constexpr uint8_t NUMBER_TITLE_ROW = 8;
constexpr uint8_t FIELD_ATTRIBUTE = 0x1F;
constexpr uint8_t KEY_HELP_ROW = 25;

// The items of the field's key help a click takes, as the line shows them.
constexpr PointerItem KEY_HELP_ITEMS[] = {{"[ESC]", KEY_ESC}, {"[ENTER]", KEY_ENTER}, {"[CTRL-Y]", KEY_CTRL_Y}};

// The box each field's command opens, by EnemyFieldScreen::box.
constexpr PopupBox EditorState::*FIELD_BOXES[] = {&EditorState::name_box, &EditorState::number_box,
                                                  &EditorState::weapon_box, &EditorState::saying_box};
static_assert(static_cast<size_t>(EnemyFieldBox::saying) + 1 == std::size(FIELD_BOXES));

PopupBox* field_box(EditorState* s, const EnemyField& field) {
    return &(s->*FIELD_BOXES[static_cast<size_t>(field.screen.box)]);
}

// A number's entry field is ten cells between its brackets.
static_assert([] {
    for (const EnemyField& f : ENEMY_FIELDS)
        if (!f.is_text && f.screen.close_bracket_column - f.screen.open_bracket_column - 1 != ENTRY_NUMBER_DIGITS)
            return false;
    return true;
}());

EnemyRecord* current_record(EditorState* s) {
    return &s->table[static_cast<size_t>(enemy_file_record_index(s->level, s->monster))];
}

void print_brackets(uint8_t open_column, uint8_t close_column) {
    screen_goto(&g_screen, open_column, FIELD_ROW);
    markup_printf(&g_screen, "@18@[");
    screen_goto(&g_screen, close_column, FIELD_ROW);
    markup_printf(&g_screen, "@17@]");
}

void print_field_key_help() {
    screen_goto(&g_screen, 1, KEY_HELP_ROW);
    markup_printf(&g_screen, "%s", EDITOR_FIELD_KEY_HELP);
}

// The cursor is placed and the colour set last, right before the entry field starts.
void place_field(uint8_t column) {
    screen_goto(&g_screen, column, FIELD_ROW);
    screen_set_attr(&g_screen, FIELD_ATTRIBUTE);
}

// Runs the entry field with the pointer mapped for the box around it until the field ends.
template <typename Edit>
EntryResult edit_in_box(const PopupBox* box, Edit edit) {
    const PointerScope pointing([box](const PcPointer& report) { return editor_field_box_pointer_keys(box, report); });
    return edit();
}

// Keys 1, 4 and 7. The field lies strictly between the brackets.
void run_text_command(EditorState* s, const EnemyField& field) {
    EnemyRecord* record = current_record(s);
    PopupBox* box = field_box(s, field);
    const EnemyFieldScreen& place = field.screen;
    // The working copy is refilled from the record every time, so a cancelled edit leaves
    // nothing behind.
    enemy_text_copy(*record, field.text, s->edit_buffer);
    editor_open_box(s, box);
    print_brackets(place.open_bracket_column, place.close_bracket_column);
    print_field_key_help();
    place_field(static_cast<uint8_t>(place.open_bracket_column + 1));
    const auto width = static_cast<uint16_t>(place.close_bracket_column - place.open_bracket_column - 1);
    bool typed_over = false;
    if (edit_in_box(box, [&] { return entry_edit_text(&g_screen, s->edit_buffer, FIELD_FILL, width, &typed_over); }) ==
        ENTRY_ACCEPTED) {
        // A text no key changed is stored as nothing, so that one the field cannot show whole (a
        // saying over 72 characters, a name over 51 or holding a NUL) reaches the file as it was.
        if (typed_over) enemy_file_store_text(record, field.text, s->edit_buffer);
        s->modified = true;  // as after any Enter: the exit question follows
    }
    screen_set_colors(&g_screen, 0, 7);
    editor_close_box(s, box);
}

// Keys 2, 3, 5 and 6 share the number box; each title is centred over it.
void run_number_command(EditorState* s, const EnemyField& field) {
    EnemyRecord* record = current_record(s);
    PopupBox* box = field_box(s, field);
    const EnemyFieldScreen& place = field.screen;
    editor_open_box(s, box);
    screen_goto(&g_screen, place.title_column, NUMBER_TITLE_ROW);
    markup_printf(&g_screen, "%s", place.title);
    print_brackets(place.open_bracket_column, place.close_bracket_column);
    print_field_key_help();
    place_field(static_cast<uint8_t>(place.open_bracket_column + 1));
    if (edit_in_box(box, [&] { return entry_edit_number(enemy_number(*record, field.number), FIELD_FILL); }) ==
        ENTRY_ACCEPTED) {
        enemy_file_store_number(record, field.number, entry_number_value);
        s->modified = true;
    }
    screen_set_colors(&g_screen, 0, 7);
    editor_close_box(s, box);
}

}  // namespace

std::optional<PointerKeys> editor_field_box_pointer_keys(const PopupBox* box, const PcPointer& report) {
    if (report.action != PcPointerAction::click) return PointerKeys{};
    if (const auto key = pointer_item_key(report, EDITOR_FIELD_KEY_HELP, 1, KEY_HELP_ROW, KEY_HELP_ITEMS))
        return PointerKeys{*key};
    if (report.row + 1 == KEY_HELP_ROW || box_covers(box, report)) return PointerKeys{};
    return PointerKeys{KEY_ESC};
}

void editor_run_command(EditorState* s, KeyCode key) {
    const EnemyField* field = enemy_field_for_key(key);
    if (field == nullptr) return;
    if (field->is_text)
        run_text_command(s, *field);
    else
        run_number_command(s, *field);
}
