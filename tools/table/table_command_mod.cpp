// The mod commands: diff --mod makes a mod of two tables, apply writes mods into a table
// through the editor's journalled save (or lists every conflict and writes nothing), mod-info
// says what a mod holds.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "data/printable.h"
#include "platform/path_facts.h"
#include "platform/whole_file.h"
#include "tools/table/table_command_load.h"
#include "tools/table/table_command_mod.h"
#include "tools/table/table_command_report.h"
#include "tools/table/table_commands.h"
#include "tools/table/table_mod_apply.h"
#include "tools/table/table_mod_words.h"
#include "tools/table/table_output.h"
#include "tools/table/table_text.h"
#include "tools/table/table_utf8.h"

namespace {

// Only 1 takes the singular: count(1, "problem", "problems") gives "1 problem", and 0 gives "0
// problems".
std::string count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Goes through every file before it gives up, so one run shows the problems of all of them. When
// it succeeds, the mods stand in the order of `paths`, one for each.
std::optional<std::vector<Mod>> table_command_read_mods(const std::vector<std::string>& paths, std::ostream& err,
                                                        const std::string& refusal) {
    std::vector<Mod> mods;
    size_t problems = 0;
    for (const std::string& path : paths) {
        const std::string name = table_input_name(path);
        std::string text;
        if (const int error = table_read_input(path, &text); error != 0) {
            table_report(err, error == EFBIG ? name + " is over 16 MiB, far more than a mod"
                                             : "cannot read " + name + ": " + std::strerror(error));
            // A file that cannot be read counts as one problem, and the loop goes on to the next.
            // With one such file and a mod holding two problems, the last line counts 3.
            ++problems;
            continue;
        }
        ModRead read = table_mod_read(name, text);
        for (const ImportProblem& p : read.problems) table_report(err, table_import_problem_line(name, p));
        problems += read.problems.size();
        // A mod with problems is added too, but it never gets out: a count above 0 drops the whole
        // list below.
        mods.push_back(std::move(read.mod));
    }
    if (problems == 0) return mods;
    table_report(err, count(problems, "problem", "problems") + refusal);
    return std::nullopt;
}

namespace {

// Standard input can be read to its end only once, so a second "-" would find nothing left. This
// has to be asked before any mod is read.
bool standard_input_twice(const std::vector<std::string>& paths, std::ostream& err) {
    if (std::count(paths.begin(), paths.end(), "-") < 2) return false;
    table_report(err, "standard input (-) can be only one of the mods");
    return true;
}

// Whether the file at `path` is a mod rather than a table: standard input, a name ending in
// .json, or a file whose text opens a JSON object.
bool names_a_mod(const std::string& path) {
    // A lowered copy, so that `.JSON` counts as well. The cast to unsigned char is needed because
    // std::tolower is undefined for negative values, which a plain char above 127 can be.
    std::string lower = path;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Decided by name alone: reading standard input here would use up the bytes that
    // table_command_read_mods needs later.
    if (path == "-" || lower.ends_with(".json")) return true;
    // Only a regular file is opened for a look, as a pipe would lose its contents to it. A missing
    // file is therefore no mod, and as the last name it is taken for the table.
    if (platform_path_facts(path).kind != PathKind::regular) return false;
    std::string text;
    // A file that cannot be read also counts as no mod; the load of the table then meets it and
    // reports the error.
    return platform_read_whole_file(path, TABLE_INPUT_LIMIT, &text) == 0 && table_mod_looks_like(text);
}

// What the names on the command line of apply stand for. `table_named` tells a table that was
// typed from the default name, which a dry run may find missing.
struct ApplyFiles {
    std::vector<std::string> mods;
    std::string table = ENEMY_FILE_NAME;
    bool table_named = false;
};

// Only the last of two or more names can be the table, and only if it does not look like a mod.
// `a.json b.json` are two mods for the default table; `a.json t.bin`, with `t.bin` no JSON, is one
// mod for `t.bin`. A single name is always a mod, whatever it holds.
ApplyFiles split_files(const std::vector<std::string>& files) {
    if (files.size() >= 2 && !names_a_mod(files.back())) return {{files.begin(), files.end() - 1}, files.back(), true};
    return {files, ENEMY_FILE_NAME, false};
}

// A title, author or description from the command line, as a mod can hold it.
bool info_fits(const char* option, const std::string& text, int limit, std::ostream& err) {
    // Walks the text one character at a time. A length of 0 marks bytes that are not UTF-8, and
    // must end the loop here because `pos` would no longer move.
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const int length = utf8_decode(text, pos, &cp);
        if (length == 0) {
            table_report(err, std::string("diff: ") + option + " is not UTF-8; nothing was written");
            return false;
        }
        pos += static_cast<size_t>(length);
    }
    // Counted in characters, not bytes, and only once the text is known to be UTF-8. A text of
    // exactly `limit` characters still fits.
    if (const int length = table_utf8_length(text); length > limit) {
        table_report(err, std::string("diff: ") + option + " has " + std::to_string(length) +
                              " characters; a mod takes " + std::to_string(limit) + "; nothing was written");
        return false;
    }
    return true;
}

// `table` may be null: both callers describe mods with no table loaded.
void say_mods(const std::vector<Mod>& mods, const EnemyTable* table, std::ostream& out) {
    for (const Mod& mod : mods)
        for (const std::string& line : table_mod_describe(mod, table)) out << line << "\n";
}

// The fields' lines: changes and those already applied on `out`, conflicts (and those written
// over) on `err`.
void say_fields(const ModApplied& applied, const std::vector<Mod>& mods, const EnemyTable& before,
                const ApplyRequest& request, std::ostream& out, std::ostream& err) {
    // Without --force one conflict stops the whole apply, so the lines for changes and for fields
    // already applied are left out and only the conflicts are listed.
    const bool refused = applied.conflicts > 0 && !request.force;
    for (const ModField& field : applied.fields) {
        if (field.kind == ModFieldKind::conflict)
            table_report(err, table_mod_conflict_line(field, mods, before));
        else if (refused)
            continue;
        else if (field.kind == ModFieldKind::already)
            out << table_mod_already_line(field, mods, request.reverse) << "\n";
        // Stands outside the chain above so that a forced conflict gets two lines: the conflict on
        // `err` and, if its field was written, the change on `out`.
        if (!refused && field.written) out << table_mod_change_line(field, before, applied.table) << "\n";
    }
}

int save(TableFile* file, const ModApplied& applied, const std::string& summary, std::ostream& out, std::ostream& err) {
    const TableStatus saved = table_file_save(file, applied.table);
    // A table held by an editor is taken out of the other failures because it passes: the line
    // says who holds it and that applying again will do.
    if (saved.error == TABLE_FILE_IN_USE) {
        table_report(err, printable_text(file->file.path) + ": " + table_file_in_use(*file) +
                              "; nothing was written: apply again once it has ended");
        return table_status_exit(saved);
    }
    if (saved.error != ENEMY_FILE_OK) {
        table_report(err, saved.message);
        return table_status_exit(saved);
    }
    // The summary was worded before the save, so it is printed only now that the save has
    // succeeded. The journal note does not change the exit status.
    out << summary << "\n";
    if (const std::string journal = table_file_save_note(*file); !journal.empty()) table_report(err, journal);
    return 0;
}

}  // namespace

int table_command_diff_mod(const std::string& a, const std::string& b, const ModRequest& request, std::ostream& out,
                           std::ostream& err) {
    if (a == "-" && b == "-") {
        table_report(err, "diff: standard input (-) can be only one of the two tables");
        return TABLE_EXIT_TROUBLE;
    }
    // The texts are checked before either table is loaded. The tests stop at the first that does
    // not fit, so there is one error line even when several are wrong.
    if (!info_fits("--title", request.info.title, MOD_TITLE_LIMIT, err) ||
        !info_fits("--author", request.info.author, MOD_TITLE_LIMIT, err) ||
        !info_fits("--description", request.info.description, MOD_DESCRIPTION_LIMIT, err))
        return TABLE_EXIT_TROUBLE;
    int status = 0;
    // Both tables are loaded with the bytes after their records, which the comparison of the tails
    // below needs.
    const auto old_file = table_command_load(a, TableUse::read, err, &status, true);
    // The second table is tried only if the first loaded, so testing `new_file` covers both.
    const auto new_file = old_file ? table_command_load(b, TableUse::read, err, &status, true) : nullptr;
    if (!new_file) return TABLE_EXIT_TROUBLE;
    std::vector<ModNote> notes;
    const Mod mod = table_mod_between(old_file->table, new_file->table, request.info, &notes);
    bool refused = false;
    // Every note is printed before the refusal, and one that refuses is enough: later notes cannot
    // take it back.
    for (const ModNote& note : notes) {
        table_report(err, note.line);
        refused = refused || note.refuses;
    }
    if (refused) {
        table_report(err, "diff: " + table_input_name(b) + " holds texts that no mod may write; no mod was written");
        return TABLE_EXIT_TROUBLE;
    }
    // Only a remark: the mod is still written, without those bytes. The same goes for a mod with
    // no changes below.
    if (old_file->tail != new_file->tail)
        table_report(err,
                     "the bytes after the tables differ; a mod carries the fields of the records, not those bytes");
    if (mod.changes.empty()) table_report(err, "the tables' fields are the same: the mod changes nothing");
    return table_write_output(request.output, table_mod_json(mod), {old_file.get(), new_file.get()}, "mod", out, err);
}

// Reads all the mods first, then the table, then works out the result in memory. Only the last
// step writes, and problems, unforced conflicts, a dry run or an empty result each return before
// it.
int table_command_apply(const std::vector<std::string>& files, const ApplyRequest& request, std::ostream& out,
                        std::ostream& err) {
    const ApplyFiles named = split_files(files);
    if (standard_input_twice(named.mods, err)) return TABLE_EXIT_TROUBLE;
    const std::optional<std::vector<Mod>> mods = table_command_read_mods(named.mods, err, "; nothing was changed");
    if (!mods) return TABLE_EXIT_TROUBLE;
    // Only the default table may be missing, and only in a dry run. A table that was typed goes on
    // to the load, which reports that it cannot be opened.
    if (request.dry_run && !named.table_named && platform_path_facts(named.table).kind == PathKind::missing) {
        say_mods(*mods, nullptr, out);
        out << "no table named and no " << ENEMY_FILE_NAME << " here: what the mods hold, not checked against a table "
            << "(--dry-run)\n";
        return 0;
    }
    int status = 0;
    // The dry run loads as a plain read, so the table may then be a pipe, and an editor holding it
    // is only remarked on. "-" never arrives here as the table, since split_files takes it for a
    // mod.
    const auto file = table_command_load(named.table, request.dry_run ? TableUse::read : TableUse::write, err, &status);
    if (!file) return status;
    const ModApplyOptions options{request.reverse, request.force};
    const auto applied = std::make_unique<ModApplied>(table_mod_apply(file->table, *mods, options));
    // Problems are settled before the fields are listed, so a mod that cannot be applied gives no
    // lines of changes.
    if (!applied->problems.empty()) {
        for (const std::string& line : applied->problems) table_report(err, line);
        table_report(err, count(applied->problems.size(), "problem", "problems") + "; nothing was changed");
        return TABLE_EXIT_TROUBLE;
    }
    say_fields(*applied, *mods, file->table, request, out, err);
    const std::string summary =
        table_mod_summary(*applied, *mods, table_input_name(named.table), options, request.dry_run);
    // The refusal puts the summary on `err`. With --force the conflicts have been listed, and the
    // command goes on to the save.
    if (applied->conflicts > 0 && !request.force) {
        table_report(err, summary);
        return TABLE_EXIT_CONFLICT;
    }
    // When every field already holds its value there is nothing to save, and the file is left
    // alone with exit status 0.
    if (request.dry_run || applied->fields_changed == 0) {
        out << summary << "\n";
        return 0;
    }
    return save(file.get(), *applied, summary, out, err);
}

int table_command_mod_info(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
    if (standard_input_twice(paths, err)) return TABLE_EXIT_TROUBLE;
    const std::optional<std::vector<Mod>> mods = table_command_read_mods(paths, err, "; it cannot be read as a mod");
    if (!mods) return TABLE_EXIT_TROUBLE;
    // No table is given, so the lines tell what the mods hold and not how they would fit one.
    say_mods(*mods, nullptr, out);
    return 0;
}
