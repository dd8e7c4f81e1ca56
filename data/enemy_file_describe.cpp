// What the data file layer found, in words that the editor and the table tool print alike.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "data/enemy_file.h"
#include "data/printable.h"

// Turns what the layer left in an EnemyFile or EnemyFileError into English phrases, without
// touching a file or changing its arguments. Notes on an open run from enemy_file_open_notes
// through left_note to enemy_journal_left_words, which enemy_file_save_note shares for the journal
// a save kept. A failure goes to enemy_file_describe_failure, which fills step, reason and state
// apart; enemy_failure_text then joins the first two and leaves the state to the caller. Paths go
// through printable_text before they enter a message.
std::string enemy_journal_left_words(const EnemyJournalLeft& left) {
    switch (left.reason) {
    case EnemyJournalLeftReason::symlink: return "a symbolic link, not a journal";
    case EnemyJournalLeftReason::folder: return "a folder, not a journal";
    case EnemyJournalLeftReason::not_regular: return "not a regular file, not a journal";
    case EnemyJournalLeftReason::unreadable:
        // The std::string comes first because two char pointers cannot be added, and it copies
        // strerror's text at once, which a later strerror call may overwrite.
        return std::string("a file this user may not read (") + std::strerror(left.system_error) + ")";
    case EnemyJournalLeftReason::other_owner:
        return "a file of another user (user id " + std::to_string(left.owner) + "), not put back";
    case EnemyJournalLeftReason::others_may_write: return "a file that other users may write, not put back";
    case EnemyJournalLeftReason::linked: return "a file with more than one name (hard links), not put back";
    case EnemyJournalLeftReason::not_a_journal: return "a file that is not a journal of this table";
    case EnemyJournalLeftReason::another_file: return "the journal of another file (the table was replaced since)";
    case EnemyJournalLeftReason::inconsistent: return "a journal whose sizes do not fit the table, not put back";
    case EnemyJournalLeftReason::unsafe_folder:
        return "in a state folder that is not private to this user, not put back";
    case EnemyJournalLeftReason::changed_since:
        return "the journal of an earlier save, but the table has changed since (a later save wrote it), "
               "not put back";
    case EnemyJournalLeftReason::earlier_version:
        return "the journal of an earlier version, over a table that no longer holds what it saved "
               "(a later save or a torn one, which that journal cannot tell), not put back";
    // These words must also read on after "the table is saved, but " in enemy_file_save_note.
    case EnemyJournalLeftReason::not_removed:
        return std::string("the finished save's journal could not be removed (") + std::strerror(left.system_error) +
               "); it is not put back, and the next start removes it";
    }
    // Every case returns, so only a value without a case gets here; running off the end of the
    // function would be undefined behavior.
    return "left as it is";
}

namespace {

std::string left_note(const EnemyJournalLeft& left) {
    const std::string line = printable_text(left.path) + ": " + enemy_journal_left_words(left);
    // The not_removed words already say that the next start removes the journal, which "left as it
    // is" would contradict.
    return left.reason == EnemyJournalLeftReason::not_removed ? line : line + "; left as it is";
}

}  // namespace

// At most one note on the recovery comes first, then one for each journal left, in their stored
// order, then up to two on locks. An open with nothing to tell gives an empty vector.
std::vector<std::string> enemy_file_open_notes(const EnemyFile& file) {
    const std::string table = printable_text(file.path);
    const std::string journal = printable_text(file.recovery.journal);
    std::vector<std::string> notes;
    switch (file.recovery.outcome) {
    case EnemyRecoveryOutcome::nothing: break;
    case EnemyRecoveryOutcome::restored:
        notes.push_back(table + ": an interrupted save was undone: the table is as it was before it");
        break;
    case EnemyRecoveryOutcome::waiting:
        notes.push_back(table + ": an interrupted save waits to be undone from " + journal +
                        ": shown as it was before that save; vesk-table recover (or vesk-edit, "
                        "where it may write the table) undoes it");
        break;
    case EnemyRecoveryOutcome::finished_removed:
        notes.push_back(journal +
                        ": the journal of a save that had finished was removed; the table is as that save left it");
        break;
    case EnemyRecoveryOutcome::torn_removed:
        notes.push_back(journal + ": the torn journal of a save that stopped before it wrote the table was removed");
        break;
    }
    for (const EnemyJournalLeft& left : file.recovery.left) notes.push_back(left_note(left));
    // 0 means no such lock, a positive value is the holder's process id, and a negative one stands
    // for a holder without a known id: 4711 gives "process 4711 holds", -1 gives "a process
    // holds". The parentheses are needed because ?: binds looser than +.
    if (file.read_lock_by != 0)
        notes.push_back(table + ": " +
                        (file.read_lock_by > 0 ? "process " + std::to_string(file.read_lock_by) : "a process") +
                        " holds a read lock on the table's lock bytes, which needs no write access and is no "
                        "editor's: passed over; while it stays, two editors on this table are not told of each other");
    if (file.locks_unsupported)
        notes.push_back(table +
                        ": the file system has no file locks: two editors on this table are not told of each other");
    return notes;
}

// An empty kept_journal.path is the sign that no journal stayed, and gives an empty string. The
// words claim that the table is saved, so they fit only after a save that succeeded.
std::string enemy_file_save_note(const EnemyFile& file) {
    if (file.kept_journal.path.empty()) return "";
    return printable_text(file.kept_journal.path) + ": the table is saved, but " +
           enemy_journal_left_words(file.kept_journal);
}

namespace {

// The leading space belongs to the result, so a sentence reads right with or without a path: "the
// state folder (/x) would be" or "the state folder would be".
std::string named(const std::string& journal) { return journal.empty() ? "" : " (" + printable_text(journal) + ")"; }

// What failed, where the reason alone does not say it.
std::string failed_step(const EnemyFileError& e, EnemyFailureWhen when, const std::string& journal) {
    const bool saving = when == EnemyFailureWhen::save;
    switch (e.operation) {
    // On a load the step stays empty here, as for file_type and read, so that enemy_failure_text
    // prints the reason alone.
    case EnemyFileOperation::open: return saving ? "the file could not be opened for writing" : "";
    case EnemyFileOperation::file_type: return saving ? "the name no longer stands for a regular file" : "";
    case EnemyFileOperation::stat: return "the file's size and identity could not be read";
    case EnemyFileOperation::read: return saving ? "the table could not be read before the write" : "";
    case EnemyFileOperation::write: return "the table could not be written";
    case EnemyFileOperation::sync: return "the table could not be synced to the disk";
    case EnemyFileOperation::lock:
        // EAGAIN means that someone else holds the lock; other errors mean that taking it failed
        // for another cause.
        return e.system_error == EAGAIN ? "another program kept the table locked for its save"
                                        : "the table's lock could not be taken";
    case EnemyFileOperation::journal: return "the journal could not be written";
    case EnemyFileOperation::folder_sync: return "the journal's folder" + named(journal) + " could not be synced";
    case EnemyFileOperation::state_folder:
        return "the journal could not be written in the state folder" + named(journal);
    case EnemyFileOperation::state_folder_foreign:
        return "the journal cannot lie beside the table, and the state folder" + named(journal) +
               " would be made in another user's folder: it is not made there";
    case EnemyFileOperation::state_folder_unsafe:
        return "the journal cannot lie beside the table, and the state folder" + named(journal) +
               " is not this user's own and closed to others: no journal is written there";
    case EnemyFileOperation::restore:
        return "the journal of an interrupted save" + named(journal) + " could not be put back";
    case EnemyFileOperation::journal_read:
        return "what lies at the journal's place" + named(journal) + " could not be read";
    case EnemyFileOperation::journal_remove:
        return "the journal" + named(journal) + " was acted on but could not be removed";
    case EnemyFileOperation::none: break;
    }
    return "the save failed";
}

std::string found_reason(const EnemyFileError& e) {
    // Tested before system_error, so that an error number set as well cannot hide that the file
    // changed.
    if (e.line == ENEMY_FILE_CHANGED)
        return e.change == EnemyFileChange::replaced ? "the file was replaced by another one"
                                                     : "the file changed since it was loaded";
    if (e.system_error != 0) return std::strerror(e.system_error);
    if (e.operation == EnemyFileOperation::file_type) return "not a regular file";
    return "";  // a short file: its size is the caller's to say
}

// What a save's failure left in the table.
std::string state_after(const EnemyFileError& e) {
    if (e.line == ENEMY_FILE_CHANGED) return "nothing was written";
    // Only a failed write or sync comes after writing to the table may have begun. With
    // file_unchanged set, these two therefore mean that the old bytes were put back, while a
    // failed journal step means that the table was never touched. Without file_unchanged the
    // operation no longer matters.
    const bool touched = e.operation == EnemyFileOperation::write || e.operation == EnemyFileOperation::sync;
    if (e.file_unchanged) return touched ? "the table was put back as it was" : "the table was left as it was";
    return "the table may hold part of the new one: its journal puts the old one back at the next open";
}

}  // namespace

// A save whose write fails with EIO and whose old bytes were put back gives the step "the table
// could not be written", strerror's text for EIO as reason, and the state "the table was put back
// as it was".
EnemyFailureWords enemy_file_describe_failure(const EnemyFileError& error, EnemyFailureWhen when,
                                              const std::string& journal) {
    EnemyFailureWords words;
    words.step = failed_step(error, when, journal);
    words.reason = found_reason(error);
    if (when == EnemyFailureWhen::save) words.state = state_after(error);
    // For a changed file the reason tells the whole story, whatever the operation was, so the step
    // is dropped after failed_step filled it; the state stays.
    if (error.line == ENEMY_FILE_CHANGED) words.step.clear();
    return words;
}

// Gives "step: reason", or the one that is not empty. A load's read failure without a system error
// leaves both empty, and so the result: the caller then needs words of its own.
std::string enemy_failure_text(const EnemyFailureWords& words) {
    if (words.step.empty()) return words.reason;
    return words.reason.empty() ? words.step : words.step + ": " + words.reason;
}

// Call it only for a failure: any line other than the open error, even ENEMY_FILE_OK, gets a
// corrupt-file message. The result is a string literal, which the caller must not free.
const char* enemy_file_error_line_words(const EnemyFileError& error, EnemyFailureWhen when) {
    if (error.line == ENEMY_FILE_OPEN_ERROR) return "Unable to Open VESK Enemy Data File";
    return when == EnemyFailureWhen::load ? "File Read Error, Unable to Load Entire File, File Corrupt"
                                          : "File Write Error, Unable to Save Entire File, File Corrupt";
}

// Success may be passed too and gives 0. A line without a case here gets the status that the
// caller chose in `otherwise`.
int enemy_file_exit_status(const EnemyFileError& error, int otherwise) {
    switch (error.line) {
    case ENEMY_FILE_OK: return 0;
    case ENEMY_FILE_OPEN_ERROR: return ENEMY_FILE_EXIT_OPEN;
    case ENEMY_FILE_DATA_ERROR: return ENEMY_FILE_EXIT_INCOMPLETE;
    default: return otherwise;
    }
}
