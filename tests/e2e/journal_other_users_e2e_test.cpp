// The journal and the locks against other users, with the built programs: a user of the test's
// own (useradd) who may write the table's folder moves the owner's journal aside after a killed
// import and back after the owner's next one; one who may only read the table holds read locks
// on its lock bytes; one who made a symbolic link to the table in a shared sticky folder, with
// the kernel's protection of such links as the machine has it, and switched off where the test
// may do so. None of them may undo a save, keep the owner out, or pass for an editor.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/e2e/file_bytes.h"
#include "tests/e2e/journal_e2e.h"
#include "tests/e2e/made_user.h"

namespace {

constexpr const char* UNDONE = "an interrupted save was undone";

// `table` with the first monster's gold set to `gold`.
std::string with_gold(std::string table, int32_t gold) {
    for (int i = 0; i < 4; ++i)
        table[65 + static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(gold) >> (8 * i));
    return table;
}

// The table's owner (this user) and another user of the test's own.
class OtherUserE2e : public JournalE2e {
protected:
    void SetUp() override {
        if (!other_.made()) GTEST_SKIP() << other_.why_not();
        ASSERT_EQ(chmod(folder_.table().c_str(), 0644), 0);  // only its owner may write the table
        killed_changes_ = folder_.state() + "/killed.csv";
        later_changes_ = folder_.state() + "/later.csv";
        write_export(with_gold(new_table_bytes(), 777), killed_changes_);
        write_export(with_gold(old_table_bytes(), 555), later_changes_);
    }
    // An import of gold 777 through `name`, killed just before its write of the table (its
    // second pwrite64: the journal is the first).
    void import_killed(const std::string& name = "VENEMY.DAT") {
        TableRunOptions run;
        run.strace = {"-E", "ASAN_OPTIONS=detect_leaks=0",       "-o", "/dev/null", "-e", "trace=pwrite64",
                      "-e", "inject=pwrite64:signal=KILL:when=2"};
        const PipedResult killed = table({"import", killed_changes_, name}, run);
        ASSERT_TRUE(killed.status.signalled) << describe(killed.status) << killed.err;
    }
    // An import of gold 555 that completes; the table it wrote.
    std::string import_later(const std::string& name = "VENEMY.DAT") {
        const PipedResult later = table({"import", later_changes_, name});
        EXPECT_TRUE(later.status.exited && later.status.code == 0) << describe(later.status) << later.err;
        return read_file(folder_.table());
    }

    MadeUser other_{"journal-other"};
    std::string killed_changes_, later_changes_;
};

// ---- the owner's journal moved away and back ------------------------------------------------

// In a folder everyone may write and without the sticky bit, the other user may rename the
// owner's files: the killed import's journal goes aside, the owner's next import completes
// without it, and the journal comes back. The owner's next open leaves it, and says so.
TEST_F(OtherUserE2e, TheOwnersJournalMovedAsideAndBackNeverUndoesTheOwnersLaterSave) {
    ASSERT_EQ(chmod(folder_.path().c_str(), 0777), 0);
    import_killed();
    ASSERT_TRUE(std::filesystem::exists(journal()));
    const std::string aside = folder_.path() + "/aside";
    const PipedResult moved = other_.run("mv", {journal(), aside});
    ASSERT_TRUE(moved.status.exited && moved.status.code == 0) << moved.err;
    const std::string saved = import_later();
    ASSERT_EQ(saved, with_gold(old_table_bytes(), 555));
    const PipedResult back = other_.run("mv", {aside, journal()});
    ASSERT_TRUE(back.status.exited && back.status.code == 0) << back.err;

    const PipedResult recovered = table({"recover"});
    EXPECT_TRUE(recovered.status.exited && recovered.status.code == 0) << describe(recovered.status) << recovered.err;
    EXPECT_EQ(recovered.err,
              "vesk-table: VENEMY.DAT-journal: the journal of an earlier save, but the table has changed "
              "since (a later save wrote it), not put back; left as it is\n");
    EXPECT_EQ(read_file(folder_.table()), saved) << "the owner's save was undone";
    EXPECT_TRUE(std::filesystem::exists(journal()));

    // The editor says so at its start, and its save goes on with its journal in the state folder.
    std::string screen;
    edit_and_save({}, "A file at the journal's place was left alone.", &screen);
    EXPECT_NE(screen.find("vesk-edit: VENEMY.DAT-journal: the journal of an earlier save"), std::string::npos)
        << screen;
    EXPECT_EQ(read_file(folder_.table()).substr(65, 4), with_gold(saved, 42).substr(65, 4));
}

// ---- read locks of a user who may only read the table ---------------------------------------

// The other user holding a read lock on `start` and `length` bytes of the table, opened for
// reading (all that user may), until the object goes.
class ReadLockHeld {
public:
    ReadLockHeld(const MadeUser& user, const std::string& table, off_t start, off_t length) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) return;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(release_[1]);
            const int fd = user.become() ? open(table.c_str(), O_RDONLY) : -1;
            flock lock{};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = start;
            lock.l_len = length;
            const char said = fd >= 0 && open(table.c_str(), O_RDWR) < 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
            (void)!write(ready[1], &said, 1);
            char ignored;
            (void)!read(release_[0], &ignored, 1);
            _exit(0);
        }
        close(release_[0]);
        close(ready[1]);
        char said = 'n';
        held_ = read(ready[0], &said, 1) == 1 && said == 'y';
        close(ready[0]);
    }
    ~ReadLockHeld() {
        close(release_[1]);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    ReadLockHeld(const ReadLockHeld&) = delete;
    ReadLockHeld& operator=(const ReadLockHeld&) = delete;
    bool held() const { return held_; }
    long pid() const { return static_cast<long>(pid_); }

private:
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool held_ = false;
};

TEST_F(OtherUserE2e, AUserWhoMayOnlyReadTheTableCannotLockItsOwnerOut) {
    constexpr off_t LOCK_BYTES = off_t{1} << 30;  // "in use", then "save"
    const ReadLockHeld reader(other_, folder_.table(), LOCK_BYTES, 2);
    ASSERT_TRUE(reader.held());
    const std::string said =
        "vesk-table: VENEMY.DAT: process " + std::to_string(reader.pid()) +
        " holds a read lock on the table's lock bytes, which needs no write access and is no "
        "editor's: passed over; while it stays, two editors on this table are not told of each other\n";
    const PipedResult imported = table({"import", later_changes_});
    EXPECT_TRUE(imported.status.exited && imported.status.code == 0) << describe(imported.status) << imported.err;
    EXPECT_EQ(imported.err, said);
    EXPECT_EQ(read_file(folder_.table()), with_gold(old_table_bytes(), 555));
    const PipedResult listed = table({"list"});
    EXPECT_EQ(listed.status.code, 0) << listed.err;
    EXPECT_EQ(listed.err.find("in use"), std::string::npos) << listed.err;

    // The editor opens with no word of another editor, and saves.
    std::string screen;
    edit_and_save({}, nullptr, &screen);
    EXPECT_NE(screen.find("vesk-edit: saved VENEMY.DAT"), std::string::npos) << screen;
    EXPECT_NE(screen.find("holds a read lock on the table's lock bytes"), std::string::npos) << screen;
    EXPECT_EQ(read_file(folder_.table()).substr(65, 4), with_gold(old_table_bytes(), 42).substr(65, 4));
}

// ---- a symbolic link of the other user's in a shared sticky folder --------------------------

// fs.protected_symlinks: 1 when the kernel follows a link in a sticky folder everyone may write
// only for the link's owner (or the folder's); set for the object's life where the test may.
class ProtectedSymlinks {
public:
    static constexpr const char* SETTING = "/proc/sys/fs/protected_symlinks";
    static std::optional<int> now() {
        std::ifstream in(SETTING);
        int value = 0;
        if (in >> value) return value;
        return std::nullopt;
    }
    // False (and nothing changed) where the setting cannot be written here.
    bool set(int value) {
        if (!before_) before_ = now();
        std::ofstream out(SETTING);
        out << value << "\n";
        out.flush();
        return static_cast<bool>(out) && now() == value;
    }
    ~ProtectedSymlinks() {
        if (before_) std::ofstream(SETTING) << *before_ << "\n";
    }

private:
    std::optional<int> before_;
};

// Through another user's link in a sticky folder everyone may write: with the kernel's
// protection the table cannot be opened and nothing is written; without it the import through
// the link journals beside the table itself, where an open through the table's own name finds
// the journal of a killed one and undoes it, and a later import completes.
TEST_F(OtherUserE2e, ATableReachedThroughAnotherUsersLinkInASharedStickyFolder) {
    const std::string shared = folder_.path() + "/shared";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const PipedResult linked = other_.run("ln", {"-s", folder_.table(), shared + "/VENEMY.DAT"});
    ASSERT_TRUE(linked.status.exited && linked.status.code == 0) << linked.err;
    const std::string through_link = "shared/VENEMY.DAT";
    const std::optional<int> setting = ProtectedSymlinks::now();
    if (!setting) GTEST_SKIP() << "no " << ProtectedSymlinks::SETTING << " here";

    auto check = [&](bool protected_links) {
        SCOPED_TRACE(protected_links ? "links protected" : "links not protected");
        folder_.reset();
        if (protected_links) {
            const PipedResult refused = table({"import", later_changes_, through_link});
            EXPECT_EQ(refused.status.code, 1) << refused.err;
            EXPECT_NE(refused.err.find("Permission denied"), std::string::npos) << refused.err;
            EXPECT_EQ(read_file(folder_.table()), old_table_bytes());
            EXPECT_TRUE(folder_.no_journal());
            return;
        }
        import_killed(through_link);
        EXPECT_TRUE(std::filesystem::exists(journal())) << "the journal is not beside the table itself";
        EXPECT_FALSE(std::filesystem::exists(shared + "/VENEMY.DAT-journal"));
        const PipedResult recovered = table({"recover"});
        EXPECT_NE(recovered.err.find(UNDONE), std::string::npos) << recovered.err;
        EXPECT_EQ(read_file(folder_.table()), old_table_bytes());
        EXPECT_EQ(import_later(through_link), with_gold(old_table_bytes(), 555));
        EXPECT_TRUE(folder_.no_journal());
    };
    check(*setting != 0);  // as the machine has it
    if (*setting != 0) {
        ProtectedSymlinks switched;
        if (!switched.set(0)) GTEST_SKIP() << "protected symlinks cannot be switched off here";
        check(false);
    }
}

}  // namespace
