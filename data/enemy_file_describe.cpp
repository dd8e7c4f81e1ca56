// What the data file layer found, in words that the editor and the table tool print alike.
#include <cstring>
#include <string>
#include <vector>

#include "data/enemy_file.h"

std::string enemy_journal_left_words(const EnemyJournalLeft& left) {
    switch (left.reason) {
    case EnemyJournalLeftReason::symlink: return "a symbolic link, not a journal";
    case EnemyJournalLeftReason::folder: return "a folder, not a journal";
    case EnemyJournalLeftReason::not_regular: return "not a regular file, not a journal";
    case EnemyJournalLeftReason::unreadable:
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
    case EnemyJournalLeftReason::not_removed:
        return std::string("the finished save's journal could not be removed (") + std::strerror(left.system_error) +
               "); it is not put back, and the next start removes it";
    }
    return "left as it is";
}

namespace {

std::string left_note(const EnemyJournalLeft& left, EnemyPrintable printable) {
    const std::string line = printable(left.path) + ": " + enemy_journal_left_words(left);
    return left.reason == EnemyJournalLeftReason::not_removed ? line : line + "; left as it is";
}

}  // namespace

std::vector<std::string> enemy_file_open_notes(const EnemyFile& file, EnemyPrintable printable) {
    const std::string table = printable(file.path);
    const std::string journal = printable(file.recovery.journal);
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
        notes.push_back(journal + ": the journal of a save that had finished was removed; the table is as that save left it");
        break;
    case EnemyRecoveryOutcome::torn_removed:
        notes.push_back(journal + ": the torn journal of a save that stopped before it wrote the table was removed");
        break;
    }
    for (const EnemyJournalLeft& left : file.recovery.left) notes.push_back(left_note(left, printable));
    if (file.locks_unsupported)
        notes.push_back(table + ": the file system has no file locks: two editors on this table are not told of each other");
    return notes;
}

std::string enemy_file_save_note(const EnemyFile& file, EnemyPrintable printable) {
    if (file.kept_journal.path.empty()) return "";
    return printable(file.kept_journal.path) + ": the table is saved, but " + enemy_journal_left_words(file.kept_journal);
}
