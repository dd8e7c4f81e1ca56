// The notice box at start-up: what the operator should know before the first edit. A table
// that cannot be saved (read-only) or that another editor holds is said now, not found out
// at the end; so is a save that died part way and was undone at the load.
#include <cstdio>
#include <cstring>

#include "app/editor_internal.h"
#include "screen/markup.h"

namespace {

constexpr uint8_t TEXT_COLUMN = 14;
constexpr uint8_t FIRST_ROW = 9;
constexpr uint8_t KEY_ROW = 12;
constexpr int MAX_NOTICES = 3;
constexpr size_t NOTICE_BYTES = 56;  // the box's interior is 55 cells wide

struct Notices {
    char lines[MAX_NOTICES][NOTICE_BYTES];
    int count = 0;
};

void add(Notices* n, const char* format, auto... values) {
    std::snprintf(n->lines[n->count++], NOTICE_BYTES, format, values...);
}

Notices notices_for(const EnemyFile& file) {
    Notices n;
    if (file.recovery.outcome == EnemyRecoveryOutcome::restored)
        add(&n, "%s", "A save that did not finish was undone at the start.");
    if (!file.writable)
        add(&n, "Changes cannot be saved: %s.", file.not_writable_reason != 0 ? std::strerror(file.not_writable_reason) : "read-only");
    if (file.in_use_by > 0)
        add(&n, "In use by another editor (process %ld).", file.in_use_by);
    else if (file.in_use_by < 0)
        add(&n, "%s", "In use by another editor.");
    return n;
}

}  // namespace

void editor_show_start_notice(EditorState* s) {
    const Notices n = notices_for(s->file);
    if (n.count == 0) return;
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
    kbd_read_pressed(&g_screen);
    editor_close_box(s, &s->notice_box);
    editor_show_cursor();
}
