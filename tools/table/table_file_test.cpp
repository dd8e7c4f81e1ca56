// Loading a table through the data file layer: the editor's refusals with their errors and
// statuses, the bytes after the table, a journal found at the open (put back, torn, or not to
// be put back on a read-only table), and a table held by an editor.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/enemy_file_internal.h"
#include "tools/table/table_file.h"
#include "tools/table/table_test_util.h"

namespace {

using namespace table_test;

constexpr const char* OPEN_ERROR = "ERROR #0010: Unable to Open VESK Enemy Data File (t): ";
constexpr const char* READ_ERROR = "ERROR #0015: File Read Error, Unable to Load Entire File, File Corrupt (t): ";
constexpr const char* UNDONE = "t: an interrupted save was undone: the table is as it was before it";

struct LoadCase {
    const char* name;
    std::function<void()> make;  // makes "t" in the working folder
    int error;
    std::string message;
    int status;
};

using TableFileTest = TableFolderTest;

TEST_F(TableFileTest, RefusesWhatTheEditorRefusesWithItsErrorAndStatus) {
    const LoadCase cases[] = {
        {"missing", [] {}, 10, OPEN_ERROR + std::string("No such file or directory"), 1},
        {"folder", [] { std::filesystem::create_directory("t"); }, 10, OPEN_ERROR + std::string("not a regular file"), 1},
        {"fifo", [] { mkfifo("t", 0644); }, 10, OPEN_ERROR + std::string("not a regular file"), 1},
        {"empty", [] { write_file("t", {}); }, 15, READ_ERROR + std::string("0 bytes, a table has 31309"), 6},
        {"one byte short", [] { write_file("t", Bytes(ENEMY_FILE_BYTES - 1, 7)); }, 15,
         READ_ERROR + std::string("31308 bytes, a table has 31309"), 6},
    };
    for (const LoadCase& c : cases) {
        std::filesystem::remove_all("t");
        c.make();
        auto file = std::make_unique<TableFile>();
        const TableStatus status = table_file_load("t", file.get());
        EXPECT_EQ(status.error, c.error) << c.name;
        EXPECT_EQ(status.message, c.message) << c.name;
        EXPECT_EQ(table_status_exit(status), c.status) << c.name;
    }
}

TEST_F(TableFileTest, LoadsTheFirst31309BytesAndTheTailWhenAsked) {
    const Bytes image = odd_image();
    write_file("t", image);
    auto file = std::make_unique<TableFile>();
    ASSERT_EQ(table_file_load("t", file.get()).error, ENEMY_FILE_OK);
    EXPECT_EQ(table_bytes(file->table), Bytes(image.begin(), image.begin() + ENEMY_FILE_BYTES));
    EXPECT_EQ(file->size, image.size());
    EXPECT_TRUE(file->tail.empty());
    EXPECT_TRUE(table_file_notes(*file).empty());
    EXPECT_EQ(table_file_in_use(*file), "");
    ASSERT_EQ(table_file_load("t", file.get(), true).error, ENEMY_FILE_OK);
    EXPECT_EQ(file->tail, Bytes(40, 0xA5));
}

// A save of "t" killed after its journal was written and part of the new table: the journal
// holds `old_bytes`, the table half of `new_bytes`.
void leave_interrupted_save(const Bytes& old_bytes, const Bytes& new_bytes, size_t journal_cut = 0) {
    Bytes torn = old_bytes;
    std::copy_n(new_bytes.begin(), ENEMY_FILE_BYTES / 2, torn.begin());
    write_file("t", torn);
    struct stat st {};
    ASSERT_EQ(stat("t", &st), 0);
    const EnemyJournalHeader header{{st.st_dev, st.st_ino}, static_cast<int64_t>(old_bytes.size()), 0, ENEMY_FILE_BYTES};
    std::string journal = enemy_journal_encode(header, old_bytes.data());
    journal.resize(journal.size() - journal_cut);
    std::ofstream("t-journal", std::ios::binary) << journal;
}

TEST_F(TableFileTest, PutsBackAWholeJournalAtTheOpenAndSaysSo) {
    const Bytes before = odd_image();
    Bytes after = before;
    put_le32(after, 0, GOLD_AT, 4242);
    leave_interrupted_save(before, after);
    auto file = std::make_unique<TableFile>();
    ASSERT_EQ(table_file_load("t", file.get()).error, ENEMY_FILE_OK);
    EXPECT_EQ(table_file_notes(*file), std::vector<std::string>{UNDONE});
    EXPECT_EQ(table_bytes(file->table), Bytes(before.begin(), before.begin() + ENEMY_FILE_BYTES));
    EXPECT_EQ(read_file("t"), before);
    EXPECT_FALSE(std::filesystem::exists("t-journal"));
}

TEST_F(TableFileTest, RemovesATornJournalAndLeavesTheTable) {
    const Bytes before = odd_image();
    leave_interrupted_save(before, before, 100);  // a journal cut short: the save never began its write
    const Bytes table = read_file("t");
    auto file = std::make_unique<TableFile>();
    ASSERT_EQ(table_file_load("t", file.get()).error, ENEMY_FILE_OK);
    EXPECT_EQ(table_file_notes(*file),
              std::vector<std::string>{"t: the torn journal of a save that stopped before it wrote the table was removed"});
    EXPECT_EQ(read_file("t"), table);
    EXPECT_FALSE(std::filesystem::exists("t-journal"));
}

// A whole journal on a table this user cannot write: it cannot be put back, and the table is
// not read half old, half new.
TEST_F(TableFileTest, RefusesATableWhoseJournalItCannotPutBack) {
    const Bytes before = odd_image();
    Bytes after = before;
    put_le32(after, 0, GOLD_AT, 4242);
    leave_interrupted_save(before, after);
    const Bytes torn = read_file("t");
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(chmod("t", 0444), 0);
    ASSERT_EQ(chmod("t-journal", 0444), 0);
    const int code = in_child([] {
        if (access("t", W_OK) == 0) return 77;  // permission bits do not bind this user
        auto file = std::make_unique<TableFile>();
        const TableStatus status = table_file_load("t", file.get());
        const std::string why = "the journal of an interrupted save (t-journal) could not be put back: Permission denied";
        return status.message == OPEN_ERROR + why ? table_status_exit(status) : 99;
    }, true);
    if (code == 77) GTEST_SKIP() << "permission bits do not bind here";
    EXPECT_EQ(code, 1);
    EXPECT_EQ(read_file("t"), torn);
    EXPECT_TRUE(std::filesystem::exists("t-journal"));
}

// Another process holding the table's "in use" lock, as an editor does from its load to its
// end, until the object goes.
class EditorHolding {
public:
    EditorHolding() {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) return;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(release_[1]);  // the parent's end: its close is the child's cue
            EnemyFile file;
            const char said = enemy_file_open("t", &file).failed() ? 'n' : 'y';
            (void)!write(ready[1], &said, 1);
            char ignored;
            (void)!read(release_[0], &ignored, 1);
            _exit(0);
        }
        char said = 'n';
        close(release_[0]);
        close(ready[1]);
        held_ = read(ready[0], &said, 1) == 1 && said == 'y';
        close(ready[0]);
    }
    ~EditorHolding() {
        close(release_[1]);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool held() const { return held_; }
    pid_t pid() const { return pid_; }

private:
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool held_ = false;
};

TEST_F(TableFileTest, AnImportIntoATableAnEditorHoldsIsRefusedWithItsProcessNumber) {
    const Bytes before = odd_image();
    write_file("t", before);
    const EditorHolding editor;
    ASSERT_TRUE(editor.held());
    auto file = std::make_unique<TableFile>();
    ASSERT_EQ(table_file_load("t", file.get()).error, ENEMY_FILE_OK);
    const std::string in_use = "in use by another editor (process " + std::to_string(editor.pid()) + ")";
    EXPECT_EQ(table_file_in_use(*file), in_use);
    auto changed = std::make_unique<EnemyTable>(file->table);
    enemy_file_store_number(&(*changed)[3], EnemyNumberField::gold, 12345);
    const TableStatus status = table_file_save(file.get(), *changed);
    EXPECT_EQ(status.error, TABLE_FILE_IN_USE);
    EXPECT_EQ(status.message, "t: " + in_use + "; nothing was written: import again once it has ended");
    EXPECT_EQ(table_status_exit(status), 2);
    EXPECT_EQ(read_file("t"), before);
}

}  // namespace
