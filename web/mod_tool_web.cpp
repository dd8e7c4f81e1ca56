// The page's mod buttons and its Balance view: Save my changes as a mod gives the fields changed
// since the table was opened as a vesk-mod file; Apply a mod reads one into the editor's table
// as vesk-table apply does, and the editor takes it as an edit, as it takes an import; the
// Balance view is vesk-table report's page of the table against the table as opened. While the
// editor runs they work on the table it holds (every edit on its screen, saved or not); after
// the run, the mod and the view are of the table it left (saved, or as opened when it was not).
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/table/table_mod.h"
#include "web/page_editor.h"
#include "web/page_mod_tool.h"
#include "web/page_take.h"

namespace {

constexpr const char* MOD_WAITS_FOR_THE_MAIN_SCREEN =
    "The mod waits for the main screen: close the box that is open on it, then apply it again.";

// The tables of the last run, once it has ended.
struct KeptTables {
    EnemyTable opened{}, now{};
};
std::unique_ptr<KeptTables> g_kept;

std::string g_lines, g_mod, g_mod_name, g_balance;

const char* said(std::string lines) {
    g_lines = std::move(lines);
    return g_lines.c_str();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// The table as opened and as it is now: the running editor's, else the last run's; false when
// there is neither.
bool current_tables(const EnemyTable** opened, const EnemyTable** now) {
    if (const EditorState* editor = page_editor()) {
        *opened = &editor->opened;
        *now = &editor->table;
        return true;
    }
    if (!g_kept) return false;
    *opened = &g_kept->opened;
    *now = &g_kept->now;
    return true;
}

}  // namespace

void page_run_ended(const EditorState& editor) {
    if (editor.outcome.table == TableOutcome::load_failed) {
        g_kept.reset();
        return;
    }
    g_kept = std::make_unique<KeptTables>();
    g_kept->opened = editor.opened;
    g_kept->now = editor.outcome.table == TableOutcome::saved ? editor.table : editor.opened;
}

extern "C" {

// Whether there is a table to save a mod of and to show the balance of: one the editor runs on,
// or the one the last run left.
EMSCRIPTEN_KEEPALIVE int web_table_known() { return page_editor() != nullptr || g_kept ? 1 : 0; }

// The mod of the changes since the table named `table_name` was opened: what the page says of
// it; web_mod_size (0 when there is no mod to offer), web_mod_bytes and web_mod_name give it.
EMSCRIPTEN_KEEPALIVE const char* web_mod_save(const char* table_name) {
    g_mod.clear();
    const EnemyTable *opened = nullptr, *now = nullptr;
    if (!current_tables(&opened, &now)) return said("No table is open: try the sample or open a table first.");
    PageModSave save = page_mod_save(*opened, *now, table_name);
    g_mod = std::move(save.json);
    g_mod_name = std::move(save.name);
    return said(joined(save.lines));
}
EMSCRIPTEN_KEEPALIVE int web_mod_size() { return static_cast<int>(g_mod.size()); }
EMSCRIPTEN_KEEPALIVE const char* web_mod_bytes() { return g_mod.data(); }
EMSCRIPTEN_KEEPALIVE const char* web_mod_name() { return g_mod_name.c_str(); }

// The refusal of a mod's file by its size alone, before the page reads any of it: its lines,
// or "".
EMSCRIPTEN_KEEPALIVE const char* web_mod_too_large(const char* name, double size) {
    return said(joined(page_mod_too_large(name, size)));
}

// Whether a file's first bytes (`size` at `bytes`) are a mod's rather than an export's: a
// JSON file dropped on the page is applied as a mod then, else imported.
EMSCRIPTEN_KEEPALIVE int web_looks_like_mod(const char* bytes, int size) {
    return table_mod_looks_like(std::string_view(bytes, static_cast<size_t>(size))) ? 1 : 0;
}

// Applies the mod's file `name` (its `size` bytes at `bytes`) to the running editor's table,
// named `table_name` in the lines, and hands the result to the editor as an import is handed
// (page_take): what the page says of it, a line each, or "" when the lines come later through
// importDone.
EMSCRIPTEN_KEEPALIVE const char* web_mod_apply(const char* name, const char* bytes, int size, const char* table_name) {
    return said(page_take([name = std::string(name), raw = std::string(bytes, static_cast<size_t>(size)),
                           table = std::string(table_name)](
                              const EnemyTable& current) { return page_mod_apply(current, name, raw, table); },
                          MOD_WAITS_FOR_THE_MAIN_SCREEN));
}

// The balance report of the table named `table_name` against the table as opened: its size, or
// -1 when there is no table; web_balance_bytes gives it.
EMSCRIPTEN_KEEPALIVE int web_balance(const char* table_name) {
    const EnemyTable *opened = nullptr, *now = nullptr;
    if (!current_tables(&opened, &now)) return -1;
    g_balance = page_balance(*opened, *now, table_name);
    return static_cast<int>(g_balance.size());
}
EMSCRIPTEN_KEEPALIVE const char* web_balance_bytes() { return g_balance.data(); }

}  // extern "C"
