// The table tool's buttons: Export CSV and Export JSON give the table the editor holds (every
// edit on its screen, saved or not) as vesk-table exports it; Import CSV/JSON reads a file into
// it as vesk-table imports, and the editor takes the result as an edit (page_take, which Apply
// a mod goes through too).
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "web/page_editor.h"
#include "web/page_table_tool.h"
#include "web/page_take.h"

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

std::string page_take(const PageRead& read, const char* waits) {
    EditorState* editor = page_editor();
    WebConsole* console = page_console();
    if (editor == nullptr || console == nullptr) return "No table is open: try the sample or open a table first.";
    if (!editor->waiting_for_command && console->waits_for_key()) return waits;
    if (!editor->waiting_for_command) {
        console->run_soon([editor, read, waits] {
            if (!editor->waiting_for_command) return page_import_done(waits);
            PageImport got = read(editor->table);
            if (got.table) editor_take_table(editor, *got.table);
            page_import_done(joined(got.lines).c_str());
        });
        return "";
    }
    PageImport got = read(editor->table);
    if (!got.table) return joined(got.lines);
    auto table = std::shared_ptr<EnemyTable>(std::move(got.table));
    console->run_soon([editor, table, waits, lines = joined(got.lines)] {
        page_import_done(editor_take_table(editor, *table) ? lines.c_str() : waits);
    });
    return "";
}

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
// some columns or records when `partial`, and hands it to the editor (page_take): what the page
// says of it, a line each, or "" when the lines come later through importDone.
EMSCRIPTEN_KEEPALIVE const char* web_import(const char* name, const char* bytes, int size, int partial) {
    return said(page_take([name = std::string(name), raw = std::string(bytes, static_cast<size_t>(size)), partial](
                              const EnemyTable& current) { return page_import(current, name, raw, partial != 0); },
                          WAIT_FOR_THE_MAIN_SCREEN));
}

}  // extern "C"
