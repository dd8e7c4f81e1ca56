// The journal against the built programs: something that is not a file at the journal's place,
// a journal whose removal fails after a finished save, a journal that cannot be looked at, a
// torn one, and a file system without locks (a journal planted by another user is
// journal_planted_e2e_test.cpp's). None of them may change a table but an unfinished save's own
// journal, and every message must say what happened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/e2e/file_bytes.h"
#include "tests/e2e/journal_e2e.h"
#include "tests/e2e/strace_attached.h"

namespace {

// Given to strace's -P, so that an injected error hits only calls on this path and the programs'
// other unlinks and opens go on as usual.
constexpr const char* JOURNAL = "VENEMY.DAT-journal";
// LeakSanitizer cannot run under ptrace; a checked build would end with its error.
const std::vector<std::string> STRACE_BASE = {"-E", "ASAN_OPTIONS=detect_leaks=0", "-o", "/dev/null"};

// What lies at `path` without following it: its kind and inode.
std::pair<unsigned, ino_t> what_is_at(const std::string& path) {
    struct stat st {};
    // Any failure counts as nothing there and gives kind 0, which differs from every kind made
    // below, so a removed entry can never compare equal to one that stayed.
    if (lstat(path.c_str(), &st) != 0) return {0, 0};
    return {st.st_mode & S_IFMT, st.st_ino};
}

// ---- what is not a file at the journal's place ---------------------------------------------

struct NotAJournalCase {
    // Names the test as well, once the suite's name generator has dropped everything but letters
    // and digits.
    const char* what;
    // The middle of the expected message, between the journal's name and "; left as it is".
    const char* said;
    // A plain function pointer, so the lambdas below capture nothing and get both paths as
    // arguments. It returns void because the ASSERT_ macros leave with a bare return.
    void (*make)(const std::string& journal, const std::string& table);
};

const NotAJournalCase NOT_A_JOURNAL[] = {
    {"a dangling symbolic link", "a symbolic link, not a journal",
     [](const std::string& j, const std::string&) { ASSERT_EQ(symlink("/nonexistent/journal", j.c_str()), 0); }},
    {"a symbolic link to a whole journal", "a symbolic link, not a journal",
     [](const std::string& j, const std::string& t) {
         // The link's target is a journal that would put back a table of zero bytes, so a program
         // that followed the link and acted on it would show in the table's contents.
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
         // Extends the one-byte file to 2^30 = 1073741824 bytes without writing them; on a file
         // system with sparse files it takes almost no disk.
         ASSERT_EQ(truncate(j.c_str(), off_t{1} << 30), 0);
     }},
};

class NotAJournal : public JournalE2e, public ::testing::WithParamInterface<NotAJournalCase> {};

TEST_P(NotAJournal, IsNeverFollowedActedOnOrRemovedAndTheTableStillOpensAndSaves) {
    GetParam().make(journal(), folder_.table());
    // Taken after make has run and compared at the end. The inode is included so that a removal
    // followed by a new entry of the same kind is noticed too.
    const auto before = what_is_at(journal());
    const std::string said = std::string("VENEMY.DAT-journal: ") + GetParam().said + "; left as it is";
    const PipedResult checked = table({"check"});
    EXPECT_EQ(checked.status.code, 1) << checked.err;  // the sample table's findings
    // The whole of stderr is compared, so the message must come exactly once and with nothing
    // beside it.
    EXPECT_EQ(checked.err, "vesk-table: " + said + "\n");

    const std::string changes = folder_.state() + "/changes.csv";
    write_export(new_table_bytes(), changes);
    const PipedResult imported = table({"import", changes});
    EXPECT_EQ(imported.status.code, 0) << imported.err;
    EXPECT_EQ(imported.err, "vesk-table: " + said + "\n");
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());

    // The import has already left the bytes that the editor's save should produce. Without going
    // back to the old table, the last comparison would pass even if the editor wrote nothing.
    write_file(folder_.table(), old_table_bytes());
    std::string screen;
    edit_and_save({}, "A file at the journal's place was left alone.", &screen);
    // Only the first 60 characters are looked for on the screen. For a symbolic link the text is
    // 20 + 30 + 15 = 65 characters, so the closing "it is" is dropped; for a folder it is 58, and
    // substr gives it whole.
    EXPECT_NE(screen.find("vesk-edit: " + said.substr(0, 60)), std::string::npos) << screen;
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
    EXPECT_EQ(what_is_at(journal()), before);
    EXPECT_TRUE(folder_.no_journal() || what_is_at(journal()).first != 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAJournal, ::testing::ValuesIn(NOT_A_JOURNAL),
                         [](const ::testing::TestParamInfo<NotAJournalCase>& info) {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and they must be unique: "a file of 1 GiB" becomes
                             // "afileof1GiB". The cast is needed because isalnum is undefined for
                             // a negative char.
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// ---- the journal's removal fails after the save --------------------------------------------

TEST_F(JournalE2e, AnEditorWhoseJournalCannotBeRemovedSaysItSavedAndTheNextStartKeepsTheSave) {
    EditorRun run(folder_);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    ASSERT_TRUE(ok(run.edit_gold(42)));
    // The editor is brought up to its exit question before strace attaches, so its start and the
    // edit run untraced and only the save that the answer sets off meets the fault.
    ASSERT_TRUE(ok(run.open_exit_question()));
    ExitStatus status;
    {
        // An injected error replaces the call: unlink returns EPERM and the journal really stays
        // on disk.
        StraceAttached strace(
            run.pid(), {"-P", JOURNAL, "-e", "trace=unlink,unlinkat", "-e", "inject=unlink,unlinkat:error=EPERM"},
            "/dev/null");
        ASSERT_TRUE(strace.attached());
        run.send("y");
        ASSERT_TRUE(ok(run.finish(&status)));
    }
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    const std::string screen = run.session().screen().dump();
    EXPECT_NE(screen.find("vesk-edit: saved VENEMY.DAT"), std::string::npos) << screen;
    EXPECT_NE(screen.find("the table is saved, but the finished save's"), std::string::npos) << screen;
    // The failed removal must not be reported as a failed save, so neither wording of a save that
    // went wrong may appear.
    EXPECT_EQ(screen.find("part of the table"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("could not be written"), std::string::npos) << screen;
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
    // The journal that stays must be marked finished; that is how the next start can tell it from
    // an unfinished save's, which would be put back.
    EXPECT_EQ(folder_.journal_left(), JournalLeft::finished);

    // No strace on this second editor, so its removal of the journal can succeed. Escape leaves it
    // without an edit, and the table must still hold the first editor's save.
    EditorRun again(folder_);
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
    // The same fault as for the editor, but strace starts the program here, so it is in force for
    // the whole run.
    options.strace.insert(options.strace.end(),
                          {"-P", JOURNAL, "-e", "trace=unlink,unlinkat", "-e", "inject=unlink,unlinkat:error=EPERM"});
    const PipedResult r = table({"import", changes}, options);
    EXPECT_TRUE(r.status.exited && r.status.code == 0) << describe(r.status) << r.err;
    EXPECT_EQ(r.err,
              "vesk-table: VENEMY.DAT-journal: the table is saved, but the finished save's journal could not be "
              "removed (Operation not permitted); it is not put back, and the next start removes it\n");
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
    // Run without the fault: the finished journal is removed, and the table keeps the imported
    // bytes.
    const PipedResult recovered = table({"recover"});
    EXPECT_EQ(recovered.err,
              "vesk-table: VENEMY.DAT-journal: the journal of a save that had finished was removed; the "
              "table is as that save left it\n");
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
    EXPECT_TRUE(folder_.no_journal());
}

// ---- a journal that cannot be looked at, a torn one ----------------------------------------

TEST_F(JournalE2e, AJournalThatCannotBeOpenedIsSaidAsWhatFailed) {
    write_file(journal(), journal_of(folder_.table(), old_table_bytes()));
    TableRunOptions options;
    options.strace = STRACE_BASE;
    // Opening the journal fails as if the process had run out of descriptors, while other opens
    // work. The error thus says nothing about what the journal holds, and the program must stop
    // rather than treat it as absent.
    options.strace.insert(options.strace.end(),
                          {"-P", JOURNAL, "-e", "trace=openat", "-e", "inject=openat:error=EMFILE"});
    const PipedResult r = table({"check"}, options);
    EXPECT_EQ(r.status.code, 2) << r.err;
    EXPECT_TRUE(
        r.err.ends_with("\nvesk-table: ERROR #0010: Unable to Open VESK Enemy Data File (VENEMY.DAT): what "
                        "lies at the journal's place (VENEMY.DAT-journal) could not be read: Too many open files\n"))
        << r.err;  // after strace's word on the path
    // A journal that could not be read may still be needed, so it has to stay.
    EXPECT_TRUE(std::filesystem::exists(journal()));
}

TEST_F(JournalE2e, TheEditorSaysItRemovedATornJournal) {
    // Only the first 5000 bytes are written, as if the journal's own writing had been cut short.
    write_file(journal(), journal_of(folder_.table(), old_table_bytes()).substr(0, 5000));
    // write_file leaves the mode to the umask; this makes it the owner's alone whatever the umask
    // is.
    chmod(journal().c_str(), 0600);
    EditorRun run(folder_);
    ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
    run.send("\x1b");
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status)));
    EXPECT_NE(run.session().screen().dump().find("vesk-edit: VENEMY.DAT-journal: the torn journal"), std::string::npos);
    EXPECT_TRUE(folder_.no_journal());
    // The torn journal goes without touching the table, which still has the bytes it started with.
    EXPECT_EQ(read_file(folder_.table()), old_table_bytes());
}

// ---- a file system without locks -----------------------------------------------------------

TEST_F(JournalE2e, WithoutLocksEveryProgramGoesOnAndSaysSoOnce) {
    const std::string preload = "LD_PRELOAD=" + std::string(VESK_NO_LOCKS_PRELOAD);
    // AddressSanitizer wants to be first among the libraries; here the shim is.
    const std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    TableRunOptions options;
    // The table program takes its environment as NAME=value strings; the editor's options further
    // down take name and value as pairs.
    options.environment = {preload, asan};
    const std::string said =
        "vesk-table: VENEMY.DAT: the file system has no file locks: two editors on this table "
        "are not told of each other\n";
    const PipedResult listed = table({"list"}, options);
    EXPECT_EQ(listed.status.code, 0) << listed.err;
    // Equality with the one line, not a search for it, is what checks that it is said once in each
    // run.
    EXPECT_EQ(listed.err, said);
    const std::string changes = folder_.state() + "/changes.csv";
    write_export(new_table_bytes(), changes);
    const PipedResult imported = table({"import", changes}, options);
    EXPECT_EQ(imported.status.code, 0) << imported.err;
    EXPECT_EQ(imported.err, said);
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());

    // Back to the old bytes, so that the final comparison depends on the editor's own save and not
    // on the import.
    write_file(folder_.table(), old_table_bytes());
    EditorRunOptions editor;
    editor.environment = {{"LD_PRELOAD", VESK_NO_LOCKS_PRELOAD}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    std::string screen;
    // edit_and_save waits for this notice on the screen before the main screen, so an editor that
    // says nothing about locks fails here.
    edit_and_save(editor, "No file locks here: other editors are not warned.", &screen);
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
}

}  // namespace
