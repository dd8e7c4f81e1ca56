// F1 on the main screen: a box over it listing every key of the main screen, the entry fields
// and the exit question, opened and closed like the editor's other boxes, until any key press.
#include <iterator>

#include "app/boxes_and_cursor.h"
#include "app/help_box.h"
#include "screen/keyboard.h"
#include "screen/markup.h"
#include "screen/pointer_map.h"

// Headings in yellow, keys in light cyan, what they do in light grey, all on the box's blue.
const char* const EDITOR_HELP_LINES[] = {
    "@1E@Main screen",
    "@1B@ \x18 + =@17@  next level, first monster     @1B@\x19 - _@17@  previous level",
    "@1B@ \x10 > .@17@  next monster                  @1B@\x11 < ,@17@  previous monster",
    "@1B@ PgUp PgDn@17@  the same monster on the next or the previous level",
    "@1B@ 1 ... 7@17@  edit name, strength, gold, weapon, experience,",
    "@17@          hit points or death saying",
    "@1B@ S@17@  special effects on or off       @1B@F1@17@  this help",
    "@1B@ Esc Ctrl-C@17@  leave (after a change, asks whether to save)",
    "",
    "@1E@Entry fields",
    "@1B@ Enter@17@  accept   @1B@Esc@17@  cancel   @1B@Ins@17@  insert or overwrite",
    "@1B@ \x11 \x10 Home End@17@  move           @1B@Ctrl-\x11 Ctrl-\x10@17@  move by words",
    "@1B@ Backspace Del@17@  delete   @1B@F6@17@  erase to the end   @1B@Ctrl-Y@17@  erase all",
    "@1B@ Alt-1 Alt-2 Alt-3@17@  letter to lower case, upper case, other case",
    "",
    "@1E@Save question",
    "@1B@ Y@17@  save   @1B@N@17@  leave without saving   @1B@C Esc@17@  back to the editor",
    "@1B@ \x11 \x10 Tab Shift-Tab@17@  move the highlight   @1B@Enter Space@17@  take it",
    "@1B@ O B L@17@  the file changed on disk: overwrite it, back, leave",
    "@1F@                       Press any key to go back",
};
const int EDITOR_HELP_LINE_COUNT = static_cast<int>(std::size(EDITOR_HELP_LINES));

namespace {

constexpr uint8_t FIRST_LINE_ROW = 3;  // the box's first inside row
constexpr uint8_t LINE_COLUMN = 6;     // two blanks inside its left side

void print_lines() {
    for (int i = 0; i < EDITOR_HELP_LINE_COUNT; ++i) {
        screen_goto(&g_screen, LINE_COLUMN, static_cast<uint8_t>(FIRST_LINE_ROW + i));
        markup_printf(&g_screen, "%s", EDITOR_HELP_LINES[i]);
    }
}

}  // namespace

void editor_show_help(EditorState* s) {
    // The cursor stays hidden while the box shows: nothing in it is typed into.
    editor_hide_cursor();
    if (s->effects)
        box_explode(&s->help_box);
    else
        box_draw(&s->help_box);
    print_lines();
    {
        const PointerScope pointing(pointer_any_click(KEY_ESC));  // any click closes it, as Esc
        kbd_read_pressed(&g_screen);
    }
    if (s->effects)
        box_implode(&s->help_box);
    else
        box_close(&s->help_box);
    editor_show_cursor();
}
