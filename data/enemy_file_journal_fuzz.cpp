// Fuzz target for what an open does with the file at a journal's place, which is outside
// input: any bytes there, beside a table of one of a few sizes, opened for editing. The open
// must never change the table unless the bytes are a whole journal of an unfinished save of
// this very table whose sizes fit it, and then the table must be exactly what the journal held;
// it must never remove the file unless it was such a journal, a finished one of this table, or
// the beginning of one.
//
// The first byte chooses: bit 0, give the bytes a right checksum (so that the fuzzer reaches
// the checks after it); bit 1, give them this table's device and inode; bits 2-3, the table's
// size (31,309, 31,318, 1,000 or 20,000 bytes).
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/enemy_file.h"
#include "data/enemy_file_internal.h"
#include "testing/temp_dir.h"

namespace {

constexpr const char* JOURNAL = "VENEMY.DAT-journal";
constexpr size_t TABLE_SIZES[] = {ENEMY_FILE_BYTES, ENEMY_FILE_BYTES + 9, 1000, 20000};

const std::string& scratch_path() {
    static const TempDir scratch("journal-fuzz");
    return scratch.path();
}

std::string read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_all(const char* path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

EnemyFileIdentity identity_of(const char* path) {
    struct stat st {};
    stat(path, &st);
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

uint64_t le(const std::string& b, size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

// The fuzzer's bytes made whole as far as the checksum goes, keeping every other field: from
// version 3 the old bytes and the new table share what follows the header.
std::string with_checksum(const std::string& bytes, const EnemyFileIdentity* identity) {
    if (bytes.size() < JOURNAL_HEADER_BYTES) return bytes;
    EnemyJournalHeader header;
    const uint8_t version = static_cast<uint8_t>(bytes[8]);
    header.version = version >= 1 && version <= JOURNAL_VERSION ? version : JOURNAL_VERSION;
    const size_t data_at = header.version == 1 ? JOURNAL_V1_HEADER_BYTES : JOURNAL_HEADER_BYTES;
    header.identity = identity ? *identity : EnemyFileIdentity{le(bytes, 16), le(bytes, 24)};
    header.table_size = static_cast<int64_t>(le(bytes, 32));
    const size_t data = bytes.size() - data_at;
    const size_t new_bytes = header.version >= 3 ? ENEMY_FILE_BYTES : 0;
    header.length = std::min<size_t>(data > new_bytes ? data - new_bytes : 0, ENEMY_FILE_BYTES);
    header.new_table_crc = static_cast<uint32_t>(le(bytes, 64));
    std::string padded = bytes.substr(data_at);
    padded.resize(header.length + ENEMY_FILE_BYTES, '\0');
    const auto* old_bytes = reinterpret_cast<const uint8_t*>(padded.data());
    std::string journal = enemy_journal_encode(header, old_bytes, old_bytes + header.length);
    // The mark as the fuzzer gave it: outside the checksum.
    if (header.version >= 2) journal.replace(68, 4, bytes.substr(68, 4));
    return journal;
}

// What a put back must leave: the journal's old bytes, then what lay after them, cut back to
// the old size when the table was shorter than a whole one.
std::string expected_after_put_back(const std::string& journal, const std::string& before) {
    EnemyJournalHeader header;
    size_t data_at = 0;
    if (!enemy_journal_decode(journal, &header, &data_at)) std::abort();
    std::string after = before;
    after.replace(0, header.length, journal.substr(data_at, header.length));
    if (header.table_size < ENEMY_FILE_BYTES) after.resize(static_cast<size_t>(header.table_size));
    return after;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::filesystem::current_path(scratch_path());
    const uint8_t choice = data[0];
    std::string table(TABLE_SIZES[(choice >> 2) & 3], '\0');
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char>('A' + i % 23);
    write_all(ENEMY_FILE_NAME, table);
    const EnemyFileIdentity identity = identity_of(ENEMY_FILE_NAME);
    std::string journal(reinterpret_cast<const char*>(data + 1), size - 1);
    if (choice & 1) journal = with_checksum(journal, choice & 2 ? &identity : nullptr);
    write_all(JOURNAL, journal);
    chmod(JOURNAL, 0600);

    EnemyFile file;
    const EnemyFileError opened = enemy_file_open(&file);
    const std::string now = read_all(ENEMY_FILE_NAME);
    const bool journal_stays = std::filesystem::exists(JOURNAL);
    const EnemyRecoveryOutcome outcome = file.recovery.outcome;
    if (outcome == EnemyRecoveryOutcome::restored) {
        if (now != expected_after_put_back(journal, table) || journal_stays) std::abort();
        EnemyJournalHeader header;
        size_t data_at = 0;
        enemy_journal_decode(journal, &header, &data_at);
        const size_t count = std::min(table.size(), static_cast<size_t>(ENEMY_FILE_BYTES));
        if (!enemy_journal_held_by(journal, header, data_at, reinterpret_cast<const uint8_t*>(table.data()), count))
            std::abort();  // put back over a table its save never left
    } else if (now != table) {
        std::abort();  // changed without a journal that allowed it
    }
    if (!journal_stays && outcome != EnemyRecoveryOutcome::restored &&
        outcome != EnemyRecoveryOutcome::finished_removed &&
        !(outcome == EnemyRecoveryOutcome::torn_removed && enemy_journal_is_torn_of(journal, identity)))
        std::abort();  // removed what was not a journal of this table
    if (opened.failed() && opened.operation != EnemyFileOperation::journal_remove) std::abort();
    enemy_file_close(&file);
    std::filesystem::remove(JOURNAL);
    return 0;
}
