// The journal against the built programs: a journal planted by another user in a sticky
// folder, something that is not a file at the journal's place, a journal whose removal fails
// after a finished save, a journal that cannot be looked at, a torn one, and a file system
// without locks. None of them may change a table but an unfinished save's own journal, and
// every message must say what happened.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "data/enemy_file.h"
#include "data/enemy_file_internal.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_fixture.h"
#include "tests/e2e/save_session.h"
#include "tests/e2e/table_run.h"

namespace {

constexpr const char* JOURNAL = "VENEMY.DAT-journal";
// LeakSanitizer cannot run under ptrace; a checked build would end with its error.
const std::vector<std::string> STRACE_BASE = {"-E", "ASAN_OPTIONS=detect_leaks=0", "-o", "/dev/null"};

EnemyFileIdentity identity_of(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The journal a forger can make from what stat and the format give away: whole, of this
// table, and putting back an empty table (the table cut to 0 bytes).
std::string forged_journal(const std::string& table) {
    return enemy_journal_encode({JOURNAL_VERSION, identity_of(table), 0, 0, 0}, nullptr);
}

// A whole journal of an unfinished save of the table, putting back `old`.
std::string journal_of(const std::string& table, const std::string& old) {
    return enemy_journal_encode({JOURNAL_VERSION, identity_of(table), static_cast<int64_t>(old.size()), 0, ENEMY_FILE_BYTES},
                                reinterpret_cast<const uint8_t*>(old.data()));
}

// What lies at `path` without following it: its kind and inode.
std::pair<unsigned, ino_t> what_is_at(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return {0, 0};
    return {st.st_mode & S_IFMT, st.st_ino};
}

class JournalE2e : public ::testing::Test {
protected:
    std::string journal() const { return folder_.beside_journal(); }
    PipedResult table(const std::vector<std::string>& arguments, const TableRunOptions& options = {}) {
        return run_table_on(folder_, arguments, options);
    }
    // An editor that changes the first monster's gold to 42 and saves.
    void edit_and_save(const SaveRunOptions& options, const char* notice, std::string* screen) {
        SaveRun run(folder_, options);
        if (notice != nullptr) {
            ASSERT_TRUE(ok(run.wait_row(8, notice)));
            ASSERT_TRUE(ok(run.wait_notice_then_main_screen()));
        } else {
            ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
        }
        ASSERT_TRUE(ok(run.edit_gold(42)));
        ASSERT_TRUE(ok(run.open_exit_question()));
        run.send("y");
        ExitStatus status;
        ASSERT_TRUE(ok(run.finish(&status)));
        EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
        *screen = run.session().screen().dump();
    }

    TableFolder folder_;
};

// ---- a journal planted by another user -----------------------------------------------------

// A user of the test's own, who may write the folder but not the table.
class PlantedJournal : public JournalE2e {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "making users needs root";
        name_ = "vesk-planter-" + std::to_string(getpid());
        const PipedResult added = run_piped("/usr/sbin/useradd", {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", name_});
        const passwd* user = getpwnam(name_.c_str());
        if (user == nullptr) GTEST_SKIP() << "useradd failed: " << added.err;
        uid_ = user->pw_uid;
        gid_ = user->pw_gid;
        // The owner is NOBODY; the folder is everyone's, sticky, as /tmp or a shared game folder.
        ASSERT_EQ(chown(folder_.table().c_str(), NOBODY, NOBODY), 0);
        ASSERT_EQ(chmod(folder_.table().c_str(), 0644), 0);
        ASSERT_EQ(chmod(folder_.path().c_str(), 01777), 0);
    }
    void TearDown() override {
        if (uid_ != 0) run_piped("/usr/sbin/userdel", {name_});
    }
    // The other user writes `bytes` at the journal's place.
    void plant(const std::string& bytes) {
        const std::string source = folder_.state() + "/forged";
        write_file(source, bytes);
        chmod(source.c_str(), 0644);
        const PipedResult r = run_piped("/usr/bin/setpriv", {"--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                                                             "--clear-groups", "cp", source, journal()});
        ASSERT_TRUE(r.status.exited && r.status.code == 0) << r.err;
    }
    std::string left_line(const char* program) const {
        return std::string(program) + ": VENEMY.DAT-journal: a file of another user (user id " + std::to_string(uid_) +
               "), not put back; left as it is";
    }

    std::string name_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

TEST_F(PlantedJournal, NeverChangesTheTableAndIsLeftForItsOwnerToSee) {
    plant(forged_journal(folder_.table()));
    const std::string planted = read_file(journal());
    const std::string table_before = read_file(folder_.table());
    TableRunOptions as_owner;
    as_owner.as_nobody = true;
    const struct {
        std::vector<std::string> arguments;
        int status;
    } commands[] = {{{"check"}, 1}, {{"list"}, 0}, {{"export"}, 0}, {{"recover"}, 0}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.arguments[0]);
        const PipedResult r = table(c.arguments, as_owner);
        EXPECT_TRUE(r.status.exited && r.status.code == c.status) << describe(r.status) << r.err;
        EXPECT_EQ(r.err, left_line("vesk-table") + "\n");
        EXPECT_EQ(read_file(folder_.table()), table_before);
        EXPECT_EQ(read_file(journal()), planted);
    }

    // The owner's editor says so, and saves with its journal in the state folder.
    SaveRunOptions editor;
    editor.as_nobody = true;
    std::string screen;
    edit_and_save(editor, "A file at the journal's place was left alone.", &screen);
    EXPECT_NE(screen.find("vesk-edit: VENEMY.DAT-journal: a file of another user"), std::string::npos) << screen;
    EXPECT_NE(screen.find("vesk-edit: saved VENEMY.DAT"), std::string::npos) << screen;
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
    EXPECT_EQ(read_file(journal()), planted);
}

// ---- what is not a file at the journal's place ---------------------------------------------

struct NotAJournalCase {
    const char* what;
    const char* said;
    void (*make)(const std::string& journal, const std::string& table);
};

const NotAJournalCase NOT_A_JOURNAL[] = {
    {"a dangling symbolic link", "a symbolic link, not a journal",
     [](const std::string& j, const std::string&) { ASSERT_EQ(symlink("/nonexistent/journal", j.c_str()), 0); }},
    {"a symbolic link to a whole journal", "a symbolic link, not a journal",
     [](const std::string& j, const std::string& t) {
         write_file(j + "-target", journal_of(t, std::string(ENEMY_FILE_BYTES, '\0')));
         ASSERT_EQ(symlink((j + "-target").c_str(), j.c_str()), 0);
     }},
    {"a FIFO", "not a regular file, not a journal",
     [](const std::string& j, const std::string&) { ASSERT_EQ(mkfifo(j.c_str(), 0600), 0); }},
    {"a folder", "a folder, not a journal",
     [](const std::string& j, const std::string&) { ASSERT_EQ(mkdir(j.c_str(), 0700), 0); }},
    {"a file of 1 GiB", "a file that is not a journal of this table",
     [](const std::string& j, const std::string&) {
         write_file(j, "x");
         ASSERT_EQ(truncate(j.c_str(), off_t{1} << 30), 0);
     }},
};

class NotAJournal : public JournalE2e, public ::testing::WithParamInterface<NotAJournalCase> {};

TEST_P(NotAJournal, IsNeverFollowedActedOnOrRemovedAndTheTableStillOpensAndSaves) {
    GetParam().make(journal(), folder_.table());
    const auto before = what_is_at(journal());
    const std::string said = std::string("VENEMY.DAT-journal: ") + GetParam().said + "; left as it is";
    const PipedResult checked = table({"check"});
    EXPECT_EQ(checked.status.code, 1) << checked.err;  // the sample table's findings
    EXPECT_EQ(checked.err, "vesk-table: " + said + "\n");

    const std::string changes = folder_.state() + "/changes.csv";
    write_export(new_table_bytes(), changes);
    const PipedResult imported = table({"import", changes});
    EXPECT_EQ(imported.status.code, 0) << imported.err;
    EXPECT_EQ(imported.err, "vesk-table: " + said + "\n");
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());

    write_file(folder_.table(), old_table_bytes());
    std::string screen;
    edit_and_save({}, "A file at the journal's place was left alone.", &screen);
    EXPECT_NE(screen.find("vesk-edit: " + said.substr(0, 60)), std::string::npos) << screen;
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
    EXPECT_EQ(what_is_at(journal()), before);
    EXPECT_TRUE(folder_.no_journal() || what_is_at(journal()).first != 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAJournal, ::testing::ValuesIn(NOT_A_JOURNAL),
                         [](const ::testing::TestParamInfo<NotAJournalCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// ---- the journal's removal fails after the save --------------------------------------------

TEST_F(JournalE2e, AnEditorWhoseJournalCannotBeRemovedSaysItSavedAndTheNextStartKeepsTheSave) {
    SaveRun run(folder_);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    ASSERT_TRUE(ok(run.edit_gold(42)));
    ASSERT_TRUE(ok(run.open_exit_question()));
    ExitStatus status;
    {
        StraceAttached strace(run.pid(), {"-P", JOURNAL, "-e", "trace=unlink,unlinkat", "-e",
                                          "inject=unlink,unlinkat:error=EPERM"}, "/dev/null");
        ASSERT_TRUE(strace.attached());
        run.send("y");
        ASSERT_TRUE(ok(run.finish(&status)));
    }
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    const std::string screen = run.session().screen().dump();
    EXPECT_NE(screen.find("vesk-edit: saved VENEMY.DAT"), std::string::npos) << screen;
    EXPECT_NE(screen.find("the table is saved, but the finished save's"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("part of the table"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("could not be written"), std::string::npos) << screen;
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
    EXPECT_EQ(folder_.journal_left(), JournalLeft::finished);

    SaveRun again(folder_);
    ASSERT_TRUE(ok(again.wait_main_screen(1, 1)));
    again.send("\x1b");
    ASSERT_TRUE(ok(again.session().wait_exit(&status)));
    EXPECT_NE(again.session().screen().dump().find("VENEMY.DAT-journal: the journal of a save that had"),
              std::string::npos)
        << again.session().screen().dump();
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
    EXPECT_TRUE(folder_.no_journal());
}

TEST_F(JournalE2e, AnImportWhoseJournalCannotBeRemovedSucceedsAndSaysWhatStays) {
    const std::string changes = folder_.state() + "/changes.csv";
    write_export(new_table_bytes(), changes);
    TableRunOptions options;
    options.strace = STRACE_BASE;
    options.strace.insert(options.strace.end(), {"-P", JOURNAL, "-e", "trace=unlink,unlinkat", "-e",
                                                 "inject=unlink,unlinkat:error=EPERM"});
    const PipedResult r = table({"import", changes}, options);
    EXPECT_TRUE(r.status.exited && r.status.code == 0) << describe(r.status) << r.err;
    EXPECT_EQ(r.err, "vesk-table: VENEMY.DAT-journal: the table is saved, but the finished save's journal could not be "
                     "removed (Operation not permitted); it is not put back, and the next start removes it\n");
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
    const PipedResult recovered = table({"recover"});
    EXPECT_EQ(recovered.err, "vesk-table: VENEMY.DAT-journal: the journal of a save that had finished was removed; the "
                             "table is as that save left it\n");
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
    EXPECT_TRUE(folder_.no_journal());
}

// ---- a journal that cannot be looked at, a torn one ----------------------------------------

TEST_F(JournalE2e, AJournalThatCannotBeOpenedIsSaidAsWhatFailed) {
    write_file(journal(), journal_of(folder_.table(), old_table_bytes()));
    TableRunOptions options;
    options.strace = STRACE_BASE;
    options.strace.insert(options.strace.end(), {"-P", JOURNAL, "-e", "trace=openat", "-e", "inject=openat:error=EMFILE"});
    const PipedResult r = table({"check"}, options);
    EXPECT_EQ(r.status.code, 2) << r.err;
    EXPECT_TRUE(r.err.ends_with("\nvesk-table: ERROR #0010: Unable to Open VESK Enemy Data File (VENEMY.DAT): what "
                                "lies at the journal's place (VENEMY.DAT-journal) could not be read: Too many open files\n"))
        << r.err;  // after strace's word on the path
    EXPECT_TRUE(std::filesystem::exists(journal()));
}

TEST_F(JournalE2e, TheEditorSaysItRemovedATornJournal) {
    write_file(journal(), journal_of(folder_.table(), old_table_bytes()).substr(0, 5000));
    chmod(journal().c_str(), 0600);
    SaveRun run(folder_);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.send("\x1b");
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_NE(run.session().screen().dump().find("vesk-edit: VENEMY.DAT-journal: the torn journal"), std::string::npos);
    EXPECT_TRUE(folder_.no_journal());
    EXPECT_EQ(read_file(folder_.table()), old_table_bytes());
}

// ---- a file system without locks -----------------------------------------------------------

TEST_F(JournalE2e, WithoutLocksEveryProgramGoesOnAndSaysSoOnce) {
    const std::string preload = "LD_PRELOAD=" + std::string(VESK_NO_LOCKS_PRELOAD);
    // AddressSanitizer wants to be first among the libraries; here the shim is.
    const std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    TableRunOptions options;
    options.environment = {preload, asan};
    const std::string said = "vesk-table: VENEMY.DAT: the file system has no file locks: two editors on this table "
                             "are not told of each other\n";
    const PipedResult listed = table({"list"}, options);
    EXPECT_EQ(listed.status.code, 0) << listed.err;
    EXPECT_EQ(listed.err, said);
    const std::string changes = folder_.state() + "/changes.csv";
    write_export(new_table_bytes(), changes);
    const PipedResult imported = table({"import", changes}, options);
    EXPECT_EQ(imported.status.code, 0) << imported.err;
    EXPECT_EQ(imported.err, said);
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());

    write_file(folder_.table(), old_table_bytes());
    SaveRunOptions editor;
    editor.environment = {{"LD_PRELOAD", VESK_NO_LOCKS_PRELOAD}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    std::string screen;
    edit_and_save(editor, "No file locks here: other editors are not warned.", &screen);
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
}

}  // namespace
