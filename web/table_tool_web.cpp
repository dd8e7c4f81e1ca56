// The table tool's buttons: Export CSV and Export JSON give the table the editor holds (every
// edit on its screen, saved or not) as vesk-table exports it; Import CSV/JSON reads a file into
// it as vesk-table imports, and the editor takes the result as an edit.
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "web/page_editor.h"
#include "web/page_table_tool.h"

namespace {

constexpr const char* WAIT_FOR_THE_MAIN_SCREEN =
    "The import waits for the main screen: close the box that is open on it, then import again.";

std::string g_export, g_export_name, g_import_lines;

const char* said(std::string lines) {
    g_import_lines = std::move(lines);
    return g_import_lines.c_str();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// The JavaScript inside EM_JS is no C++ to lay out.
// clang-format off
EM_JS(void, page_import_done, (const char* lines), {
    Module.vesk.importDone(UTF8ToString(lines));
});
// clang-format on

}  // namespace

extern "C" {

// The export of the running editor's table (`json`, else CSV), named after `table_name`: its
// size, or -1 while no editor runs; web_export_bytes and web_export_name give the rest.
EMSCRIPTEN_KEEPALIVE int web_export(int json, const char* table_name) {
    const EditorState* editor = page_editor();
    if (editor == nullptr) return -1;
    const TableFormat format = json != 0 ? TableFormat::json : TableFormat::csv;
    g_export = table_export(editor->table, format);
    g_export_name = page_export_name(table_name, format);
    return static_cast<int>(g_export.size());
}
EMSCRIPTEN_KEEPALIVE const char* web_export_bytes() { return g_export.data(); }
EMSCRIPTEN_KEEPALIVE const char* web_export_name() { return g_export_name.c_str(); }

// The refusal of a file by its size alone, before the page reads any of it: a line, or "".
EMSCRIPTEN_KEEPALIVE const char* web_import_too_large(const char* name, double size) {
    return said(page_import_too_large(name, size));
}

// Reads the file `name` (its `size` bytes at `bytes`) into the running editor's table, only
// some columns or records when `partial`: what the page says of it, a line each, or "" when the
// lines come later through importDone. The editor takes a table only while its main screen
// waits for a command key, where it is handed over in the editor's own course (it draws the
// main screen anew, which waits for the retrace). While a box waits for a key the import is
// refused at once; while the editor is between screens (a box opening or closing, a redraw) it
// is held, and read where the editor next waits for a key: taken if the main screen waits
// then, else refused through importDone.
EMSCRIPTEN_KEEPALIVE const char* web_import(const char* name, const char* bytes, int size, int partial) {
    EditorState* editor = page_editor();
    WebConsole* console = page_console();
    if (editor == nullptr || console == nullptr) return said("No table is open: try the sample or open a table first.");
    const std::string_view raw(bytes, static_cast<size_t>(size));
    if (!editor->waiting_for_command && console->waits_for_key()) return said(WAIT_FOR_THE_MAIN_SCREEN);
    if (!editor->waiting_for_command) {
        console->run_soon([editor, name = std::string(name), raw = std::string(raw), partial] {
            if (!editor->waiting_for_command) return page_import_done(WAIT_FOR_THE_MAIN_SCREEN);
            PageImport read = page_import(editor->table, name, raw, partial != 0);
            if (read.table) editor_take_table(editor, *read.table);
            page_import_done(joined(read.lines).c_str());
        });
        return said("");
    }
    PageImport read = page_import(editor->table, name, raw, partial != 0);
    if (!read.table) return said(joined(read.lines));
    auto table = std::shared_ptr<EnemyTable>(std::move(read.table));
    console->run_soon([editor, table, lines = joined(read.lines)] {
        page_import_done(editor_take_table(editor, *table) ? lines.c_str() : WAIT_FOR_THE_MAIN_SCREEN);
    });
    return said("");
}

}  // extern "C"
