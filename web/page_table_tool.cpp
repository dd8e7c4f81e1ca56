/*
 * Checks a file against the open table in stages: size, text encoding, then rows and values, each
 * of which can end the import with a refusal. The result is a separate table, so the current one
 * is never altered and the caller decides whether to take it. A null table stands for both a
 * refusal and an import that changes nothing, and the lines tell them apart. The naming of exports
 * is independent of this.
 */
#include "web/page_table_tool.h"

#include "data/printable.h"
#include "tools/table/table_command_load.h"  // TABLE_INPUT_LIMIT
#include "tools/table/table_encoding.h"
#include "tools/table/table_import.h"

namespace {

PageImport refused(std::vector<std::string> lines) { return PageImport{nullptr, std::move(lines)}; }

}  // namespace

std::string page_import_too_large(std::string_view name, double size) {
    if (!(size > static_cast<double>(TABLE_INPUT_LIMIT))) return "";
    return printable_text(std::string(name)) + " is over 16 MiB, far more than an export";
}

PageImport page_import(const EnemyTable& current, std::string_view name, std::string_view raw, bool partial) {
    // The printable form is for messages only; the format is guessed from the name as given.
    const std::string shown = printable_text(std::string(name));
    // Tested before the conversion, so an oversized input is not converted or parsed.
    if (raw.size() > TABLE_INPUT_LIMIT) return refused({page_import_too_large(name, static_cast<double>(raw.size()))});
    std::string text;
    ImportProblem problem;
    if (!table_input_to_utf8(raw, TableEncoding::utf8, &text, &problem))
        return refused({table_import_problem_line(shown, problem) + "; nothing was changed"});

    ImportOptions options;
    options.format = table_guess_format(name, text);
    options.partial = partial;
    const ImportRows rows = table_read_rows(text, options);
    auto changes = std::make_unique<ImportChanges>(table_import_rows(current, rows, options));
    // One problem is enough to drop the whole import, valid rows included; all those found are
    // listed before the closing line.
    if (!changes->problems.empty()) {
        std::vector<std::string> lines;
        for (const ImportProblem& p : changes->problems) lines.push_back(table_import_problem_line(shown, p));
        // The hint appears only when something is missing and the box is not ticked yet, as
        // ticking it would not help otherwise.
        const bool some = table_import_missing_any(changes->problems) && !partial;
        lines.push_back(table_import_refusal(changes->problems) +
                        (some ? " (tick \"only some columns or records\" to import such a file)" : ""));
        return refused(std::move(lines));
    }
    const std::string note = table_import_partial_note(*changes, partial);
    if (changes->fields_changed == 0) return refused({shown + ": no field changed" + note});
    return PageImport{std::make_unique<EnemyTable>(changes->table),
                      {shown + ": changed " + table_import_summary(*changes) + note +
                       "; on the editor's screen now, saved when you leave with YES"}};
}

std::string page_export_name(std::string_view table_name, TableFormat format) {
    std::string_view stem = table_name;
    // Only the last ending is cut, and a dot in first place is no ending, so the cut never leaves
    // an empty stem.
    if (const size_t dot = stem.rfind('.'); dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
    if (stem.empty()) stem = "VENEMY";
    return std::string(stem) + (format == TableFormat::json ? ".json" : format == TableFormat::tsv ? ".tsv" : ".csv");
}
