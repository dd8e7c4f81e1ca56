// The commands of vesk-table, each writing its result to `out` and its errors to `err` and
// returning the exit status:
//   0  done (diff: the tables are the same; check: nothing found)
//   1  the table cannot be opened, error 0010 (diff: the tables differ; check: findings)
//   6  the table is short or the import's save failed, error 0015 (the table is then as it
//      was, or its journal puts it back at the next open)
//   2  anything else: a usage error, an import refused, a table changed since it was read or
//      in use by an editor, an output that cannot be written (diff and check: every kind of trouble, 0010 and
//      0015 included, since their 1 means what they found)
//   3  apply (and report --mod): a mod's change conflicts with the table or with another mod's
//      (nothing written)
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/table/table_encoding.h"
#include "tools/table/table_export.h"
#include "tools/table/table_file.h"  // TABLE_EXIT_TROUBLE
#include "tools/table/table_mod.h"

inline constexpr int TABLE_EXIT_CONFLICT = 3;

// A TABLE of "-" (standard input) or a pipe (as `<(git show HEAD:VENEMY.DAT)` gives) is read
// whole for list, export, diff and check; import and recover take only a regular file.
int table_command_list(const std::string& table, int level, std::ostream& out, std::ostream& err);

struct ExportRequest {
    std::optional<TableFormat> format;  // without it, from the output's name: .json, .tsv, else CSV
    std::optional<char> delimiter;      // of CSV
    bool spreadsheet_safe = false;      // of CSV and TSV
    std::string output;                 // "" or "-" for standard output
};
int table_command_export(const std::string& table, const ExportRequest& request, std::ostream& out, std::ostream& err);

struct ImportRequest {
    std::optional<TableFormat> format;  // without it, table_guess_format
    std::optional<char> delimiter;      // of CSV: without it, from the header row
    TableEncoding encoding = TableEncoding::utf8;
    bool partial = false;
    bool spreadsheet_safe = false;
    bool dry_run = false;
};
// An `input` of "-" is standard input.
int table_command_import(const std::string& input, const std::string& table, const ImportRequest& request,
                         std::ostream& out, std::ostream& err);
int table_command_diff(const std::string& a, const std::string& b, std::ostream& out, std::ostream& err);
int table_command_check(const std::string& table, std::ostream& out, std::ostream& err);
// Opens the table for writing, which puts back the journal of a save that was interrupted (the
// read-only commands only say that one waits): 0 when it was put back or there was none, 1
// when the table cannot be written (error 0010 when it cannot be opened at all).
int table_command_recover(const std::string& table, std::ostream& out, std::ostream& err);

// diff --mod: the mod that makes table A into table B (table_mod.h), written to `output`
// ("" or "-" for standard output); each difference a mod cannot carry is said.
struct ModRequest {
    std::string output;
    ModInfo info;
};
int table_command_diff_mod(const std::string& a, const std::string& b, const ModRequest& request, std::ostream& out,
                           std::ostream& err);

struct ApplyRequest {
    bool dry_run = false;
    bool reverse = false;
    bool force = false;
};
// `files`: the mods, then the table, unless the last file is a mod too (VENEMY.DAT is then the
// table). A dry run without a table there says what the mods hold instead.
int table_command_apply(const std::vector<std::string>& files, const ApplyRequest& request, std::ostream& out,
                        std::ostream& err);
// What each mod holds, in words.
int table_command_mod_info(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err);

// The balance report of the table as one HTML page, written to `output` ("" or "-" for standard
// output); against another table, or with a mod applied, what changed drawn over what was.
struct ReportRequest {
    std::string output;
    std::string against;  // "": none
    std::string mod;      // "": none
};
int table_command_report(const std::string& table, const ReportRequest& request, std::ostream& out, std::ostream& err);
