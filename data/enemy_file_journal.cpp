// The rollback journal of a save: where it lies, its format (enemy_file.h gives the layout),
// writing it before the table is touched, marking it finished once the new table is synced, and
// removing it. What an open does with one it finds is in enemy_file_recovery.cpp.
//
// A journal is whole when the right magic, version and sizes and a CRC-32 over its header and
// its data say so. Since a journal is synced before the table is touched, one that is not whole
// means the table was never written. The finish mark lies outside the checksum, so that it can
// be written alone, four bytes in the first sector, after the table's sync.
#include <cstdio>
#include <cstring>

#include "data/enemy_file_internal.h"

namespace {

constexpr char MAGIC[8] = {'V', 'E', 'S', 'K', 'J', 'R', 'N', 'L'};
constexpr size_t CHECKSUM_AT = 56;
constexpr size_t NEW_TABLE_CRC_AT = 64;
constexpr size_t MARK_AT = 68;
constexpr char FINISHED_MARK[4] = {'D', 'O', 'N', 'E'};
// The fixed beginning of every journal of one table: magic, version, header size, identity.
constexpr size_t PREFIX_BYTES = 32;

void put_le(std::string& out, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}
uint64_t get_le(const std::string& in, size_t at, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(static_cast<uint8_t>(in[at + static_cast<size_t>(i)])) << (8 * i);
    return value;
}

size_t header_bytes_of(uint64_t version) { return version == 1 ? JOURNAL_V1_HEADER_BYTES : JOURNAL_HEADER_BYTES; }

// CRC-32 of the header with its checksum field (and, from version 2, the mark) as zero, then
// of the data.
uint32_t checksum(std::string bytes, uint64_t version) {
    put_le(bytes, CHECKSUM_AT, 0, 4);
    if (version >= 2) put_le(bytes, MARK_AT, 0, 4);
    return enemy_crc32(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string prefix_of(uint32_t version, const EnemyFileIdentity& identity) {
    std::string bytes(PREFIX_BYTES, '\0');
    std::memcpy(bytes.data(), MAGIC, sizeof MAGIC);
    put_le(bytes, 8, version, 4);
    put_le(bytes, 12, header_bytes_of(version), 4);
    put_le(bytes, 16, identity.device, 8);
    put_le(bytes, 24, identity.inode, 8);
    return bytes;
}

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

// Creates the journal beside the table, or in the state folder when that cannot be done (a
// read-only folder, or something in the way that is not ours to remove). Its path in *path.
int create_journal(const std::string& table_path, const EnemyFileFacts& table, std::string* path,
                   int* handle) {
    const EnemyFileOs& os = enemy_file_os();
    *path = enemy_journal_beside(table_path);
    // The journal holds the table's own bytes: no one may read it who may not read the table,
    // and no one but its owner may write it (a journal others may write is never put back).
    const int beside = os.create_new(path->c_str(), table.permissions & 0644, handle);
    if (beside == 0) return 0;
    const std::string state = enemy_journal_in_state_folder(enemy_identity_of(table));
    if (state.empty()) return beside;
    const std::string folder = enemy_folder_of(state);
    const int folders = os.make_folders(folder.c_str());
    if (folders != 0) return folders;
    if (!state_folder_is_private(folder)) return EPERM;
    *path = state;
    return os.create_new(path->c_str(), 0600, handle);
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

std::string enemy_journal_encode(const EnemyJournalHeader& header, const uint8_t* old_bytes) {
    std::string bytes = prefix_of(header.version, header.identity);
    bytes.resize(header_bytes_of(header.version), '\0');
    put_le(bytes, 32, static_cast<uint64_t>(header.table_size), 8);
    put_le(bytes, 40, header.offset, 8);
    put_le(bytes, 48, header.length, 8);
    if (header.version >= 2) put_le(bytes, NEW_TABLE_CRC_AT, header.new_table_crc, 4);
    bytes.append(reinterpret_cast<const char*>(old_bytes), header.length);
    put_le(bytes, CHECKSUM_AT, checksum(bytes, header.version), 4);
    return bytes;
}

bool enemy_journal_decode(const std::string& bytes, EnemyJournalHeader* header, size_t* data_at) {
    if (bytes.size() < JOURNAL_V1_HEADER_BYTES || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) return false;
    const uint64_t version = get_le(bytes, 8, 4);
    if ((version != 1 && version != 2) || get_le(bytes, 12, 4) != header_bytes_of(version)) return false;
    const size_t header_size = header_bytes_of(version);
    if (bytes.size() < header_size) return false;
    header->version = static_cast<uint32_t>(version);
    header->identity = {get_le(bytes, 16, 8), get_le(bytes, 24, 8)};
    header->table_size = static_cast<int64_t>(get_le(bytes, 32, 8));
    header->offset = get_le(bytes, 40, 8);
    header->length = get_le(bytes, 48, 8);
    header->new_table_crc = version >= 2 ? static_cast<uint32_t>(get_le(bytes, NEW_TABLE_CRC_AT, 4)) : 0;
    // Written only after the table's sync, any trace of the mark means the save got that far.
    header->finished = version >= 2 && get_le(bytes, MARK_AT, 4) != 0;
    if (header->offset != 0 || header->length > ENEMY_FILE_BYTES || bytes.size() != header_size + header->length)
        return false;
    *data_at = header_size;
    return get_le(bytes, CHECKSUM_AT, 4) == checksum(bytes, version);
}

bool enemy_journal_is_torn_of(const std::string& bytes, const EnemyFileIdentity& identity) {
    if (bytes.size() > JOURNAL_MAX_BYTES) return false;
    const size_t known = std::min(bytes.size(), PREFIX_BYTES);
    for (const uint32_t version : {uint32_t{1}, JOURNAL_VERSION})
        if (bytes.compare(0, known, prefix_of(version, identity), 0, known) == 0) return true;
    return false;
}

EnemyFileError enemy_journal_write(const std::string& table_path, const EnemyFileFacts& table,
                                   const uint8_t* old_bytes, size_t count, const EnemyTable& new_table,
                                   EnemyJournal* journal) {
    const EnemyFileOs& os = enemy_file_os();
    const int created = create_journal(table_path, table, &journal->path, &journal->handle);
    if (created != 0) return journal_failure(EnemyFileOperation::journal, created);
    EnemyJournalHeader header{JOURNAL_VERSION, enemy_identity_of(table), table.size, 0, count};
    header.new_table_crc = enemy_crc32(new_table.front().bytes.data(), ENEMY_FILE_BYTES);
    const std::string bytes = enemy_journal_encode(header, old_bytes);
    int error = os.write_at(journal->handle, bytes.data(), bytes.size(), 0);
    if (error == 0) error = os.sync(journal->handle);
    // Its entry in the folder must be on the disk too before the table is touched.
    const EnemyFileOperation operation = error == 0 ? EnemyFileOperation::folder_sync : EnemyFileOperation::journal;
    if (error == 0) error = os.sync_folder(enemy_folder_of(journal->path).c_str());
    if (error != 0) {
        enemy_journal_discard(journal);  // a torn journal would be removed at the next open anyway
        return journal_failure(operation, error);
    }
    return {};
}

EnemyJournalEnd enemy_journal_finish(EnemyJournal* journal) {
    const EnemyFileOs& os = enemy_file_os();
    EnemyJournalEnd end;
    end.mark_error = os.write_at(journal->handle, FINISHED_MARK, sizeof FINISHED_MARK, MARK_AT);
    if (end.mark_error == 0) end.mark_error = os.sync(journal->handle);
    os.close(journal->handle);  // Windows removes no open file
    journal->handle = -1;
    end.remove_error = enemy_journal_remove(journal->path);
    return end;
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
    // finished or with the new table's checksum matching: the table is whole either way.
    os.sync_folder(enemy_folder_of(journal_path).c_str());
    return 0;
}
