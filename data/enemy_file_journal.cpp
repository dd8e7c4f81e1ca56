// The rollback journal of a save: where it lies, writing it before the table is touched,
// marking it once the new table is synced (or once the save's own write failed and could not
// be undone), and removing it. Its format is enemy_file_journal_format.cpp's; what an open does
// with one it finds is in enemy_file_recovery.cpp.
//
// A journal belongs to a file, not to a name: it lies beside the file that the name leads to,
// so that every name of the table through symbolic links finds it, and it names the file by
// device and inode. A hard link is another name that leads nowhere else: a journal beside it
// is found only through it, and the check of the table's bytes (enemy_file_journal_check.cpp)
// keeps it from undoing a later save made through another name.
#include <cstdio>

#include "data/enemy_file_internal.h"

namespace {

EnemyFileError journal_failure(EnemyFileOperation operation, int system_error) {
    return {ENEMY_FILE_DATA_ERROR, operation, system_error};
}

// The state folder holds only what its user put there: it must be the user's own and closed to
// everyone else, or a journal in it could be another user's doing.
bool state_folder_is_private(const std::string& folder) {
    const EnemyFileOs& os = enemy_file_os();
    EnemyFileFacts facts;
    return os.link_facts(folder.c_str(), &facts) == 0 && facts.kind == EnemyFileKind::folder &&
           facts.owner == os.user() && (facts.permissions & 022) == 0;
}

// Whether the folders missing on the way to `folder` would be made in a folder of another user
// (a HOME or XDG_STATE_HOME kept from another user through su or sudo): folders are made only
// in one of the user's own or in one that everyone may write (as /tmp), never in another
// user's, which would be left holding folders its owner cannot use.
bool would_be_made_in_another_users_folder(const std::string& folder) {
    const EnemyFileOs& os = enemy_file_os();
    EnemyFileFacts facts;
    std::string at = folder;
    while (os.path_facts(at.c_str(), &facts) != 0) {
        const std::string parent = enemy_folder_of(at);
        if (parent == at) return false;  // nothing exists: the making fails and says why
        at = parent;
    }
    if (at == folder) return false;  // nothing to make; whether it is private is judged next
    return facts.owner != os.user() && (facts.permissions & 002) == 0;
}

// The journal in the state folder: its folder made where that is the user's to do, and private.
EnemyFileError create_in_state_folder(const std::string& state, int* handle) {
    const EnemyFileOs& os = enemy_file_os();
    const std::string folder = enemy_folder_of(state);
    if (would_be_made_in_another_users_folder(folder))
        return journal_failure(EnemyFileOperation::state_folder_foreign, 0);
    if (const int error = os.make_folders(folder.c_str()); error != 0)
        return journal_failure(EnemyFileOperation::state_folder, error);
    if (!state_folder_is_private(folder)) return journal_failure(EnemyFileOperation::state_folder_unsafe, 0);
    if (const int error = os.create_new(state.c_str(), 0600, handle); error != 0)
        return journal_failure(EnemyFileOperation::state_folder, error);
    return {};
}

// Creates the journal beside the table, or in the state folder when that cannot be done (a
// read-only folder, or something in the way that is not ours to remove). Its path in *path;
// after a failure in the state folder, that folder's.
EnemyFileError create_journal(const EnemyJournalPlaces& places, const EnemyFileFacts& table, std::string* path,
                              int* handle) {
    const EnemyFileOs& os = enemy_file_os();
    *path = places.beside;
    // The journal holds the table's own bytes: no one may read it who may not read the table,
    // and no one but its owner may write it (a journal others may write is never put back).
    const int beside = os.create_new(path->c_str(), table.permissions & 0644, handle);
    if (beside == 0) return {};
    if (places.state.empty()) return journal_failure(EnemyFileOperation::journal, beside);
    const EnemyFileError state = create_in_state_folder(places.state, handle);
    *path = state.failed() ? enemy_folder_of(places.state) : places.state;
    return state;
}

// Writes the mark and syncs it; 0 or the system's error.
int write_mark(int handle, EnemyJournalMark mark) {
    const EnemyFileOs& os = enemy_file_os();
    const std::string bytes = enemy_journal_mark_bytes(mark);
    const int error = os.write_at(handle, bytes.data(), bytes.size(), JOURNAL_MARK_AT);
    return error != 0 ? error : os.sync(handle);
}

}  // namespace

std::string enemy_folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string enemy_journal_beside(const std::string& table_path) { return table_path + "-journal"; }

std::string enemy_journal_in_state_folder(const EnemyFileIdentity& identity) {
    const std::string folder = enemy_file_state_folder();
    if (folder.empty()) return {};
    char name[48];
    std::snprintf(name, sizeof name, "/%llx-%llx.journal", static_cast<unsigned long long>(identity.device),
                  static_cast<unsigned long long>(identity.inode));
    return folder + name;
}

EnemyJournalPlaces enemy_journal_places(const std::string& table_path, const EnemyFileFacts& table) {
    const EnemyFileOs& os = enemy_file_os();
    EnemyJournalPlaces places;
    places.beside = enemy_journal_beside(table_path);
    places.state = enemy_journal_in_state_folder(enemy_identity_of(table));
    EnemyFileFacts name, target;
    std::string resolved;
    // Followed only while it still leads to the open file: a link swapped since stands as a name.
    if (os.link_facts(table_path.c_str(), &name) == 0 && name.kind == EnemyFileKind::symlink &&
        os.resolve(table_path.c_str(), &resolved) == 0 && os.path_facts(resolved.c_str(), &target) == 0 &&
        enemy_identity_of(target) == enemy_identity_of(table) && resolved != table_path) {
        places.beside_name = places.beside;
        places.beside = enemy_journal_beside(resolved);
    }
    return places;
}

EnemyFileError enemy_journal_write(const EnemyJournalPlaces& places, const EnemyFileFacts& table,
                                   const uint8_t* old_bytes, size_t count, const EnemyTable& new_table,
                                   EnemyJournal* journal) {
    const EnemyFileOs& os = enemy_file_os();
    const EnemyFileError created = create_journal(places, table, &journal->path, &journal->handle);
    if (created.failed()) return created;
    const uint8_t* new_bytes = new_table.front().bytes.data();
    EnemyJournalHeader header = enemy_journal_header_for(enemy_identity_of(table), table.size, new_bytes);
    header.length = count;
    const std::string bytes = enemy_journal_encode(header, old_bytes, new_bytes);
    int error = os.write_at(journal->handle, bytes.data(), bytes.size(), 0);
    if (error == 0) error = os.sync(journal->handle);
    // Its entry in the folder must be on the disk too before the table is touched.
    EnemyFileOperation operation = error == 0 ? EnemyFileOperation::folder_sync : EnemyFileOperation::journal;
    if (error == 0) error = os.sync_folder(enemy_folder_of(journal->path).c_str());
    if (error != 0) {
        // A failure in the state folder names it: the user has to see which folder it is.
        if (operation == EnemyFileOperation::journal && journal->path == places.state)
            operation = EnemyFileOperation::state_folder;
        enemy_journal_discard(journal);  // a torn journal would be removed at the next open anyway
        if (journal->path == places.state) journal->path = enemy_folder_of(places.state);
        return journal_failure(operation, error);
    }
    return {};
}

EnemyJournalEnd enemy_journal_finish(EnemyJournal* journal) {
    const EnemyFileOs& os = enemy_file_os();
    EnemyJournalEnd end;
    end.mark_error = write_mark(journal->handle, EnemyJournalMark::finished);
    os.close(journal->handle);  // Windows removes no open file
    journal->handle = -1;
    end.remove_error = enemy_journal_remove(journal->path);
    return end;
}

void enemy_journal_keep_cut(EnemyJournal* journal) {
    // Should the mark fail too, the journal still puts back a table torn where a kill can tear it.
    write_mark(journal->handle, EnemyJournalMark::cut);
    enemy_file_os().close(journal->handle);
    journal->handle = -1;
}

void enemy_journal_discard(EnemyJournal* journal) {
    if (journal->handle >= 0) enemy_file_os().close(journal->handle);
    journal->handle = -1;
    enemy_journal_remove(journal->path);
}

int enemy_journal_remove(const std::string& journal_path) {
    const EnemyFileOs& os = enemy_file_os();
    const int error = os.remove(journal_path.c_str());
    if (error != 0) return error;
    // Should the removal not reach the disk before a power cut, the journal comes back, marked
    // finished or with the new table in the table: the table is whole either way.
    os.sync_folder(enemy_folder_of(journal_path).c_str());
    return 0;
}
