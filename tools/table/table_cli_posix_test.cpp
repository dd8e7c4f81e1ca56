// The built vesk-table run as a program: exit statuses, --help, the output streams.
#include <gtest/gtest.h>

#include "tools/table/table_test_util.h"

namespace {

using namespace table_test;

class TableCliTest : public TableFolderTest {
protected:
    void SetUp() override {
        TableFolderTest::SetUp();
        write_file(ENEMY_FILE_NAME, sample_image());
        Bytes changed = sample_image();
        put_number(changed, 0, GOLD_AT, 99);
        write_file("changed.dat", changed);
        write_file("short.dat", Bytes(100, 0));
        Bytes odd = odd_image();
        write_file("odd.dat", odd);
    }
};

struct StatusCase {
    const char* arguments;
    int status;
    const char* err_starts;  // "" for no error output
};

TEST_F(TableCliTest, ExitsWithTheStatusEachOutcomeHas) {
    const StatusCase cases[] = {
        {"list", 0, ""},
        {"list --level 12", 0, ""},
        {"list --level 13", 2, "--level: Value 13 not in range"},
        {"list missing.dat", 1, "vesk-table: ERROR #0010: Unable to Open VESK Enemy Data File (missing.dat)"},
        {"list .", 1, "vesk-table: ERROR #0010: Unable to Open VESK Enemy Data File (.): not a regular file"},
        {"export short.dat", 6, "vesk-table: ERROR #0015: File Read Error"},
        {"export --format xml", 2, "--format: xml not in {csv,json}"},
        {"export -o VENEMY.DAT", 2, "vesk-table: will not write the export over the table itself"},
        {"import missing.csv", 2, "vesk-table: cannot read missing.csv"},
        {"import", 2, "FILE is required"},
        {"diff VENEMY.DAT VENEMY.DAT", 0, ""},
        {"diff VENEMY.DAT changed.dat", 1, ""},
        {"diff VENEMY.DAT missing.dat", 2, "vesk-table: ERROR #0010"},
        {"diff short.dat VENEMY.DAT", 2, "vesk-table: ERROR #0015"},
        {"check", 0, ""},
        {"check odd.dat", 1, ""},
        {"check short.dat", 2, "vesk-table: ERROR #0015"},
        {"check missing.dat", 2, "vesk-table: ERROR #0010"},
        {"", 2, "A subcommand is required"},
        {"frobnicate", 2, "vesk-table: unknown command \"frobnicate\"; the commands are check, diff"},
    };
    for (const StatusCase& c : cases) {
        const ProgramRun r = run_table(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
        if (*c.err_starts != '\0') {
            EXPECT_TRUE(r.err.starts_with(c.err_starts)) << c.arguments << ": " << r.err;
        }
    }
}

TEST_F(TableCliTest, HelpForTheToolAndEachCommand) {
    for (const char* arguments : {"--help", "list --help", "export --help", "import --help", "diff --help",
                                  "check --help", "-h", "import -h"}) {
        const ProgramRun r = run_table(arguments);
        EXPECT_EQ(r.status, 0) << arguments;
        EXPECT_NE(r.out.find("Usage: vesk-table"), std::string::npos) << arguments << ": " << r.out;
        EXPECT_NE(r.out.find("Exit status"), std::string::npos) << arguments;
        EXPECT_EQ(r.err, "") << arguments;
    }
    EXPECT_NE(run_table("import --help").out.find("--dry-run"), std::string::npos);
}

TEST_F(TableCliTest, ImportsFromStandardInputAndReportsToTheRightStreams) {
    ASSERT_EQ(run_table("export --format json -o m.json").status, 0);
    std::string text = read_text("m.json");
    const std::string gold = "\"gold\": 4,";
    text.replace(text.find(gold), gold.size(), "\"gold\": 5,");
    write_text("m2.json", text);
    const ProgramRun r = run_table("import - < m2.json");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "changed 1 field in 1 record of VENEMY.DAT\n");
    EXPECT_EQ(run_table("diff changed.dat VENEMY.DAT").out, "record 1 (level 1, monster 1) gold: 99 -> 5\n");

    text.replace(text.find("\"gold\": 5,"), 10, "\"gold\": \"5\",");
    write_text("bad.json", text);
    const ProgramRun bad = run_table("import bad.json");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "vesk-table: bad.json, record 1, key gold: gold must be a whole number, not \"5\"\n"
                       "vesk-table: 1 problem; nothing was changed\n");
}

TEST_F(TableCliTest, PathsAndValuesInMessagesCannotReachTheTerminalAsControls) {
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
