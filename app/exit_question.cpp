// The exit question after a change: save (YES), leave without saving (NO) or go back (CANCEL).
#include "app/editor_internal.h"
#include "screen/markup.h"

// The program's own part (35 cells), then the maker's notice padded to the end of the row.
const char* const EDITOR_EXIT_STATUS_LINE =
    " @17@    VESK M@1F@onster @17@E@1F@ditor @19@[@0B@v@0F@1.0@04@\xE1@19@] @1C@- "
    "@17@B@1F@uilt @17@B@1F@y @17@T@1F@he @17@V@1F@ESK @17@T@1F@ool @17@M@1F@akers"
    "                ";

namespace {

enum Choice : int { CHOICE_YES = 0, CHOICE_NO = 1, CHOICE_CANCEL = 2, CHOICE_COUNT = 3 };

struct Highlight {
    uint8_t column;
    const char* markup;
};

constexpr uint8_t QUESTION_ROW = 10;
constexpr uint8_t CHOICE_LINE_COLUMN = 28;
constexpr const char* CHOICE_LINE =
    "@19@\xB3@12@ Y@17@ES @10@\xB3 @19@\xB3@12@ N@17@O @10@\xB3 @19@\xB3@12@ C@17@ANCEL @10@\xB3";
constexpr Highlight HIGHLIGHTS[CHOICE_COUNT] = {
    {30, "@1A@Y@1F@ES"},
    {38, "@1A@N@1F@O"},
    {45, "@1A@C@1F@ANCEL"},
};

void draw_selector(int selection) {
    screen_goto(&g_screen, CHOICE_LINE_COLUMN, QUESTION_ROW);
    markup_printf(&g_screen, "%s", CHOICE_LINE);
    const Highlight& h = HIGHLIGHTS[selection];
    screen_goto(&g_screen, h.column, QUESTION_ROW);
    markup_printf(&g_screen, "%s", h.markup);
}

void answer(EditorState* s, bool done, bool save) {
    s->done = done;
    s->save_choice = save;
    s->save_mode = EnemySaveMode::checked;
}

// Acts on one key; true when the question is over.
bool take_key(EditorState* s, int* selection, KeyCode key) {
    switch (key) {
    case KEY_SHIFT_TAB:
    case KEY_LEFT: *selection = (*selection + CHOICE_COUNT - 1) % CHOICE_COUNT; return false;
    case KEY_TAB:
    case KEY_RIGHT: *selection = (*selection + 1) % CHOICE_COUNT; return false;
    case 'Y':
    case 'y': answer(s, true, true); return true;
    case 'N':
    case 'n': answer(s, true, false); return true;
    case 'C':
    case 'c':
    case KEY_ESC: s->done = false; return true;  // the save choice is left as it was
    case KEY_ENTER:
    case ' ':
        if (*selection == CHOICE_CANCEL)
            s->done = false;
        else
            answer(s, true, *selection == CHOICE_YES);
        return true;
    default: return false;
    }
}

}  // namespace

void editor_exit_question(EditorState* s) {
    editor_open_box(s, &s->exit_box);
    screen_goto(&g_screen, 1, 25);
    markup_printf(&g_screen, "%s", EDITOR_EXIT_STATUS_LINE);
    int selection = CHOICE_YES;
    editor_hide_cursor();  // until the box has closed
    do {
        draw_selector(selection);
    } while (!take_key(s, &selection, kbd_read_pressed(&g_screen)));
    if (s->done && s->save_choice) editor_check_before_save(s);
    // Not editor_close_box: the cursor is hidden already and is shown once the box is gone.
    if (s->effects)
        box_implode(&s->exit_box);
    else
        box_close(&s->exit_box);
    editor_show_cursor();
}
