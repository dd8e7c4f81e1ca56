// The rollback journal of a save: where it lies, its format (enemy_file.h gives the layout),
// writing it before the table is touched, and acting on one found at an open.
//
// A journal is acted on only when it is whole: the right magic, version and sizes and a
// CRC-32 over its header and its data. Since a journal is synced before the table is touched,
// one that is not whole means the table was never written, and it is simply removed.
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/enemy_file_internal.h"

namespace {

constexpr char MAGIC[8] = {'V', 'E', 'S', 'K', 'J', 'R', 'N', 'L'};
constexpr uint32_t VERSION = 1;
constexpr size_t CHECKSUM_AT = 56;
constexpr size_t JOURNAL_MAX_BYTES = JOURNAL_HEADER_BYTES + ENEMY_FILE_BYTES;

void put_le(std::string& out, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}
uint64_t get_le(const std::string& in, size_t at, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(static_cast<uint8_t>(in[at + static_cast<size_t>(i)])) << (8 * i);
    return value;
}

// CRC-32 of the header with its checksum field as zero, then of the data.
uint32_t checksum(std::string bytes) {
    put_le(bytes, CHECKSUM_AT, 0, 4);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(bytes.size())));
}

EnemyFileError journal_failure(EnemyFileOperation operation, int system_error) {
    return {ENEMY_FILE_DATA_ERROR, operation, system_error};
}

// Creates the journal beside the table, or in the state folder when that cannot be done (a
// read-only folder, or a whole journal of another file in the way). Its path in *path.
int create_journal(const std::string& table_path, const EnemyFileFacts& table, std::string* path,
                   int* handle) {
    const EnemyFileOs& os = enemy_file_os();
    *path = enemy_journal_beside(table_path);
    // The journal holds the table's own bytes: it gets no wider permissions than the table.
    const int beside = os.create_new(path->c_str(), table.permissions & 0666, handle);
    if (beside == 0) return 0;
    const std::string state = enemy_journal_in_state_folder(enemy_identity_of(table));
    if (state.empty()) return beside;
    const int folders = os.make_folders(enemy_folder_of(state).c_str());
    if (folders != 0) return folders;
    *path = state;
    return os.create_new(path->c_str(), 0600, handle);
}

// Puts a whole journal's old bytes back over the table and syncs it. A table that the failed
// save made longer than it was is cut back to its old size.
int put_back(int handle, const EnemyJournalHeader& header, const char* data) {
    const EnemyFileOs& os = enemy_file_os();
    int error = os.write_at(handle, data, header.length, static_cast<int64_t>(header.offset));
    EnemyFileFacts now;
    if (error == 0) error = os.facts(handle, &now);
    const auto written_end = static_cast<int64_t>(header.offset) + ENEMY_FILE_BYTES;
    if (error == 0 && header.table_size < written_end && now.size > header.table_size)
        error = os.truncate(handle, header.table_size);
    if (error == 0) error = os.sync(handle);
    return error;
}

// Reads a journal whole (never more than a whole one can be, plus one byte to tell).
int read_journal(const std::string& path, std::string* bytes) {
    const EnemyFileOs& os = enemy_file_os();
    int handle = -1;
    const int opened = os.open_read(path.c_str(), &handle);
    if (opened != 0) return opened;
    bytes->assign(JOURNAL_MAX_BYTES + 1, '\0');
    size_t got = 0;
    const int error = os.read_at(handle, bytes->data(), bytes->size(), 0, &got);
    os.close(handle);
    bytes->resize(got);
    return error;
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
    std::string bytes(JOURNAL_HEADER_BYTES, '\0');
    std::memcpy(bytes.data(), MAGIC, sizeof MAGIC);
    put_le(bytes, 8, VERSION, 4);
    put_le(bytes, 12, JOURNAL_HEADER_BYTES, 4);
    put_le(bytes, 16, header.identity.device, 8);
    put_le(bytes, 24, header.identity.inode, 8);
    put_le(bytes, 32, static_cast<uint64_t>(header.table_size), 8);
    put_le(bytes, 40, header.offset, 8);
    put_le(bytes, 48, header.length, 8);
    bytes.append(reinterpret_cast<const char*>(old_bytes), header.length);
    put_le(bytes, CHECKSUM_AT, checksum(bytes), 4);
    return bytes;
}

bool enemy_journal_decode(const std::string& bytes, EnemyJournalHeader* header, size_t* data_at) {
    if (bytes.size() < JOURNAL_HEADER_BYTES || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0)
        return false;
    if (get_le(bytes, 8, 4) != VERSION || get_le(bytes, 12, 4) != JOURNAL_HEADER_BYTES) return false;
    header->identity = {get_le(bytes, 16, 8), get_le(bytes, 24, 8)};
    header->table_size = static_cast<int64_t>(get_le(bytes, 32, 8));
    header->offset = get_le(bytes, 40, 8);
    header->length = get_le(bytes, 48, 8);
    if (header->offset != 0 || header->length > ENEMY_FILE_BYTES ||
        bytes.size() != JOURNAL_HEADER_BYTES + header->length)
        return false;
    *data_at = JOURNAL_HEADER_BYTES;
    return get_le(bytes, CHECKSUM_AT, 4) == checksum(bytes);
}

EnemyFileError enemy_journal_write(const std::string& table_path, const EnemyFileFacts& table,
                                   const uint8_t* old_bytes, size_t count, std::string* journal_path) {
    const EnemyFileOs& os = enemy_file_os();
    int handle = -1;
    const int created = create_journal(table_path, table, journal_path, &handle);
    if (created != 0) return journal_failure(EnemyFileOperation::journal, created);
    const EnemyJournalHeader header{enemy_identity_of(table), table.size, 0, count};
    const std::string bytes = enemy_journal_encode(header, old_bytes);
    int error = os.write_at(handle, bytes.data(), bytes.size(), 0);
    if (error == 0) error = os.sync(handle);
    const int closed = os.close(handle);
    if (error == 0) error = closed;
    if (error != 0) {
        os.remove(journal_path->c_str());  // a torn journal would be removed at the next open anyway
        return journal_failure(EnemyFileOperation::journal, error);
    }
    // Its entry in the folder must be on the disk too before the table is touched.
    error = os.sync_folder(enemy_folder_of(*journal_path).c_str());
    if (error != 0) {
        os.remove(journal_path->c_str());
        return journal_failure(EnemyFileOperation::folder_sync, error);
    }
    return {};
}

int enemy_journal_remove(const std::string& journal_path) {
    const EnemyFileOs& os = enemy_file_os();
    const int error = os.remove(journal_path.c_str());
    if (error != 0) return error;
    // Should the removal not reach the disk before a power cut, the journal comes back and puts
    // the whole old table back: the table is whole either way.
    os.sync_folder(enemy_folder_of(journal_path).c_str());
    return 0;
}

EnemyRecovery enemy_journal_recover(const std::string& table_path, int handle,
                                    const EnemyFileFacts& table, bool writable) {
    EnemyRecovery recovery;
    const std::string places[] = {enemy_journal_beside(table_path),
                                  enemy_journal_in_state_folder(enemy_identity_of(table))};
    for (const std::string& path : places) {
        if (path.empty()) continue;
        std::string bytes;
        const int read = read_journal(path, &bytes);
        if (read == ENOENT) continue;
        // A state folder this user cannot look into (HOME still names the first user's after
        // su) holds no journal of this user's saves: only one beside the table could be ours.
        const bool in_state_folder = &path != &places[0];
        if (in_state_folder && (read == EACCES || read == ENOTDIR)) continue;
        recovery.journal = path;
        if (read != 0) {
            recovery.error = {ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::restore, read};
            return recovery;
        }
        EnemyJournalHeader header;
        size_t data_at = 0;
        if (!enemy_journal_decode(bytes, &header, &data_at)) {
            if (enemy_journal_remove(path) == 0 && recovery.outcome == EnemyRecoveryOutcome::nothing)
                recovery.outcome = EnemyRecoveryOutcome::torn_removed;
            continue;
        }
        if (header.identity != enemy_identity_of(table)) {
            recovery.foreign_journal_left = true;
            continue;
        }
        int error = writable ? put_back(handle, header, bytes.data() + data_at) : EACCES;
        if (error == 0) error = enemy_journal_remove(path);
        if (error != 0) {
            recovery.error = {ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::restore, error};
            return recovery;
        }
        recovery.outcome = EnemyRecoveryOutcome::restored;
    }
    return recovery;
}
