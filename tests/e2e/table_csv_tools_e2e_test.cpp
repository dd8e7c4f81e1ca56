// vesk-table's files through the command-line tools modders use on tables: csvkit's csvformat
// (tabs, semicolons), csvcut and csvgrep, Miller and jq. What the tools pass through unchanged
// imports as no change; what they cut to some columns or records imports with --partial and
// changes exactly the fields edited. A case whose tool is missing is skipped, saying so.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/e2e/table_tools.h"

namespace {

struct ToolCase {
    const char* name;
    const char* program;   // what the case needs
    const char* pipeline;  // makes o.csv, o.tsv or o.json from the export
    const char* imported;  // import's options and file
    const char* report;
    const char* diff;  // vesk-table diff of the table before and after
};

constexpr const char* NOTHING = "no field changed; nothing written\n";
constexpr const char* GOLD_9 = "record 9 (level 1, monster 9) gold: 1 -> 750\n";

TEST(TableCsvTools, WhatTheToolsPassThroughOrCutImportsAsExactlyWhatWasEdited) {
    const ToolCase cases[] = {
        {"csvformat -T", "csvformat", "\"$T\" export -o t.csv && csvformat -T t.csv > o.csv", "o.csv", NOTHING, ""},
        {"csvformat -D ';'", "csvformat", "\"$T\" export -o t.csv && csvformat -D ';' t.csv > o.csv", "o.csv", NOTHING,
         ""},
        {"csvcut, one gold edited", "csvcut",
         "\"$T\" export -o t.csv && csvcut -c record,name,gold t.csv | sed 's/^9,\\(.*\\),1$/9,\\1,750/' > o.csv",
         "--partial o.csv",
         "changed 1 field in 1 record of VENEMY.DAT (a partial import: columns name, gold; 131 records)\n", GOLD_9},
        {"csvgrep and csvcut", "csvgrep",
         "\"$T\" export -o t.csv && csvgrep -c level -r '^1$' t.csv | csvcut -c record,level,gold > o.csv",
         "--partial o.csv", "no field changed (a partial import: columns gold; 11 records); nothing written\n", ""},
        {"mlr --tsv", "mlr", "\"$T\" export -o t.tsv && mlr --tsv cat t.tsv > o.tsv", "o.tsv", NOTHING, ""},
        {"mlr --csv, rows reversed", "mlr", "\"$T\" export -o t.csv && mlr --csv sort -nr record t.csv > o.csv",
         "o.csv", NOTHING, ""},
        {"mlr, one gold edited", "mlr",
         "\"$T\" export -o t.csv && mlr --csv filter '$record == 9' then cut -f record,gold then put '$gold = 750' "
         "t.csv > o.csv",
         "-p o.csv", "changed 1 field in 1 record of VENEMY.DAT (a partial import: columns gold; 1 record)\n", GOLD_9},
        {"jq's selection, one gold edited", "jq",
         "\"$T\" export --format json | jq 'map(select(.level == 1) | if .record == 9 then .gold = 750 else . end)' > "
         "o.json",
         "-p o.json",
         "changed 1 field in 1 record of VENEMY.DAT (a partial import: columns name, strength, gold, weapon, "
         "experience, hit_points, death_saying; 11 records)\n",
         GOLD_9},
    };
    for (const ToolCase& c : cases) {
        if (!have_program(c.program)) {
            std::cout << "skipped " << c.name << ": " << c.program << " is not installed\n";
            continue;
        }
        const ToolFolder folder;
        folder.sh_ok(c.pipeline);
        EXPECT_EQ(folder.sh_ok("\"$T\" import " + std::string(c.imported)), c.report) << c.name;
        EXPECT_EQ(folder.sh_ok("\"$T\" diff orig.dat VENEMY.DAT", *c.diff == '\0' ? 0 : 1), c.diff) << c.name;
    }
}

// What a whole import still refuses: a file cut by csvcut without --partial, with every missing
// column named and --partial suggested once.
TEST(TableCsvTools, ACutFileWithoutPartialIsRefusedNamingTheOption) {
    if (!have_program("csvcut")) GTEST_SKIP() << "csvkit (csvcut) is not installed";
    const ToolFolder folder;
    const PipedResult r = folder.sh("\"$T\" export | csvcut -c record,gold | \"$T\" import -");
    EXPECT_TRUE(r.status.exited && r.status.code == 2) << describe(r.status);
    EXPECT_NE(r.err.find("vesk-table: standard input, line 1: column name is missing\n"), std::string::npos) << r.err;
    EXPECT_TRUE(
        r.err.ends_with("vesk-table: 8 problems; nothing was changed (--partial imports a file of only some "
                        "columns or records)\n"))
        << r.err;
}

}  // namespace
