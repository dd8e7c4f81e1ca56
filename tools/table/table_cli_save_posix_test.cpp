// The built vesk-table's import against what the editor's save guards against: a file-size
// limit, a read-only table, an interrupted save found at the open, and a table an editor
// holds; with the messages and exit statuses each gets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tools/table/table_file_test_util.h"

namespace {

using namespace table_test;

constexpr const char* UNDONE =
    "vesk-table: VENEMY.DAT: an interrupted save was undone: the table is as it was before it\n";
constexpr const char* WAITING =
    "vesk-table: VENEMY.DAT: an interrupted save waits to be undone from VENEMY.DAT-journal: shown as it was "
    "before that save; vesk-table recover (or vesk-edit, where it may write the table) undoes it\n";

class TableCliSaveTest : public TableFolderTest {
protected:
    void SetUp() override {
        TableFolderTest::SetUp();
        before_ = sample_image();
        write_file(ENEMY_FILE_NAME, before_);
        after_ = before_;
        put_number(after_, 0, GOLD_AT, 99);
        write_file("changed.dat", after_);
        ASSERT_EQ(run_table("export changed.dat -o m.csv").status, 0);  // one field changed against the table
    }
    bool table_is(const Bytes& bytes) const { return read_file(ENEMY_FILE_NAME) == bytes; }
    static bool journal_left() { return std::filesystem::exists(std::string(ENEMY_FILE_NAME) + "-journal"); }

    Bytes before_, after_;
};

TEST_F(TableCliSaveTest, AFileSizeLimitFailsTheImportWithError15AndLeavesTheTable) {
    const ProgramRun r = run_table("import m.csv", "ulimit -f 10");
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.err,
              "vesk-table: ERROR #0015: File Write Error, Unable to Save Entire File, File Corrupt "
              "(VENEMY.DAT): the journal could not be written: File too large; the table was left as it was\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(table_is(before_));
    EXPECT_FALSE(journal_left());
    // Without the limit the same import goes through.
    const ProgramRun again = run_table("import m.csv");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "changed 1 field in 1 record of VENEMY.DAT\n");
    EXPECT_TRUE(table_is(after_));
}

TEST_F(TableCliSaveTest, AReadOnlyTableIsRefusedWithError10AndStatus1) {
    std::string why_not;
    const std::string table = copy_for_other_user(VESK_TABLE, &why_not);
    if (table.empty()) GTEST_SKIP() << why_not;
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(chmod(ENEMY_FILE_NAME, 0444), 0);
    std::string setpriv;
    for (const std::string& word : as_other_user_words()) setpriv += word + " ";
    const ProgramRun r = run_table("import m.csv", "", setpriv, table);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.err,
        "vesk-table: ERROR #0010: Unable to Open VESK Enemy Data File (VENEMY.DAT): the file could not be opened for "
        "writing: Permission denied\n");
    EXPECT_TRUE(table_is(before_));
    EXPECT_FALSE(journal_left());
}

struct CommandCase {
    const char* arguments;
    int status;
    const char* out_starts;
};

// The commands that only read never put a journal back: they show the table as it was
// before the interrupted save, say that its journal waits and what undoes it, and leave both
// files as they are.
TEST_F(TableCliSaveTest, AReadingCommandShowsAnInterruptedSaveUndoneAndLeavesItsJournal) {
    const CommandCase cases[] = {
        {"list", 0, "Record  Level"},
        {"export", 0, "record,level,monster,name"},
        {"check", 0, "size: 31309 bytes, one table exactly\nno findings\n"},
        {"diff VENEMY.DAT changed.dat", 1, "record 1 (level 1, monster 1) gold: 4 -> 99\n"},
        {"import --dry-run m.csv", 0, "record 1 (level 1, monster 1) gold: 4 -> 99\n"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        leave_interrupted_save(ENEMY_FILE_NAME, before_, after_);
        const Bytes torn = read_file(ENEMY_FILE_NAME);
        const Bytes journal = read_file(std::string(ENEMY_FILE_NAME) + "-journal");
        const ProgramRun r = run_table(c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, WAITING);
        EXPECT_TRUE(r.out.starts_with(c.out_starts)) << r.out.substr(0, 200);
        EXPECT_TRUE(table_is(torn));
        EXPECT_EQ(read_file(std::string(ENEMY_FILE_NAME) + "-journal"), journal);
    }
    const ProgramRun listed = run_table("list");
    write_file(ENEMY_FILE_NAME, before_);
    std::filesystem::remove(std::string(ENEMY_FILE_NAME) + "-journal");
    EXPECT_EQ(listed.out, run_table("list").out) << "not shown as it was before the save";
}

// The commands that write put it back at their open, and say so before they go on.
TEST_F(TableCliSaveTest, ImportAndRecoverUndoAnInterruptedSaveAtTheirOpenAndSaySo) {
    const CommandCase cases[] = {
        {"import m.csv", 0, "changed 1 field in 1 record of VENEMY.DAT\n"},
        {"recover", 0, ""},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        leave_interrupted_save(ENEMY_FILE_NAME, before_, after_);
        const ProgramRun r = run_table(c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, UNDONE);
        EXPECT_EQ(r.out, c.out_starts);
        EXPECT_FALSE(journal_left());
        EXPECT_TRUE(table_is(c.arguments == std::string("import m.csv") ? after_ : before_));
        write_file(ENEMY_FILE_NAME, before_);
    }
    const ProgramRun nothing = run_table("recover");
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.out, "VENEMY.DAT: no interrupted save to undo\n");
}

// While an editor holds the table the import writes nothing (that editor would meet a changed
// file at its save); everything that only reads goes on, saying whose the table is.
TEST_F(TableCliSaveTest, ATableAnEditorHoldsIsReadButNotImportedInto) {
    const EditorHolding editor(ENEMY_FILE_NAME);
    ASSERT_TRUE(editor.held());
    const std::string in_use =
        "vesk-table: VENEMY.DAT: in use by another editor (process " + std::to_string(editor.pid()) + "); ";
    const std::string reading = in_use + "this is the table as last saved, without its unsaved changes\n";
    const struct {
        const char* arguments;
        int status;
        std::string err;
        const char* out_starts;
    } cases[] = {
        {"import m.csv", 2, in_use + "nothing was written: import again once it has ended\n", ""},
        {"import --dry-run m.csv", 0, in_use + "the import itself is refused until it ends\n",
         "record 1 (level 1, monster 1) gold: 4 -> 99\nwould change 1 field in 1 record; nothing written "
         "(--dry-run)\n"},
        {"list", 0, reading, "Record  Level"},
        {"export", 0, reading, "record,level"},
        {"check", 0, reading, "size: 31309 bytes"},
        {"diff VENEMY.DAT changed.dat", 1, reading, "record 1 (level 1, monster 1) gold: 4 -> 99\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun r = run_table(c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(r.out.starts_with(c.out_starts)) << r.out.substr(0, 200);
        EXPECT_TRUE(table_is(before_));
    }
}

}  // namespace
