// What an open does with the journals it finds beside the table (beside the file its name leads
// to, and beside the name itself) and in the state folder: an unfinished save's journal is put
// back and removed, a finished or torn one removed, and anything else left as it is and said
// (enemy_file_journal_check.cpp decides which is which). A read-only open acts on none of them:
// it learns only what is there.
#include <cerrno>

#include "data/enemy_file_internal.h"

namespace {

EnemyFileError open_error(EnemyFileOperation operation, int system_error) {
    return {ENEMY_FILE_OPEN_ERROR, operation, system_error};
}

int read_table_now(int handle, EnemyTableNow* now) {
    const EnemyFileOs& os = enemy_file_os();
    const int error = os.facts(handle, &now->facts);
    return error != 0 ? error : os.read_at(handle, now->bytes.data(), now->bytes.size(), 0, &now->count);
}

// Puts a whole journal's old bytes back over the table and syncs it. A table that the failed
// save made longer than it was is cut back to its old size (which the checks showed a save
// could have written over).
int put_back(int handle, const EnemyJournalHeader& header, const char* data) {
    const EnemyFileOs& os = enemy_file_os();
    int error = os.write_at(handle, data, header.length, static_cast<int64_t>(header.offset));
    EnemyFileFacts now;
    if (error == 0) error = os.facts(handle, &now);
    if (error == 0 && header.table_size < ENEMY_FILE_BYTES && now.size > header.table_size)
        error = os.truncate(handle, header.table_size);
    if (error == 0) error = os.sync(handle);
    return error;
}

// The one outcome said of a recovery: the first journal acted on.
void note(EnemyRecovery* recovery, EnemyRecoveryOutcome outcome, const std::string& path) {
    if (recovery->outcome != EnemyRecoveryOutcome::nothing) return;
    recovery->outcome = outcome;
    recovery->journal = path;
}

// A finished save's journal. One that is marked stays inert where it cannot be removed; one
// known finished only by the table's bytes would undo a later save, and must go.
void remove_finished(const EnemyJournalFound& found, const std::string& path, EnemyRecovery* recovery) {
    const int removed = enemy_journal_remove(path);
    if (removed == 0)
        note(recovery, EnemyRecoveryOutcome::finished_removed, path);
    else if (found.header.finished())
        recovery->left.push_back({path, EnemyJournalLeftReason::not_removed, removed});
    else
        recovery->error = open_error(EnemyFileOperation::journal_remove, removed);
}

// Pre: the mode is put_back.
void act_on(const EnemyJournalFound& found, const std::string& path, int handle, EnemyTableNow* now,
            EnemyRecovery* recovery) {
    switch (found.verdict) {
    case EnemyJournalVerdict::torn:
        // Harmless where it cannot be removed: it never becomes whole.
        if (enemy_journal_remove(path) == 0) note(recovery, EnemyRecoveryOutcome::torn_removed, path);
        break;
    case EnemyJournalVerdict::finished: remove_finished(found, path, recovery); break;
    case EnemyJournalVerdict::undo: {
        recovery->journal = path;
        int error = put_back(handle, found.header, found.bytes.data() + found.data_at);
        if (error != 0) {
            recovery->error = open_error(EnemyFileOperation::restore, error);
            break;
        }
        if ((error = enemy_journal_remove(path)) != 0) {
            recovery->error = open_error(EnemyFileOperation::journal_remove, error);
            break;
        }
        recovery->outcome = EnemyRecoveryOutcome::restored;
        if ((error = read_table_now(handle, now)) != 0) recovery->error = open_error(EnemyFileOperation::read, error);
        break;
    }
    case EnemyJournalVerdict::none:
    case EnemyJournalVerdict::left: break;
    }
}

// A state folder that is not the user's own, private, cannot vouch for a journal in it.
bool state_folder_unsafe(const std::string& journal) {
    const EnemyFileOs& os = enemy_file_os();
    EnemyFileFacts folder, named;
    if (os.link_facts(journal.c_str(), &named) != 0) return false;  // nothing there to judge
    if (os.link_facts(enemy_folder_of(journal).c_str(), &folder) != 0) return false;
    return folder.kind != EnemyFileKind::folder || folder.owner != os.user() || (folder.permissions & 022) != 0;
}

}  // namespace

EnemyRecovery enemy_journal_recover(const std::string& table_path, int handle, EnemyTableNow* now,
                                    EnemyRecoveryMode mode, EnemyJournalUndo* waiting) {
    EnemyRecovery recovery;
    if (const int error = read_table_now(handle, now); error != 0) {
        recovery.error = open_error(EnemyFileOperation::read, error);
        return recovery;
    }
    const EnemyJournalPlaces places = enemy_journal_places(table_path, now->facts);
    for (const std::string* path : {&places.beside, &places.beside_name, &places.state}) {
        if (path->empty()) continue;
        const bool in_state_folder = path == &places.state;
        if (in_state_folder && state_folder_unsafe(*path)) {
            recovery.left.push_back({*path, EnemyJournalLeftReason::unsafe_folder});
            continue;
        }
        const EnemyJournalFound found =
            enemy_journal_inspect(*path, in_state_folder, now->facts, now->bytes.data(), now->count);
        if (found.read_error != 0) {
            recovery.journal = *path;
            recovery.error = open_error(EnemyFileOperation::journal_read, found.read_error);
            return recovery;
        }
        if (found.verdict == EnemyJournalVerdict::left) recovery.left.push_back(found.left);
        if (mode == EnemyRecoveryMode::put_back) {
            act_on(found, *path, handle, now, &recovery);
            if (recovery.error.failed()) return recovery;
        } else if (found.verdict == EnemyJournalVerdict::undo && recovery.outcome == EnemyRecoveryOutcome::nothing) {
            note(&recovery, EnemyRecoveryOutcome::waiting, *path);
            if (waiting != nullptr) *waiting = {found.header, found.bytes.substr(found.data_at, found.header.length)};
        }
    }
    return recovery;
}
