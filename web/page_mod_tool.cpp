/*
 * Turns the table tool's mod and balance functions into results the page can show: lines of text
 * with a table, a JSON text or a report. Applying a mod passes through the size check, the
 * reading, the applying and the conflict check in that order, and the first stage that fails ends
 * it with its lines and a null table. Saving and the balance report both start from the same
 * comparison of the opened table with the present one. The tables passed in are only read; a
 * changed table goes back as a new one.
 */
#include "web/page_mod_tool.h"

#include <memory>

#include "data/printable.h"
#include "tools/table/table_balance_page.h"
#include "tools/table/table_command_load.h"  // TABLE_INPUT_LIMIT
#include "tools/table/table_mod_apply.h"
#include "tools/table/table_mod_words.h"

namespace {

PageImport refused(std::vector<std::string> lines) { return PageImport{nullptr, std::move(lines)}; }

std::string shown(std::string_view name) { return printable_text(std::string(name)); }

// The summary of a refusal for conflicts, without its hint of --force: the page has none.
std::string without_force_hint(std::string summary) {
    // Cuts from the hint to the end of the summary; a summary without the hint stays as it is.
    if (const size_t hint = summary.find(" (--force"); hint != std::string::npos) summary.erase(hint);
    return summary;
}

}  // namespace

std::vector<std::string> page_mod_too_large(std::string_view name, double size) {
    // A file of exactly the limit passes, and so does a size that is NaN, as every comparison with
    // NaN is false.
    if (!(size > static_cast<double>(TABLE_INPUT_LIMIT))) return {};
    return {shown(name) + " is over 16 MiB, far more than a mod", "1 problem; nothing was changed"};
}

PageImport page_mod_apply(const EnemyTable& current, std::string_view name, std::string_view raw,
                          std::string_view table_name) {
    // The same limit as in page_mod_too_large, so a refusal here always has its lines.
    if (raw.size() > TABLE_INPUT_LIMIT) return refused(page_mod_too_large(name, static_cast<double>(raw.size())));
    const std::string mod_name = shown(name);
    ModRead read = table_mod_read(mod_name, raw);
    if (!read.problems.empty()) {
        std::vector<std::string> lines;
        for (const ImportProblem& p : read.problems) lines.push_back(table_import_problem_line(mod_name, p));
        lines.push_back(table_import_refusal(read.problems));
        return refused(std::move(lines));
    }
    const std::vector<Mod> mods{std::move(read.mod)};
    const auto applied = std::make_unique<ModApplied>(table_mod_apply(current, mods));
    std::vector<std::string> lines = applied->problems;
    if (!lines.empty()) {
        // The count is taken before this line is added: three problems give "3 problems" as the
        // fourth line.
        lines.push_back(std::to_string(lines.size()) + (lines.size() == 1 ? " problem" : " problems") +
                        "; nothing was changed");
        return refused(std::move(lines));
    }
    const std::string summary = table_mod_summary(*applied, mods, shown(table_name), {}, false);
    // Fields that already hold the mod's value are listed only when nothing conflicts.
    for (const ModField& field : applied->fields) {
        if (field.kind == ModFieldKind::conflict) lines.push_back(table_mod_conflict_line(field, mods, current));
        if (field.kind == ModFieldKind::already && applied->conflicts == 0)
            lines.push_back(table_mod_already_line(field, mods, false));
    }
    // One conflict refuses the whole mod, even if other fields could change, so this comes before
    // the look at fields_changed.
    if (applied->conflicts > 0) {
        lines.push_back(without_force_hint(summary));
        return refused(std::move(lines));
    }
    // Nothing went wrong here, but the null table leaves the editor no edit to take.
    if (applied->fields_changed == 0) {
        lines.push_back(mod_name + ": " + summary);
        return refused(std::move(lines));
    }
    lines.push_back(summary + "; on the editor's screen now, saved when you leave with YES");
    return PageImport{std::make_unique<EnemyTable>(applied->table), std::move(lines)};
}

PageModSave page_mod_save(const EnemyTable& opened, const EnemyTable& now, std::string_view table_name) {
    PageModSave out;
    out.name = page_export_name(table_name, TableFormat::json);
    // Puts "-mod" before the extension: "VENEMY.json" has 11 characters, so it goes in at 11 - 5 =
    // 6 and gives "VENEMY-mod.json". The name must end in ".json" for this.
    out.name.insert(out.name.size() - std::string_view(".json").size(), "-mod");
    std::vector<ModNote> notes;
    Mod mod = table_mod_between(opened, now, ModInfo{}, &notes);
    mod.name = shown(out.name);
    bool refuses = false;
    // Every note gets its line, also after one that refuses; both early returns below leave `json`
    // empty, which means no mod.
    for (const ModNote& note : notes) {
        out.lines.push_back(note.line);
        refuses = refuses || note.refuses;
    }
    if (refuses) {
        out.lines.push_back(shown(table_name) + " holds texts that no mod may write; no mod was written");
        return out;
    }
    if (mod.changes.empty()) {
        out.lines.push_back(shown(table_name) + ": no field changed since it was opened; there is no mod to save");
        return out;
    }
    out.json = table_mod_json(mod);
    out.lines.push_back(table_mod_describe(mod, &now).front());
    return out;
}

std::string page_balance(const EnemyTable& opened, const EnemyTable& now, std::string_view table_name) {
    const std::string name = shown(table_name);
    std::vector<ModNote> notes;
    // The comparison only decides whether anything changed; without a change the report gets no
    // table to compare with.
    if (table_mod_between(opened, now, ModInfo{}, &notes).changes.empty())
        return table_balance_page(BalanceReport{name, &now, nullptr, ""});
    return table_balance_page(BalanceReport{name, &now, &opened, name + " as opened"});
}
