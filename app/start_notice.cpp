// The notice box at start-up: what the operator should know before the first edit. A table
// that cannot be saved (read-only) or that another editor holds is said now, not found out
// at the end; so is a save that died part way and was undone at the load (or, read-only,
// waits to be), a file at a journal's place that was left alone, and a file system without
// locks. The box has room for three; the lines printed at the end say everything, with paths.
// The box's title names the table as the command line did.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/boxes_and_cursor.h"
#include "app/command_line.h"
#include "app/main_screen.h"
#include "app/start_notice.h"
#include "data/printable.h"
#include "screen/keyboard.h"
#include "screen/markup.h"
#include "screen/pointer_map.h"

namespace {

constexpr uint8_t TEXT_COLUMN = 14;
constexpr uint8_t FIRST_ROW = 9;
constexpr uint8_t KEY_ROW = 12;
constexpr int MAX_NOTICES = 3;
constexpr size_t NOTICE_BYTES = 56;  // the box's interior is 55 cells wide
// The most of the table's name the title shows: with "[ " and " ]" it keeps a corner and a
// line cell on each side of the top edge.
constexpr size_t TITLE_NAME_CELLS = 48;
constexpr const char* ELLIPSIS = "...";

struct Notices {
    char lines[MAX_NOTICES][NOTICE_BYTES];
    int count = 0;
};

// Pre: the most important notices come first; those past the box's room are left out.
void add(Notices* n, const char* format, auto... values) {
    if (n->count < MAX_NOTICES) std::snprintf(n->lines[n->count++], NOTICE_BYTES, format, values...);
}

Notices notices_for(const EnemyFile& file) {
    Notices n;
    if (file.recovery.outcome == EnemyRecoveryOutcome::restored)
        add(&n, "%s", "A save that did not finish was undone at the start.");
    if (file.recovery.outcome == EnemyRecoveryOutcome::waiting)
        add(&n, "%s", "An unfinished save is shown undone: its journal waits.");
    if (!file.writable)
        add(&n, "Changes cannot be saved: %s.",
            file.not_writable_reason != 0 ? std::strerror(file.not_writable_reason) : "read-only");
    if (file.in_use_by > 0)
        add(&n, "In use by another editor (process %ld).", file.in_use_by);
    else if (file.in_use_by < 0)
        add(&n, "%s", "In use by another editor.");
    if (!file.recovery.left.empty()) add(&n, "%s", "A file at the journal's place was left alone.");
    if (file.locks_unsupported) add(&n, "%s", "No file locks here: other editors are not warned.");
    return n;
}

bool is_colour_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool is_accent_code(char c) { return (c >= '0' && c <= '9') || std::strchr("!@#$%", c) != nullptr; }

// A name from outside that markup prints as it is: each @ that would begin a colour code
// ("@1F@") and each ` that would ("`3") shows as '?' instead. Left to right, so that the code's
// closing @ cannot begin another one. Pre: `name` holds printable ASCII only.
std::string markup_inert(std::string name) {
    for (size_t i = 0; i < name.size(); ++i) {
        const char* p = name.c_str() + i;
        const bool colour_code = p[0] == '@' && is_colour_digit(p[1]) && is_colour_digit(p[2]) && p[3] == '@';
        const bool accent_code = p[0] == '`' && p[1] != '\0' && is_accent_code(p[1]);
        if (colour_code || accent_code) name[i] = '?';
    }
    return name;
}

// "[ PATH ]" in the box's colours, the path as the operator gave it, printable; a long one keeps
// its end, where the file's own name is.
std::string notice_title(const std::string& table_path) {
    std::string name = printable_ascii(table_path);
    if (name.size() > TITLE_NAME_CELLS)
        name = ELLIPSIS + name.substr(name.size() - (TITLE_NAME_CELLS - std::strlen(ELLIPSIS)));
    return "@10@[ @1F@" + markup_inert(name) + " @19@]";
}

}  // namespace

void editor_show_start_notice(EditorState* s) {
    const Notices n = notices_for(s->file);
    if (n.count == 0) return;
    box_set_title(&s->notice_box, notice_title(s->table_path).c_str());
    editor_draw_main_screen(s);
    editor_open_box(s, &s->notice_box);
    for (int i = 0; i < n.count; ++i) {
        screen_goto(&g_screen, TEXT_COLUMN, static_cast<uint8_t>(FIRST_ROW + i));
        screen_set_attr(&g_screen, 0x1F);
        screen_print(&g_screen, n.lines[i]);  // system words and numbers: no colour codes
    }
    screen_set_colors(&g_screen, 0, 7);
    screen_goto(&g_screen, TEXT_COLUMN, KEY_ROW);
    markup_printf(&g_screen, "@1B@Press any key to go on.");
    editor_hide_cursor();
    {
        const PointerScope pointing(pointer_any_click(KEY_ENTER));  // any click goes on, as a key
        kbd_read_pressed(&g_screen);
    }
    editor_close_box(s, &s->notice_box);
    editor_show_cursor();
}
