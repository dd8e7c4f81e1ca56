// The question the exit box asks when the file on disk is no longer what was loaded: another
// program changed it, or its name now stands for another file. The save never writes over
// such a file unless the operator says so here: OVERWRITE saves over what the name names now,
// BACK goes back to the main screen with every edit kept, LEAVE ends without saving.
#include "app/editor_internal.h"
#include "screen/markup.h"

namespace {

enum Choice : int { CHOICE_OVERWRITE = 0, CHOICE_BACK = 1, CHOICE_LEAVE = 2, CHOICE_COUNT = 3 };

struct Highlight {
    uint8_t column;
    const char* markup;
};

constexpr uint8_t INTERIOR_COLUMN = 21;  // the exit box's interior: columns 21 to 59
constexpr int INTERIOR_WIDTH = 39;
constexpr uint8_t MESSAGE_ROW = 9;
constexpr uint8_t CHOICE_ROW = 11;
constexpr uint8_t CHOICE_LINE_COLUMN = 24;
constexpr const char* CHOICE_LINE =
    "@19@\xB3@12@ O@17@VERWRITE @10@\xB3 @19@\xB3@12@ B@17@ACK @10@\xB3 @19@\xB3@12@ L@17@EAVE "
    "@10@\xB3";
constexpr Highlight HIGHLIGHTS[CHOICE_COUNT] = {
    {26, "@1A@O@1F@VERWRITE"},
    {40, "@1A@B@1F@ACK"},
    {49, "@1A@L@1F@EAVE"},
};
constexpr const char* BYTES_CHANGED_MESSAGE = "@1E@The file changed since it was loaded!";
constexpr const char* REPLACED_MESSAGE = "@1E@The file was replaced by another one!";
// 80 cells: what each letter does.
constexpr const char* STATUS_LINE =
    " @17@O@1F@verwrite the file anyway    @17@B@1F@ack to the monsters    @17@L@1F@eave "
    "without saving   ";

void print_centred(uint8_t row, const char* markup) {
    const int width = markup_visible_length(markup);
    screen_goto(&g_screen, static_cast<uint8_t>(INTERIOR_COLUMN + (INTERIOR_WIDTH - width) / 2), row);
    markup_printf(&g_screen, "%s", markup);
}

void draw_question(EnemyFileChange change) {
    for (uint8_t row = MESSAGE_ROW; row <= CHOICE_ROW; ++row) {
        screen_goto(&g_screen, INTERIOR_COLUMN, row);
        markup_printf(&g_screen, "@17@%*s", INTERIOR_WIDTH, "");
    }
    print_centred(MESSAGE_ROW, change == EnemyFileChange::replaced ? REPLACED_MESSAGE : BYTES_CHANGED_MESSAGE);
    screen_goto(&g_screen, 1, 25);
    markup_printf(&g_screen, "%s", STATUS_LINE);
}

void draw_selector(int selection) {
    screen_goto(&g_screen, CHOICE_LINE_COLUMN, CHOICE_ROW);
    markup_printf(&g_screen, "%s", CHOICE_LINE);
    const Highlight& h = HIGHLIGHTS[selection];
    screen_goto(&g_screen, h.column, CHOICE_ROW);
    markup_printf(&g_screen, "%s", h.markup);
}

void answer(EditorState* s, int choice) {
    s->done = choice != CHOICE_BACK;
    s->save_choice = choice == CHOICE_OVERWRITE;
    s->save_mode = choice == CHOICE_OVERWRITE ? EnemySaveMode::overwrite : EnemySaveMode::checked;
}

// Acts on one key; true when the question is over.
bool take_key(EditorState* s, int* selection, KeyCode key) {
    switch (key) {
    case KEY_SHIFT_TAB:
    case KEY_LEFT: *selection = (*selection + CHOICE_COUNT - 1) % CHOICE_COUNT; return false;
    case KEY_TAB:
    case KEY_RIGHT: *selection = (*selection + 1) % CHOICE_COUNT; return false;
    case 'O':
    case 'o': answer(s, CHOICE_OVERWRITE); return true;
    case 'B':
    case 'b':
    case KEY_ESC: answer(s, CHOICE_BACK); return true;
    case 'L':
    case 'l': answer(s, CHOICE_LEAVE); return true;
    case KEY_ENTER:
    case ' ': answer(s, *selection); return true;
    default: return false;
    }
}

// Pre: the exit box is open and the cursor hidden. Starts on BACK, the choice that loses
// nothing.
void ask(EditorState* s, EnemyFileChange change) {
    draw_question(change);
    int selection = CHOICE_BACK;
    do {
        draw_selector(selection);
    } while (!take_key(s, &selection, kbd_read_pressed(&g_screen)));
}

}  // namespace

void editor_check_before_save(EditorState* s) {
    const EnemyFileError found = enemy_file_check(&s->file);
    // Any other failure (the file gone, say) is the save's to report.
    if (found.line == ENEMY_FILE_CHANGED) ask(s, found.change);
}

void editor_changed_question(EditorState* s, EnemyFileChange change) {
    editor_draw_main_screen(s);
    editor_open_box(s, &s->exit_box);
    editor_hide_cursor();
    ask(s, change);
    if (s->effects)
        box_implode(&s->exit_box);
    else
        box_close(&s->exit_box);
    editor_show_cursor();
}
