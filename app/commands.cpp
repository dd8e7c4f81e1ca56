// The seven field commands: each opens its box over the main screen, runs an entry field in
// it, stores the value when Enter accepted it, and closes the box again.
#include <cstring>

#include "app/editor_internal.h"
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

struct TextCommand {
    EnemyTextField field;
    PopupBox EditorState::*box;
    uint8_t open_bracket_column;
    uint8_t close_bracket_column;
    uint16_t width;
};

struct NumberCommand {
    EnemyNumberField field;
    const char* title;
    uint8_t title_column;
};

// Keys 1, 4 and 7. The field lies strictly between the brackets.
constexpr TextCommand NAME_COMMAND{EnemyTextField::name, &EditorState::name_box, 14, 66, 51};
constexpr TextCommand WEAPON_COMMAND{EnemyTextField::weapon, &EditorState::weapon_box, 14, 66, 51};
constexpr TextCommand SAYING_COMMAND{EnemyTextField::death_saying, &EditorState::saying_box, 4, 77,
                                     72};

// Keys 2, 3, 5 and 6 share the number box; each title is centred over it.
constexpr NumberCommand STRENGTH_COMMAND{EnemyNumberField::strength,
                                         "@10@[ @1F@Strength @19@]", 35};
constexpr NumberCommand GOLD_COMMAND{EnemyNumberField::gold, "@10@[ @1F@Gold @19@]", 37};
constexpr NumberCommand EXPERIENCE_COMMAND{EnemyNumberField::experience,
                                           "@10@[ @1F@Experience @19@]", 34};
constexpr NumberCommand HIT_POINTS_COMMAND{EnemyNumberField::hit_points,
                                           "@10@[ @1F@Hit Points @19@]", 34};
constexpr uint8_t NUMBER_OPEN_BRACKET_COLUMN = 35;
constexpr uint8_t NUMBER_CLOSE_BRACKET_COLUMN = 46;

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
    screen_goto(&g_screen, 1, 25);
    markup_printf(&g_screen, "%s", EDITOR_FIELD_KEY_HELP);
}

// The cursor is placed and the colour set last, right before the entry field starts.
void place_field(uint8_t column) {
    screen_goto(&g_screen, column, FIELD_ROW);
    screen_set_attr(&g_screen, FIELD_ATTRIBUTE);
}

void run_text_command(EditorState* s, const TextCommand& command) {
    EnemyRecord* record = current_record(s);
    PopupBox* box = &(s->*command.box);
    // The working copy is refilled from the record every time, so a cancelled edit leaves
    // nothing behind.
    enemy_text_copy(*record, command.field, s->edit_buffer);
    editor_open_box(s, box);
    print_brackets(command.open_bracket_column, command.close_bracket_column);
    print_field_key_help();
    place_field(static_cast<uint8_t>(command.open_bracket_column + 1));
    bool typed_over = false;
    if (entry_edit_text(&g_screen, s->edit_buffer, FIELD_FILL, command.width, &typed_over) == ENTRY_ACCEPTED) {
        // A text no key changed is stored as nothing, so that one the field cannot show whole (a
        // saying over 72 characters, a name over 51 or holding a NUL) reaches the file as it was.
        if (typed_over) enemy_file_store_text(record, command.field, s->edit_buffer);
        s->modified = true;  // as after any Enter: the exit question follows
    }
    screen_set_colors(&g_screen, 0, 7);
    editor_close_box(s, box);
}

void run_number_command(EditorState* s, const NumberCommand& command) {
    EnemyRecord* record = current_record(s);
    editor_open_box(s, &s->number_box);
    screen_goto(&g_screen, command.title_column, NUMBER_TITLE_ROW);
    markup_printf(&g_screen, "%s", command.title);
    print_brackets(NUMBER_OPEN_BRACKET_COLUMN, NUMBER_CLOSE_BRACKET_COLUMN);
    print_field_key_help();
    place_field(NUMBER_OPEN_BRACKET_COLUMN + 1);
    if (entry_edit_number(enemy_number(*record, command.field), FIELD_FILL) == ENTRY_ACCEPTED) {
        enemy_file_store_number(record, command.field, entry_number_value);
        s->modified = true;
    }
    screen_set_colors(&g_screen, 0, 7);
    editor_close_box(s, &s->number_box);
}

}  // namespace

void editor_run_command(EditorState* s, KeyCode key) {
    switch (key) {
    case '1': run_text_command(s, NAME_COMMAND); break;
    case '2': run_number_command(s, STRENGTH_COMMAND); break;
    case '3': run_number_command(s, GOLD_COMMAND); break;
    case '4': run_text_command(s, WEAPON_COMMAND); break;
    case '5': run_number_command(s, EXPERIENCE_COMMAND); break;
    case '6': run_number_command(s, HIT_POINTS_COMMAND); break;
    case '7': run_text_command(s, SAYING_COMMAND); break;
    default: break;
    }
}
