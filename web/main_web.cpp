// The editor in the web page. The page calls web_start with a table in place (the sample, made
// here, or the file the user opened, which the page wrote to the memory file system), the editor
// runs as vesk-edit does on that one file, and the page then takes the saved table for download.
#include <emscripten.h>

#include <memory>
#include <string>

#include "app/editor.h"
#include "app/outcome_lines.h"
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
std::string g_saved;  // the table as the last run saved it

EM_JS(void, page_editor_ended, (int saved, const char* lines), {
    Module.vesk.editorEnded(saved !== 0, UTF8ToString(lines));
});

}  // namespace

EditorState* page_editor() { return g_editor; }
WebConsole* page_console() { return g_console; }

extern "C" {

// Runs the editor on the sample table (`sample`) or on the table the page put at TABLE_PATH,
// with or without the special effects; the page hears of the end through editorEnded.
EMSCRIPTEN_KEEPALIVE void web_start(int sample, int effects) {
    if (g_console != nullptr) return;  // one run at a time
    g_saved.clear();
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
        g_editor = nullptr;
    }
    const EditorOutcome& outcome = editor->outcome;
    g_console = nullptr;
    const bool saved = outcome.table == TableOutcome::saved &&
                       platform_read_whole_file(TABLE_PATH, ENEMY_FILE_BYTES * 2, &g_saved) == 0;
    const OutcomeLines lines = editor_outcome_lines(outcome);
    page_editor_ended(saved ? 1 : 0, (lines.out + lines.err).c_str());
}

// A key press from the page: whether it is a PC keystroke (the page then keeps it from the
// browser). Keys while no editor runs are not the page's to keep.
EMSCRIPTEN_KEEPALIVE int web_key(const char* code, const char* key, unsigned modifiers) {
    if (g_console == nullptr) return 0;
    return g_console->key_pressed(code, key, modifiers) ? 1 : 0;
}

// Text pasted into the page while the editor runs.
EMSCRIPTEN_KEEPALIVE void web_paste(const char* utf8) {
    if (g_console != nullptr) g_console->pasted(utf8);
}

EMSCRIPTEN_KEEPALIVE int web_saved_size() { return static_cast<int>(g_saved.size()); }
EMSCRIPTEN_KEEPALIVE const char* web_saved_bytes() { return g_saved.data(); }

}  // extern "C"

int main() { return 0; }  // nothing to do until the page calls web_start
