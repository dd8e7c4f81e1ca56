// Loading a table through the data file layer: the editor's refusals with their errors and
// statuses, the bytes after the table, a journal found at the open (put back, torn, or not to
// be put back on a read-only table), and a table held by an editor.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tools/table/table_file.h"
#include "tools/table/table_file_test_util.h"

namespace {

using namespace table_test;

// The tests work on a file named "t", so these expected texts have that path built in.
constexpr const char* OPEN_ERROR = "ERROR #0010: Unable to Open VESK Enemy Data File (t): ";
constexpr const char* READ_ERROR = "ERROR #0015: File Read Error, Unable to Load Entire File, File Corrupt (t): ";
constexpr const char* UNDONE = "t: an interrupted save was undone: the table is as it was before it";

struct LoadCase {
    const char* name;
    // Run only when its case's turn comes, after the folder entry of the case before has been
    // removed.
    std::function<void()> make;  // makes "t" in the working folder
    int error;
    std::string message;
    int status;
};

using TableFileTest = TableFolderTest;

// Covers both kinds of refusal: what cannot be opened as a regular file gives error 10 and status
// 1, what opens but is too short gives error 15 and status 6.
TEST_F(TableFileTest, RefusesWhatTheEditorRefusesWithItsErrorAndStatus) {
    const LoadCase cases[] = {
        {"missing", [] {}, 10, OPEN_ERROR + std::string("No such file or directory"), 1},
        {"folder", [] { std::filesystem::create_directory("t"); }, 10, OPEN_ERROR + std::string("not a regular file"),
         1},
        {"fifo", [] { mkfifo("t", 0644); }, 10, OPEN_ERROR + std::string("not a regular file"), 1},
        {"empty", [] { write_file("t", {}); }, 15, READ_ERROR + std::string("0 bytes, a table has 31309"), 6},
        {"one byte short", [] { write_file("t", Bytes(ENEMY_FILE_BYTES - 1, 7)); }, 15,
         READ_ERROR + std::string("31308 bytes, a table has 31309"), 6},
    };
    for (const LoadCase& c : cases) {
        // The cases make a folder, a FIFO and plain files under one name; remove_all clears
        // whichever is there and does not mind a missing one.
        std::filesystem::remove_all("t");
        c.make();
        auto file = std::make_unique<TableFile>();
        const TableStatus status = table_file_load("t", file.get(), EnemyOpenMode::edit);
        EXPECT_EQ(status.error, c.error) << c.name;
        EXPECT_EQ(status.message, c.message) << c.name;
        EXPECT_EQ(table_status_exit(status), c.status) << c.name;
    }
}

TEST_F(TableFileTest, LoadsTheFirst31309BytesAndTheTailWhenAsked) {
    // The image is longer than a table: 40 bytes of A5h follow the 31,309.
    const Bytes image = odd_image();
    write_file("t", image);
    auto file = std::make_unique<TableFile>();
    ASSERT_EQ(table_file_load("t", file.get(), EnemyOpenMode::edit).error, ENEMY_FILE_OK);
    EXPECT_EQ(table_bytes(file->table), Bytes(image.begin(), image.begin() + ENEMY_FILE_BYTES));
    EXPECT_EQ(file->size, image.size());
    // The size counts the bytes after the table even when they were not read, so a caller can tell
    // that they exist.
    EXPECT_TRUE(file->tail.empty());
    EXPECT_TRUE(table_file_notes(*file).empty());
    EXPECT_EQ(table_file_in_use(*file), "");
    // Loads into the same TableFile again, this time for reading only and with the tail.
    ASSERT_EQ(table_file_load("t", file.get(), EnemyOpenMode::read, true).error, ENEMY_FILE_OK);
    EXPECT_EQ(file->tail, Bytes(40, 0xA5));
}

TEST_F(TableFileTest, PutsBackAWholeJournalAtTheOpenAndSaysSo) {
    const Bytes before = odd_image();
    Bytes after = before;
    // `before` and `after` differ in one number of the first record, which is enough to tell an
    // undone save from a finished one.
    put_number(after, 0, GOLD_AT, 4242);
    leave_interrupted_save("t", before, after);
    auto file = std::make_unique<TableFile>();
    ASSERT_EQ(table_file_load("t", file.get(), EnemyOpenMode::edit).error, ENEMY_FILE_OK);
    // One note exactly: the user hears of the repair once, and of nothing else.
    EXPECT_EQ(table_file_notes(*file), std::vector<std::string>{UNDONE});
    EXPECT_EQ(table_bytes(file->table), Bytes(before.begin(), before.begin() + ENEMY_FILE_BYTES));
    // The whole file is compared, not just the table, so the bytes after the table must have come
    // through as well.
    EXPECT_EQ(read_file("t"), before);
    EXPECT_FALSE(std::filesystem::exists("t-journal"));
}

TEST_F(TableFileTest, RemovesATornJournalAndLeavesTheTable) {
    const Bytes before = odd_image();
    leave_interrupted_save("t", before, before, 100);  // a journal cut short: the save never began its write
    // Taken from the disk after the set-up, so the comparison below shows that the load itself
    // wrote nothing to the table.
    const Bytes table = read_file("t");
    auto file = std::make_unique<TableFile>();
    ASSERT_EQ(table_file_load("t", file.get(), EnemyOpenMode::edit).error, ENEMY_FILE_OK);
    EXPECT_EQ(table_file_notes(*file),
              std::vector<std::string>{
                  "t-journal: the torn journal of a save that stopped before it wrote the table was removed"});
    EXPECT_EQ(read_file("t"), table);
    EXPECT_FALSE(std::filesystem::exists("t-journal"));
}

// A whole journal on a table this user cannot write: it is not put back, and the table is
// read as it was before the save, not half old, half new.
TEST_F(TableFileTest, ATableWhoseJournalItCannotPutBackIsReadAsBeforeTheSave) {
    const Bytes before = odd_image();
    Bytes after = before;
    put_number(after, 0, GOLD_AT, 4242);
    leave_interrupted_save("t", before, after);
    // The state the stopped save left on the disk, which must still be there at the end.
    const Bytes torn = read_file("t");
    // The folder and both files lose write permission for other users, so the journal can be
    // neither put back nor removed by them.
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(chmod("t", 0444), 0);
    ASSERT_EQ(chmod("t-journal", 0444), 0);
    // The checks run in a child process and come back as its exit code: 1 when the load failed, 2
    // when the notes are not the one expected, 3 when the table is not the one before the save.
    const int code = run_in_child(
        [&before] {
            // A superuser passes this test whatever the mode bits say, and the load could then
            // write the table after all.
            if (access("t", W_OK) == 0) return CHILD_SKIP;  // permission bits do not bind this user
            auto file = std::make_unique<TableFile>();
            const TableStatus status = table_file_load("t", file.get(), EnemyOpenMode::edit);
            if (status.error != ENEMY_FILE_OK) return 1;
            const std::vector<std::string> notes = table_file_notes(*file);
            // Only the start of the note is compared, so the reason that may follow it is left
            // open.
            if (notes.size() != 1 || !notes[0].starts_with("t: an interrupted save waits to be undone from t-journal"))
                return 2;
            return table_bytes(file->table) == Bytes(before.begin(), before.begin() + ENEMY_FILE_BYTES) ? 0 : 3;
        },
        true);
    if (code == CHILD_SKIP) GTEST_SKIP() << "permission bits do not bind here";
    EXPECT_EQ(code, 0);
    // The right table was built in memory alone: the file is still as the save left it, and the
    // journal is kept for a later open that can write.
    EXPECT_EQ(read_file("t"), torn);
    EXPECT_TRUE(std::filesystem::exists("t-journal"));
}

TEST_F(TableFileTest, AnImportIntoATableAnEditorHoldsIsRefusedWithItsProcessNumber) {
    const Bytes before = odd_image();
    write_file("t", before);
    const EditorHolding editor("t");
    // Without a lock really held, the refusal below would prove nothing.
    ASSERT_TRUE(editor.held());
    auto file = std::make_unique<TableFile>();
    // Being held does not stop a load, even one meant for editing; the refusal comes at the save.
    ASSERT_EQ(table_file_load("t", file.get(), EnemyOpenMode::edit).error, ENEMY_FILE_OK);
    const std::string in_use = "in use by another editor (process " + std::to_string(editor.pid()) + ")";
    EXPECT_EQ(table_file_in_use(*file), in_use);
    auto changed = std::make_unique<EnemyTable>(file->table);
    // A real change in the fourth record, so that a save that went through would show in the file
    // and the last comparison would fail.
    enemy_file_store_number(&(*changed)[3], EnemyNumberField::gold, 12345);
    const TableStatus status = table_file_save(file.get(), *changed);
    EXPECT_EQ(status.error, TABLE_FILE_IN_USE);
    EXPECT_EQ(status.message, "t: " + in_use + "; nothing was written: import again once it has ended");
    // The general trouble status, neither the 1 nor the 6 of the editor's own errors.
    EXPECT_EQ(table_status_exit(status), 2);
    EXPECT_EQ(read_file("t"), before);
}

}  // namespace
