// The plain lines after a run: the saved line, and each failure's reason in the system's words.
#include "app/outcome_lines.h"

#include <cerrno>

#include "app/editor_test_util.h"

namespace editor_test {
namespace {

// A word quoted for the user's shell, and the command that makes a missing folder.
#ifdef _WIN32
#define QUOTED(word) "\"" word "\""
// The command word has to match what platform_make_folders_command() returns on Windows, where
// mkdir makes missing parent folders without a switch.
#define MAKE_FOLDER "mkdir \"no such folder\""
#else
// The pieces join as adjacent string literals, so the argument must itself be a literal; a quote
// inside the word would not be escaped.
#define QUOTED(word) "'" word "'"
// With -p the command also makes missing parents and succeeds when the folder is already there, so
// the part after && still runs.
#define MAKE_FOLDER "mkdir -p 'no such folder'"
#endif

// Sets only what the cases vary. The notes stay empty, so no extra lines come first in err, and
// file_size keeps its default, which the "too short for the table's" case below needs to be
// negative.
EditorOutcome outcome(TableOutcome table, EnemyFileError error, const char* path = "VENEMY.DAT") {
    EditorOutcome o;
    o.table = table;
    o.error = error;
    o.table_path = path;
    return o;
}

TEST(OutcomeLines, SayNothingForAnUntouchedTable) {
    const OutcomeLines lines = editor_outcome_lines(outcome(TableOutcome::untouched, {}));
    EXPECT_EQ(lines.out, "");
    EXPECT_EQ(lines.err, "");
}

// The path keeps its folder in the line, and success leaves standard error empty, so a script can
// tell the two apart.
TEST(OutcomeLines, SayTheSaveOnStandardOutput) {
    const OutcomeLines lines = editor_outcome_lines(outcome(TableOutcome::saved, {}, "game/V.DAT"));
    EXPECT_EQ(lines.out, "vesk-edit: saved game/V.DAT\n");
    EXPECT_EQ(lines.err, "");
}

// One failed run and the whole text expected on standard error, line ends included; the loops
// expect standard output to be empty for each case.
struct ReasonCase {
    TableOutcome table;
    EnemyFileError error;
    const char* path;
    const char* err;
};

// Only a load whose open step gave ENOENT gets the second line with the sample command; EACCES and
// the file type failure stop after the reason. For "no such folder/VENEMY.DAT" the part before the
// slash is looked up on the real disk, so the test needs that folder to be missing from the
// working directory, and /tmp to exist where the command has no mkdir.
TEST(OutcomeLines, SayWhyALoadOrASaveFailed) {
    using Op = EnemyFileOperation;
    // In the last case the escape byte must come out as the four characters \x1b in both lines, so
    // the terminal never receives it as a control sequence, while the two UTF-8 bytes of the ö
    // pass unchanged.
    const ReasonCase cases[] = {
        {TableOutcome::load_failed,
         {ENEMY_FILE_OPEN_ERROR, Op::open, EACCES},
         "/home/op/VENEMY.DAT",
         "vesk-edit: /home/op/VENEMY.DAT: Permission denied\n"},
        {TableOutcome::load_failed,
         {ENEMY_FILE_OPEN_ERROR, Op::open, ENOENT},
         "/tmp/VENEMY.DAT",
         "vesk-edit: /tmp/VENEMY.DAT: No such file or directory\n"
         "vesk-edit: make a sample table with: vesk-make-sample /tmp/VENEMY.DAT\n"},
        {TableOutcome::load_failed,
         {ENEMY_FILE_OPEN_ERROR, Op::open, ENOENT},
         "no such folder/VENEMY.DAT",
         "vesk-edit: no such folder/VENEMY.DAT: No such file or directory\n"
         "vesk-edit: make a sample table with: " MAKE_FOLDER
         " && vesk-make-sample " QUOTED("no such folder/VENEMY.DAT") "\n"},
        {TableOutcome::load_failed,
         {ENEMY_FILE_OPEN_ERROR, Op::open, ENOENT},
         "N\xC3\xB6pe",
         "vesk-edit: N\xC3\xB6pe: No such file or directory\n"
         "vesk-edit: make a sample table with: vesk-make-sample N\xC3\xB6pe\n"},
        {TableOutcome::load_failed,
         {ENEMY_FILE_OPEN_ERROR, Op::file_type, 0},
         "dir",
         "vesk-edit: dir: not a regular file\n"},
        {TableOutcome::load_failed,
         {ENEMY_FILE_DATA_ERROR, Op::read, EIO},
         "VENEMY.DAT",
         "vesk-edit: VENEMY.DAT: Input/output error\n"},
        {TableOutcome::load_failed,
         {ENEMY_FILE_DATA_ERROR, Op::read, 0},
         "gone.dat",
         "vesk-edit: gone.dat: too short for the table's 31309 bytes\n"},
        {TableOutcome::save_failed,
         {ENEMY_FILE_OPEN_ERROR, Op::open, EROFS},
         "VENEMY.DAT",
         "vesk-edit: VENEMY.DAT: not saved: the file could not be opened for writing: Read-only file system\n"},
        {TableOutcome::save_failed,
         {ENEMY_FILE_DATA_ERROR, Op::write, ENOSPC},
         "VENEMY.DAT",
         "vesk-edit: VENEMY.DAT: not saved: the table could not be written: No space left on device\n"},
        {TableOutcome::load_failed,
         {ENEMY_FILE_OPEN_ERROR, Op::open, ENOENT},
         "\x1b[2J.dat",
         "vesk-edit: \\x1b[2J.dat: No such file or directory\n"
         "vesk-edit: make a sample table with: vesk-make-sample " QUOTED("\\x1b[2J.dat") "\n"},
    };
    for (const ReasonCase& c : cases) {
        const OutcomeLines lines = editor_outcome_lines(outcome(c.table, c.error, c.path));
        EXPECT_EQ(lines.err, c.err);
        EXPECT_EQ(lines.out, "");
    }
}

// The size is the file's at the load, which the editor keeps.
TEST(OutcomeLines, SayHowShortAShortTableIs) {
    EditorOutcome short_table =
        outcome(TableOutcome::load_failed, {ENEMY_FILE_DATA_ERROR, EnemyFileOperation::read, 0}, "game/short.dat");
    // Zero or more selects the wording with the exact length; a negative size would give the
    // general one. The read error carries system error 0, which leaves the reason empty and so
    // leads to the size at all.
    short_table.file_size = 1000;
    EXPECT_EQ(editor_outcome_lines(short_table).err,
              "vesk-edit: game/short.dat: too short: 1000 bytes, the table needs 31309\n");
}

// A save that found the file changed, failed at a step of its own or left the file part written.
TEST(OutcomeLines, SayWhyTheLastSaveFailedAndWhatTheFileHolds) {
    using Op = EnemyFileOperation;
    // Only the error's line is given here; the kind of change is set afterwards and picks between
    // "changed since it was loaded" and "replaced by another one".
    EnemyFileError changed{ENEMY_FILE_CHANGED};
    changed.change = EnemyFileChange::bytes_changed;
    EnemyFileError replaced{ENEMY_FILE_CHANGED};
    replaced.change = EnemyFileChange::replaced;
    EnemyFileError torn{ENEMY_FILE_DATA_ERROR, Op::write, EIO};
    // This flag alone adds the second line about the journal. The other save cases expect a single
    // line, so they rely on its default being true.
    torn.file_unchanged = false;
    // The restore case is an open error on a load, yet gets no sample command, because its
    // operation is not open: a table whose journal could not be put back must not be answered with
    // advice to make a new one.
    const ReasonCase cases[] = {
        {TableOutcome::save_failed, changed, "VENEMY.DAT",
         "vesk-edit: VENEMY.DAT: not saved: the file changed since it was loaded\n"},
        {TableOutcome::save_failed, replaced, "t/VENEMY.DAT",
         "vesk-edit: t/VENEMY.DAT: not saved: the file was replaced by another one\n"},
        {TableOutcome::save_failed,
         {ENEMY_FILE_OPEN_ERROR, Op::lock, EAGAIN},
         "VENEMY.DAT",
         "vesk-edit: VENEMY.DAT: not saved: another program kept the table locked for its save: "
         "Resource temporarily unavailable\n"},
        {TableOutcome::save_failed,
         {ENEMY_FILE_DATA_ERROR, Op::journal, ENOSPC},
         "VENEMY.DAT",
         "vesk-edit: VENEMY.DAT: not saved: the journal could not be written: No space left on device\n"},
        {TableOutcome::load_failed,
         {ENEMY_FILE_OPEN_ERROR, Op::restore, EACCES},
         "VENEMY.DAT",
         "vesk-edit: VENEMY.DAT: the journal of an interrupted save could not be put back: Permission denied\n"},
        {TableOutcome::save_failed, torn, "VENEMY.DAT",
         "vesk-edit: VENEMY.DAT: not saved: the table could not be written: Input/output error\n"
         "vesk-edit: VENEMY.DAT: the table may hold part of the new one: its journal puts the old one "
         "back at the next open\n"},
    };
    for (const ReasonCase& c : cases) {
        // Several cases share one path, so the expected text is what tells them apart in a
        // failure.
        SCOPED_TRACE(c.err);
        const OutcomeLines lines = editor_outcome_lines(outcome(c.table, c.error, c.path));
        EXPECT_EQ(lines.err, c.err);
        EXPECT_EQ(lines.out, "");
    }
}

}  // namespace
}  // namespace editor_test
