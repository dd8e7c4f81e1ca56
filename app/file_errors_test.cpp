// The error lines the editor shows for a failed load or save: error 10 whatever kept the file
// from opening, error 15 in the words of the load or of the save, each on the row after the
// cursor's, in its colours.
#include <cerrno>

#include "app/editor_test_util.h"

namespace editor_test {
namespace {

constexpr const char* OPEN_ERROR_ROW = "■ ERROR #0010: Unable to Open VESK Enemy Data File (VENEMY.DAT)...";
// Each mark is the attribute of one cell as a hex digit, and the last mark holds for the rest of
// the row. Here 15 marks cover "■ ERROR #0010: ", 37 F marks reach the opening bracket, ten 7s
// cover the file name that show_error adds in its own colour, and one F covers the closing
// bracket.
constexpr const char* OPEN_ERROR_MARKS = "CC4444498777799FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7777777777F9997";
constexpr const char* READ_ERROR_ROW = "■ ERROR #0015: File Read Error, Unable to Load Entire File, File Corrupt...";
constexpr const char* READ_ERROR_MARKS = "CC4444498777799FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF9997";
constexpr const char* WRITE_ERROR_ROW = "■ ERROR #0015: File Write Error, Unable to Save Entire File, File Corrupt...";
// One F longer than the read marks: "Write" has a letter more than "Read", while "Save" and "Load"
// are equally long.
constexpr const char* WRITE_ERROR_MARKS =
    "CC4444498777799FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF9997";

// The errors are built by hand, so no file has to fail for real; `save` picks which of the two
// editor functions gets the error.
struct ErrorLineCase {
    const char* what;
    bool save;
    EnemyFileError error;
    const char* row;
    const char* marks;
};

// Operation and errno vary while the expected row stays the same, which pins that only the line
// number and the choice of load or save show. The errno is 0 where no system error is reported, as
// for a short file.
const ErrorLineCase ERROR_LINES[] = {
    {"load, missing",
     false,
     {ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::open, ENOENT},
     OPEN_ERROR_ROW,
     OPEN_ERROR_MARKS},
    {"load, not a regular file",
     false,
     {ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::file_type, 0},
     OPEN_ERROR_ROW,
     OPEN_ERROR_MARKS},
    {"load, unreadable",
     false,
     {ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::open, EACCES},
     OPEN_ERROR_ROW,
     OPEN_ERROR_MARKS},
    {"load, short file", false, {ENEMY_FILE_DATA_ERROR, EnemyFileOperation::read, 0}, READ_ERROR_ROW, READ_ERROR_MARKS},
    {"load, read error",
     false,
     {ENEMY_FILE_DATA_ERROR, EnemyFileOperation::read, EIO},
     READ_ERROR_ROW,
     READ_ERROR_MARKS},
    {"save, gone", true, {ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::open, ENOENT}, OPEN_ERROR_ROW, OPEN_ERROR_MARKS},
    {"save, read-only",
     true,
     {ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::open, EACCES},
     OPEN_ERROR_ROW,
     OPEN_ERROR_MARKS},
    {"save, not a regular file",
     true,
     {ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::file_type, 0},
     OPEN_ERROR_ROW,
     OPEN_ERROR_MARKS},
    {"save, write cut short",
     true,
     {ENEMY_FILE_DATA_ERROR, EnemyFileOperation::write, EFBIG},
     WRITE_ERROR_ROW,
     WRITE_ERROR_MARKS},
    {"save, journal",
     true,
     {ENEMY_FILE_DATA_ERROR, EnemyFileOperation::journal, ENOSPC},
     WRITE_ERROR_ROW,
     WRITE_ERROR_MARKS},
    {"save, fsync", true, {ENEMY_FILE_DATA_ERROR, EnemyFileOperation::sync, EIO}, WRITE_ERROR_ROW, WRITE_ERROR_MARKS},
    {"save, folder sync",
     true,
     {ENEMY_FILE_DATA_ERROR, EnemyFileOperation::folder_sync, EIO},
     WRITE_ERROR_ROW,
     WRITE_ERROR_MARKS},
};

using FileErrors = EditorFixture;

TEST_F(FileErrors, ShowEachFailureAsItsErrorLineOnTheNextRow) {
    for (const ErrorLineCase& c : ERROR_LINES) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty page with the cursor back at the top, or the line of the case
        // before would still show.
        screen_clear(&g_screen);
        if (c.save)
            editor_show_save_error(c.error);
        else
            editor_show_load_error(c.error);
        // The cursor's own row must stay blank, since the line starts on the row below it.
        expect_row(page_cells(0), "", "7");
        expect_row(page_cells(1), c.row, c.marks);
        // Nothing may run on past the one row.
        expect_row(page_cells(2), "", "7");
    }
}

}  // namespace
}  // namespace editor_test
