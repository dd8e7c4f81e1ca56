// Whether a file found at a journal's place may be acted on. Anyone who may write the table's
// folder may put a file there, and a journal put back overwrites the table: so one is acted on
// only when it can only have come from a save of this table, and anything else is left as it
// is, for its owner to see, and said.
//
// The checks, in order, each on the open file (never on the name again, which could change):
//   1. not a symbolic link (never followed), a regular file (a FIFO never hangs the open);
//   2. owned by the table's owner or by this user, writable by no one else, with one name;
//   3. its bytes: a whole journal of this table's device and inode, or the beginning of one;
//   4. a whole one's sizes fit the table as it is now: a save writes 31,309 bytes at offset 0
//      and journals what they overwrite, so the rollback writes no further than that and cuts
//      the table back no further than the size it had;
//   5. finished when marked so, or when the table already holds what the save wrote;
//   6. else put back only while the table holds, at every place, what that save found there or
//      was writing (enemy_file_journal_content.cpp): a table that a later save changed (made
//      through another name, or after the journal was moved away and back) is never rolled
//      back, and its stale journal is left and said.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "data/enemy_file_internal.h"

namespace {

EnemyJournalFound left(const std::string& path, EnemyJournalLeftReason reason, int system_error = 0) {
    EnemyJournalFound found;
    found.verdict = EnemyJournalVerdict::left;
    found.left = {path, reason, system_error};
    return found;
}

EnemyJournalFound with_verdict(EnemyJournalFound found, EnemyJournalVerdict verdict) {
    found.verdict = verdict;
    return found;
}

// Step 1: what an open without following links says. `found` holds the facts of a regular file.
bool open_plain_file(const std::string& path, bool in_state_folder, int* handle, EnemyFileFacts* facts,
                     EnemyJournalFound* found) {
    const int error = enemy_file_os().open_journal(path.c_str(), handle, facts);
    if (error == ENOENT) return false;
    // A state folder this user cannot look into (HOME still names the first user's after su)
    // holds no journal of this user's saves.
    if (in_state_folder && (error == EACCES || error == ENOTDIR)) return false;
    if (error == ELOOP)
        *found = left(path, EnemyJournalLeftReason::symlink);
    else if (error == EACCES || error == EPERM)
        *found = left(path, EnemyJournalLeftReason::unreadable, error);
    else if (error != 0)
        found->read_error = error;
    else if (facts->kind == EnemyFileKind::folder)
        *found = left(path, EnemyJournalLeftReason::folder);
    else if (!facts->regular())
        *found = left(path, EnemyJournalLeftReason::not_regular);
    return error == 0 && facts->regular();
}

// Step 2.
bool ours_alone(const std::string& path, const EnemyFileFacts& facts, const EnemyFileFacts& table,
                EnemyJournalFound* found) {
    if (facts.owner != table.owner && facts.owner != enemy_file_os().user()) {
        *found = left(path, EnemyJournalLeftReason::other_owner);
        found->left.owner = facts.owner;
    } else if ((facts.permissions & 022) != 0) {
        *found = left(path, EnemyJournalLeftReason::others_may_write);
    } else if (facts.links != 1) {
        *found = left(path, EnemyJournalLeftReason::linked);
    } else {
        return true;
    }
    return false;
}

// Reads the whole journal, and one byte more to tell a longer file.
int read_whole(int handle, std::string* bytes) {
    const EnemyFileOs& os = enemy_file_os();
    bytes->assign(JOURNAL_MAX_BYTES + 1, '\0');
    size_t got = 0;
    const int error = os.read_at(handle, bytes->data(), bytes->size(), 0, &got);
    bytes->resize(got);
    return error;
}

// Step 4. Pre: the journal is whole.
bool fits_the_table(const EnemyJournalHeader& header, const EnemyFileFacts& table) {
    const auto table_bytes = static_cast<int64_t>(ENEMY_FILE_BYTES);
    if (header.table_size < 0 || header.length != static_cast<uint64_t>(std::min(header.table_size, table_bytes)))
        return false;
    // A save never makes the table shorter, nor longer than the table when it was shorter.
    if (table.size < static_cast<int64_t>(header.length)) return false;
    return header.table_size >= table_bytes || table.size <= table_bytes;
}

// Step 5. Pre: the journal is whole and fits.
bool finished(const EnemyJournalFound& found, const uint8_t* table_now, size_t table_count) {
    const EnemyJournalHeader& header = found.header;
    if (header.finished()) return true;
    if (header.version < 2 || table_count != static_cast<size_t>(ENEMY_FILE_BYTES)) return false;
    if (header.version < 3) return enemy_crc32(table_now, table_count) == header.new_table_crc;
    return std::memcmp(found.bytes.data() + found.data_at + header.length, table_now, table_count) == 0;
}

// Steps 3 to 6.
EnemyJournalFound judge_bytes(EnemyJournalFound found, const std::string& path, const EnemyFileFacts& table,
                              const uint8_t* table_now, size_t table_count) {
    const EnemyFileIdentity identity = enemy_identity_of(table);
    if (!enemy_journal_decode(found.bytes, &found.header, &found.data_at)) {
        if (enemy_journal_is_torn_of(found.bytes, identity))
            return with_verdict(std::move(found), EnemyJournalVerdict::torn);
        return left(path, EnemyJournalLeftReason::not_a_journal);
    }
    if (found.header.identity != identity) return left(path, EnemyJournalLeftReason::another_file);
    if (!fits_the_table(found.header, table)) return left(path, EnemyJournalLeftReason::inconsistent);
    if (finished(found, table_now, table_count)) return with_verdict(std::move(found), EnemyJournalVerdict::finished);
    if (!enemy_journal_held_by(found.bytes, found.header, found.data_at, table_now, table_count))
        return left(path, found.header.version < 3 ? EnemyJournalLeftReason::earlier_version
                                                   : EnemyJournalLeftReason::changed_since);
    return with_verdict(std::move(found), EnemyJournalVerdict::undo);
}

}  // namespace

EnemyJournalFound enemy_journal_inspect(const std::string& path, bool in_state_folder, const EnemyFileFacts& table,
                                        const uint8_t* table_now, size_t table_count) {
    EnemyJournalFound found;
    int handle = -1;
    EnemyFileFacts facts;
    if (!open_plain_file(path, in_state_folder, &handle, &facts, &found)) return found;
    const bool trusted = ours_alone(path, facts, table, &found);
    const int read = trusted ? read_whole(handle, &found.bytes) : 0;
    enemy_file_os().close(handle);
    if (!trusted) return found;
    if (read != 0) {
        found.read_error = read;
        return found;
    }
    return judge_bytes(std::move(found), path, table, table_now, table_count);
}
