// The editor in the web page. The page calls web_start with a table in place (the sample, made
// here, or the first 31,309 bytes of the file the user opened, which the page wrote to the memory
// file system: all the editor reads), the editor runs as vesk-edit does on that one file, and the
// page then takes the saved table from there, for download or to write back.
#include <emscripten.h>

#include <memory>
#include <string>

#include "app/editor.h"
#include "app/outcome_lines.h"
#include "boxes/popup_box.h"
#include "keys/browser_keys.h"
#include "keys/browser_pointer.h"
#include "platform/whole_file.h"
#include "screen/pc_session.h"
#include "tools/sample_table.h"
#include "web/page_editor.h"
#include "web/web_console.h"

namespace {

// The table's one place, whatever the opened file was called (the page makes the folder).
constexpr const char* TABLE_PATH = "/vesk/VENEMY.DAT";

WebConsole* g_console = nullptr;
EditorState* g_editor = nullptr;  // while a run goes on

// The JavaScript inside EM_JS is no C++ to lay out.
// clang-format off
EM_JS(void, page_editor_ended, (int saved, const char* lines), {
    Module.vesk.editorEnded(saved !== 0, UTF8ToString(lines));
});
// clang-format on

}  // namespace

EditorState* page_editor() { return g_editor; }
WebConsole* page_console() { return g_console; }

extern "C" {

// Runs the editor on the sample table (`sample`) or on the table the page put at TABLE_PATH,
// with or without the special effects; the page hears of the end through editorEnded.
EMSCRIPTEN_KEEPALIVE void web_start(int sample, int effects) {
    if (g_console != nullptr) return;  // one run at a time
    if (sample != 0) {
        EnemyTable table;
        sample_fill_table(&table);
        platform_write_whole_file(TABLE_PATH, std::string(reinterpret_cast<const char*>(table.data()), sizeof table));
    }
    auto console = std::make_unique<WebConsole>();
    g_console = console.get();
    EditorOptions options;
    options.effects = effects != 0;
    options.table_path = TABLE_PATH;
    // The state holds the whole table (31 KB): it lives on the heap, not on the stack.
    auto editor = std::make_unique<EditorState>();
    {
        const PcSession session(g_console);
        g_editor = editor.get();
        editor_run_in(g_editor, options);
        page_run_ended(*editor);
        g_editor = nullptr;
    }
    const EditorOutcome& outcome = editor->outcome;
    g_console->show_ended();
    const bool import_left = g_console->has_tasks();
    g_console = nullptr;
    // The page takes the saved table from TABLE_PATH, and says so when it cannot.
    const OutcomeLines lines = editor_outcome_lines(outcome);
    const std::string left =
        import_left ? "The import or mod was not taken: the editor ended before it could take it.\n" : "";
    page_editor_ended(outcome.table == TableOutcome::saved ? 1 : 0, (lines.out + lines.err + left).c_str());
}

// A key press from the page: whether it is a PC keystroke (the page then keeps it from the
// browser). Keys while no editor runs are not the page's to keep.
EMSCRIPTEN_KEEPALIVE int web_key(const char* code, const char* key, unsigned modifiers) {
    if (g_console == nullptr) return 0;
    return g_console->key_pressed(code, key, modifiers) ? 1 : 0;
}

// Whether an entry field's box is open, where a paste is typed; and whether a key press is the
// browser's paste (Ctrl-V, Shift-Insert) while one is: the page then leaves it to the browser,
// whose paste event types it (web_paste).
EMSCRIPTEN_KEEPALIVE int web_entry_field_open() {
    if (g_editor == nullptr) return 0;
    const EditorState& editor = *g_editor;
    for (const PopupBox* box : {&editor.name_box, &editor.number_box, &editor.weapon_box, &editor.saying_box})
        if (box_is_open(box) != 0) return 1;
    return 0;
}
EMSCRIPTEN_KEEPALIVE int web_key_pastes(const char* code, const char* key, unsigned modifiers) {
    return web_entry_field_open() != 0 && browser_key_pastes(browser_key_event(code, key, modifiers)) ? 1 : 0;
}

// A pointer event of the screen's canvas: its phase and pointer type (BrowserPointerPhase and
// BrowserPointerType's numbers), the pointer, its button, its place from the canvas's top left
// corner and the canvas's size, in CSS pixels.
EMSCRIPTEN_KEEPALIVE void web_pointer(int phase, int type, int pointer_id, int primary, int button, double x_css,
                                      double y_css, double width_css, double height_css, int shift) {
    if (g_console == nullptr || phase < 0 || phase > 3 || type < 0 || type > 2) return;
    g_console->pointer_event({.phase = static_cast<BrowserPointerPhase>(phase),
                              .type = static_cast<BrowserPointerType>(type),
                              .pointer_id = pointer_id,
                              .primary = primary != 0,
                              .button = button,
                              .x_css = x_css,
                              .y_css = y_css,
                              .shift = shift != 0,
                              .box = {width_css, height_css}});
}
// A wheel event over the canvas: its deltas and their unit (WheelEvent.deltaMode), Shift, its
// time stamp, and its place as web_pointer's.
EMSCRIPTEN_KEEPALIVE void web_wheel(double delta_x, double delta_y, int mode, int shift, double time_ms, double x_css,
                                    double y_css, double width_css, double height_css) {
    if (g_console == nullptr || mode < 0 || mode > 2) return;
    g_console->wheel_event({.delta_x = delta_x,
                            .delta_y = delta_y,
                            .mode = static_cast<WheelDeltaMode>(mode),
                            .shift = shift != 0,
                            .time_ms = time_ms,
                            .x_css = x_css,
                            .y_css = y_css,
                            .box = {width_css, height_css}});
}

// Text pasted into the page while the editor runs.
EMSCRIPTEN_KEEPALIVE void web_paste(const char* utf8) {
    if (g_console != nullptr) g_console->pasted(utf8);
}

// The page's timer while the program waits: the blinking drawn anew; the ms until it next
// changes, or -1.
EMSCRIPTEN_KEEPALIVE double web_blink() { return g_console != nullptr ? g_console->blink() : -1; }

// How many bytes of a table file the editor reads: all the page gives it of a longer file.
EMSCRIPTEN_KEEPALIVE int web_table_bytes() { return ENEMY_FILE_BYTES; }

}  // extern "C"

int main() { return 0; }  // nothing to do until the page calls web_start
