// vesk-table report: the balance of a table as one HTML page; against an older table, or with
// a mod applied, what changed drawn over what was.
#include <memory>

#include "tools/table/table_balance_page.h"
#include "tools/table/table_command_load.h"
#include "tools/table/table_command_mod.h"
#include "tools/table/table_command_report.h"
#include "tools/table/table_commands.h"
#include "tools/table/table_mod_apply.h"
#include "tools/table/table_mod_words.h"
#include "tools/table/table_output.h"

namespace {

// The table with the mod applied, or null after its problems or conflicts (`*status` then).
std::unique_ptr<EnemyTable> with_mod(const TableFile& file, const std::string& path, std::ostream& err, int* status) {
    *status = TABLE_EXIT_TROUBLE;
    // The path goes in as a list of one so that the reader of the mod commands serves here too; it
    // has already said every problem when it returns nothing.
    const std::optional<std::vector<Mod>> mods = table_command_read_mods({path}, err, "; no report was made");
    if (!mods) return nullptr;
    // The mod is applied without options, so conflicts are not forced: a single one ends the
    // report below. `file` is const, and the caller draws its table as the one before the mod.
    const auto applied = std::make_unique<ModApplied>(table_mod_apply(file.table, *mods));
    for (const std::string& line : applied->problems) table_report(err, line);
    if (!applied->problems.empty()) return nullptr;
    // Conflicts are looked at only once the mod has no problems, and they set their own exit
    // status in place of the one stored at the top.
    if (applied->conflicts > 0) {
        for (const ModField& field : applied->fields)
            if (field.kind == ModFieldKind::conflict)
                table_report(err, table_mod_conflict_line(field, *mods, file.table));
        table_report(err, std::to_string(applied->conflicts) + (applied->conflicts == 1 ? " conflict" : " conflicts") +
                              "; no report was made");
        *status = TABLE_EXIT_CONFLICT;
        return nullptr;
    }
    // A copy, because `applied` ends with this function while the caller keeps the table.
    // `*status` still says trouble here, so the caller may read it only after a null.
    return std::make_unique<EnemyTable>(applied->table);
}

}  // namespace

int table_command_report(const std::string& table, const ReportRequest& request, std::ostream& out, std::ostream& err) {
    if (table == "-" && (request.against == "-" || request.mod == "-")) {
        table_report(err, "report: standard input (-) can be only one of the files");
        return TABLE_EXIT_TROUBLE;
    }
    int status = 0;
    const auto file = table_command_load(table, TableUse::read, err, &status);
    if (!file) return status;
    const std::string name = table_input_name(table);
    // The report holds plain pointers into the loaded tables and owns none of them. A null table
    // before is the plain report, with nothing to compare.
    BalanceReport report{name, &file->table, nullptr, ""};
    // Both owners stand outside the branches so that what `report` points at lives until the page
    // has been made.
    std::unique_ptr<TableFile> old_file;
    std::unique_ptr<EnemyTable> modded;
    if (!request.against.empty()) {
        old_file = table_command_load(request.against, TableUse::read, err, &status);
        // Any failure of the older table ends as trouble, whatever status the load stored; the
        // first table passes its own status on.
        if (!old_file) return TABLE_EXIT_TROUBLE;
        report.before = &old_file->table;
        report.before_words = table_input_name(request.against);
    } else if (!request.mod.empty()) {
        modded = with_mod(*file, request.mod, err, &status);
        if (!modded) return status;
        // The modded table becomes the one reported and the loaded table the one before. Table `t`
        // with mod `m.json` is headed "t with m.json", against "t as it is".
        report = {name + " with " + table_input_name(request.mod), modded.get(), &file->table, name + " as it is"};
    }
    // `old_file` is null unless an older table was asked for, so the list of inputs can hold a
    // null.
    return table_write_output(request.output, table_balance_page(report), {file.get(), old_file.get()}, "report", out,
                              err);
}
