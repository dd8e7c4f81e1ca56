// The built vesk-table run as a program: exit statuses, --help, the output streams.
#include <gtest/gtest.h>

#include "tools/table/table_test_util.h"

namespace {

using namespace table_test;

// Gives every test its own set of files, written anew each time, so a test may change them: the
// sample table, a copy with one field changed, a file of 100 bytes that is too short, a table with
// oddities for check to find, and a CSV.
class TableCliTest : public TableFolderTest {
protected:
    void SetUp() override {
        TableFolderTest::SetUp();
        write_file(ENEMY_FILE_NAME, sample_image());
        Bytes changed = sample_image();
        // Index 0 is the record that messages call record 1. Its gold is 4 in the sample, so
        // changed.dat differs from VENEMY.DAT in this one field.
        put_number(changed, 0, GOLD_AT, 99);
        write_file("changed.dat", changed);
        write_file("short.dat", Bytes(100, 0));
        Bytes odd = odd_image();
        write_file("odd.dat", odd);
        // A header without rows is enough: the cases that name this file are refused for their
        // options or their table.
        write_text("x.csv", "record,gold\r\n");
    }
};

struct StatusCase {
    const char* arguments;
    int status;
    const char* err_starts;  // "" for no error output
};

TEST_F(TableCliTest, ExitsWithTheStatusEachOutcomeHas) {
    // The same trouble is listed under several commands because its status differs: missing.dat
    // gives 1 with list but 2 with diff and check, and short.dat gives 6 with export but 2 with
    // check. The other refusals come from different places: --level 13 from CLI11's range check,
    // --delimiter with tsv from misfit, "frobnicate" from the test before parsing, and the empty
    // command line from CLI11 with its first letter lowered.
    const StatusCase cases[] = {
        {"list", 0, ""},
        {"list --level 12", 0, ""},
        {"list --level 13", 2, "vesk-table: --level: Value 13 not in range 1 to 12; try 'vesk-table --help'"},
        {"list missing.dat", 1, "vesk-table: ERROR #0010: Unable to Open VESK Enemy Data File (missing.dat)"},
        {"list .", 1, "vesk-table: ERROR #0010: Unable to Open VESK Enemy Data File (.): not a regular file"},
        {"export short.dat", 6, "vesk-table: ERROR #0015: File Read Error"},
        {"export --format xml", 2, "vesk-table: --format: xml not in {csv,tsv,json,lines}"},
        {"export --format json --spreadsheet-safe", 2, "vesk-table export: --spreadsheet-safe is for CSV and TSV"},
        {"export --format tsv --delimiter ';'", 2, "vesk-table export: --delimiter is for CSV"},
        {"import --format lines x.csv", 2, "vesk-table: --format: lines not in {csv,tsv,json}"},
        {"import --encoding latin1 x.csv", 2, "vesk-table: --encoding: latin1 not in {utf-8,cp1252}"},
        {"export -o VENEMY.DAT", 2, "vesk-table: will not write the export over the table itself"},
        {"import missing.csv", 2, "vesk-table: cannot read missing.csv: No such file or directory"},
        {"import", 2, "vesk-table: FILE is required"},
        {"diff VENEMY.DAT VENEMY.DAT", 0, ""},
        {"diff - - <VENEMY.DAT", 2, "vesk-table: diff: standard input (-) can be only one of the two tables"},
        {"list - <short.dat", 6,
         "vesk-table: ERROR #0015: File Read Error, Unable to Load Entire File, File Corrupt (standard input): 100 "
         "bytes"},
        {"import x.csv - <VENEMY.DAT", 2, "vesk-table: the table to change must be a file"},
        {"recover -", 2, "vesk-table: the table to change must be a file"},
        {"diff VENEMY.DAT changed.dat", 1, ""},
        {"diff VENEMY.DAT missing.dat", 2, "vesk-table: ERROR #0010"},
        {"diff short.dat VENEMY.DAT", 2, "vesk-table: ERROR #0015"},
        {"check", 0, ""},
        {"check odd.dat", 1, ""},
        {"check short.dat", 2, "vesk-table: ERROR #0015"},
        {"check missing.dat", 2, "vesk-table: ERROR #0010"},
        {"", 2, "vesk-table: a subcommand is required"},
        {"export --delimiter x", 2, "vesk-table: --delimiter: x is not comma, semicolon or tab"},
        {"frobnicate", 2, "vesk-table: unknown command \"frobnicate\"; the commands are apply, check, diff"},
    };
    for (const StatusCase& c : cases) {
        // The arguments are read by a shell, which is why a case can hold a redirection such as
        // <short.dat or a quoted semicolon.
        const ProgramRun r = run_table(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
        // Only the start is compared, as several expected texts stop early, for instance right
        // after "ERROR #0015".
        if (*c.err_starts != '\0') {
            EXPECT_TRUE(r.err.starts_with(c.err_starts)) << c.arguments << ": " << r.err;
        }
    }
}

TEST_F(TableCliTest, HelpForTheToolAndEachCommand) {
    // Both spellings are tried, on the tool and on a command, since each command has a help option
    // of its own.
    for (const char* arguments :
         {"--help", "list --help", "export --help", "import --help", "diff --help", "check --help", "recover --help",
          "apply --help", "mod-info --help", "report --help", "-h", "import -h"}) {
        const ProgramRun r = run_table(arguments);
        EXPECT_EQ(r.status, 0) << arguments;
        EXPECT_NE(r.out.find("Usage: vesk-table"), std::string::npos) << arguments << ": " << r.out;
        EXPECT_NE(r.out.find("Exit status"), std::string::npos) << arguments;
        EXPECT_EQ(r.err, "") << arguments;
        // Within 80 columns, and the choices in words (no tab or bare separator shown).
        std::size_t start = 0;
        // Each pass measures one line, from start up to its line break, which is not counted: 80
        // characters pass, 81 fail. start then moves past the break.
        for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 80u) << arguments << ": " << r.out.substr(start, end - start);
        EXPECT_EQ(r.out.find('\t'), std::string::npos) << arguments;
        EXPECT_EQ(r.out.find("{,"), std::string::npos) << arguments;
    }
    // The text comes from option_text in add_csv_options.
    EXPECT_NE(run_table("export --help").out.find("--delimiter comma|semicolon|tab"), std::string::npos);
    EXPECT_NE(run_table("import --help").out.find("--dry-run"), std::string::npos);
}

TEST_F(TableCliTest, ImportsFromStandardInputAndReportsToTheRightStreams) {
    // ASSERT rather than EXPECT, because everything after it works on the exported file.
    ASSERT_EQ(run_table("export --format json -o m.json").status, 0);
    std::string text = read_text("m.json");
    // The comma belongs to the pattern so that 4 cannot match the start of 42. The first match is
    // record 1's; if there were none, replace would throw and the test would fail.
    const std::string gold = "\"gold\": 4,";
    text.replace(text.find(gold), gold.size(), "\"gold\": 5,");
    write_text("m2.json", text);
    const ProgramRun r = run_table("import - < m2.json");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "changed 1 field in 1 record of VENEMY.DAT\n");
    // Compares with changed.dat, whose gold is 99, to show that the 5 reached the file; a single
    // line of output also shows that no other field was touched.
    EXPECT_EQ(run_table("diff changed.dat VENEMY.DAT").out, "record 1 (level 1, monster 1) gold: 99 -> 5\n");

    // 10 is the length of the text replaced, from the opening quote to the comma. The number
    // becomes a JSON string, which import must refuse even though it reads as 5.
    text.replace(text.find("\"gold\": 5,"), 10, "\"gold\": \"5\",");
    write_text("bad.json", text);
    const ProgramRun bad = run_table("import bad.json");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    // The problem and the count both go to the error output, and the standard output stays empty.
    EXPECT_EQ(bad.err,
              "vesk-table: bad.json, record 1, key gold: gold must be a whole number, not \"5\"\n"
              "vesk-table: 1 problem; nothing was changed\n");
}

struct StreamCase {
    const char* arguments;  // with @ where the table from the pipe goes
    const char* input;      // the file sent through it
    const char* named;      // the same command on the file itself
};

// Needs an @ in the arguments: without one, find gives npos and replace throws.
std::string with_table(std::string arguments, const std::string& table) {
    return arguments.replace(arguments.find('@'), 1, table);
}

// What `git show HEAD:VENEMY.DAT | vesk-table list -` and `vesk-table diff <(...) VENEMY.DAT`
// do: a table from standard input or a pipe reads as the file would, tail included; a table to
// write still must be a regular file.
TEST_F(TableCliTest, ReadsATableFromStandardInputOrAPipeAsTheFile) {
    const StreamCase cases[] = {
        {"list @ --level 2", "VENEMY.DAT", "list VENEMY.DAT --level 2"},
        {"check @", "odd.dat", "check odd.dat"},
        {"export --format lines @", "odd.dat", "export --format lines odd.dat"},
        {"diff VENEMY.DAT @", "changed.dat", "diff VENEMY.DAT changed.dat"},
        {"diff @ odd.dat", "VENEMY.DAT", "diff VENEMY.DAT odd.dat"},
        {"check @", "short.dat", "check short.dat"},
    };
    for (const StreamCase& c : cases) {
        // The run on the file itself is the expectation, so the cases need no expected text of
        // their own.
        const ProgramRun file = run_table(c.named);
        const ProgramRun from_stdin = run_table(with_table(c.arguments, "-") + " <" + c.input);
        // Two different ways in: the run above reads a file the shell opened as its standard
        // input, while this one names /dev/stdin as a path with a real pipe behind it, which
        // cannot be rewound.
        const ProgramRun piped =
            run_table(with_table(c.arguments, "/dev/stdin"), "", "cat " + std::string(c.input) + " |");
        for (const ProgramRun* r : {&from_stdin, &piped}) {
            // Status and output must agree. The error output is only printed on failure, not
            // compared, because messages name their source, such as (standard input) for -.
            EXPECT_EQ(r->status, file.status) << c.arguments << " " << c.input << ": " << r->err;
            EXPECT_EQ(r->out, file.out) << c.arguments << " " << c.input;
        }
    }
    // /dev/stdin is a path like any other, so it fails at the open with status 1, whereas - as
    // import's table is refused with status 2.
    const ProgramRun written = run_table("import x.csv /dev/stdin", "", "cat VENEMY.DAT |");
    EXPECT_EQ(written.status, 1);
    EXPECT_EQ(written.err,
              "vesk-table: ERROR #0010: Unable to Open VESK Enemy Data File (/dev/stdin): not a regular file\n");
}

// The lines a version-control diff compares: one field a line, named by its record, no CR.
TEST_F(TableCliTest, ExportsOneFieldALineForDiffs) {
    const ProgramRun r = run_table("export --format lines odd.dat");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    // Seven fields for each record, each line ended by a line break, the last included. A raw line
    // break let through from a text would raise the count.
    EXPECT_EQ(static_cast<int>(std::count(r.out.begin(), r.out.end(), '\n')), ENEMY_RECORD_COUNT * 7);
    EXPECT_TRUE(r.out.starts_with("record 1 (level 1, monster 1) name: \"")) << r.out.substr(0, 80);
    // Without the C++ escapes, the text holds a quote, a comma, a semicolon and a backslash. The
    // quote and the backslash each gain a backslash in the output; the comma and semicolon stay as
    // they are.
    EXPECT_NE(r.out.find("\nrecord 29 (level 3, monster 7) name: \"Quote \\\" comma , semi ; \\\\ back\"\n"),
              std::string::npos);
}

TEST_F(TableCliTest, PathsAndValuesInMessagesCannotReachTheTerminalAsControls) {
    // The shell's printf makes 033 a real escape byte, so the program gets it inside a file name.
    // No such file exists, and the message that names it must not contain the raw byte.
    const ProgramRun r = run_table("list \"$(printf '\\033[2Jx')\"");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r.err;
    write_text("evil.csv", "record,\x1B]0;title\x07\r\n");
    const ProgramRun e = run_table("import evil.csv");
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.err.find('\x1B'), std::string::npos) << e.err;
    EXPECT_NE(e.err.find("\\u{001B}]0;title\\u{0007}"), std::string::npos) << e.err;
}

}  // namespace
