// The rollback journal's format (enemy_file.h gives the layout): its bytes for a save, and
// whether bytes found at a journal's place are a whole journal, or the beginning of one.
//
// A journal is whole when the right magic, version and sizes and a CRC-32 over its header and
// its data say so. Since a journal is synced before the table is touched, one that is not whole
// means the table was never written. The mark lies outside the checksum, so that it can be
// written alone, four bytes in the first sector, after the table's sync (or its failure).
#include <algorithm>
#include <cstring>

#include "data/enemy_file_internal.h"

namespace {

constexpr char MAGIC[8] = {'V', 'E', 'S', 'K', 'J', 'R', 'N', 'L'};
constexpr size_t CHECKSUM_AT = 56;
constexpr size_t NEW_TABLE_CRC_AT = 64;
constexpr size_t MARK_AT = static_cast<size_t>(JOURNAL_MARK_AT);
constexpr char FINISHED_MARK[4] = {'D', 'O', 'N', 'E'};
constexpr char CUT_MARK[4] = {'F', 'A', 'I', 'L'};
// The fixed beginning of every journal of one table: magic, version, header size, identity.
constexpr size_t PREFIX_BYTES = 32;
constexpr uint32_t OLDEST_VERSION = 1;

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
// Version 3 keeps the new table after the old bytes.
size_t new_table_bytes_of(uint64_t version) { return version >= 3 ? ENEMY_FILE_BYTES : 0; }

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

// Written only after the table's sync (or its failure), any trace of a mark means the save got
// that far; the two marks differ in every byte, so a trace tells which. Anything else there
// (no save of ours writes it) counts as finished: it never puts a table back.
EnemyJournalMark mark_of(const std::string& bytes, uint64_t version) {
    if (version < 2 || get_le(bytes, MARK_AT, 4) == 0) return EnemyJournalMark::none;
    if (version < 3) return EnemyJournalMark::finished;
    bool finished = false, cut = false;
    for (size_t i = 0; i < 4; ++i) {
        finished = finished || bytes[MARK_AT + i] == FINISHED_MARK[i];
        cut = cut || bytes[MARK_AT + i] == CUT_MARK[i];
    }
    return cut && !finished ? EnemyJournalMark::cut : EnemyJournalMark::finished;
}

}  // namespace

EnemyJournalHeader enemy_journal_header_for(const EnemyFileIdentity& identity, int64_t table_size,
                                            const uint8_t* new_table) {
    EnemyJournalHeader header;
    header.identity = identity;
    header.table_size = table_size;
    header.length = static_cast<uint64_t>(std::min<int64_t>(table_size, ENEMY_FILE_BYTES));
    header.new_table_crc = enemy_crc32(new_table, ENEMY_FILE_BYTES);
    return header;
}

std::string enemy_journal_encode(const EnemyJournalHeader& header, const uint8_t* old_bytes, const uint8_t* new_table) {
    std::string bytes = prefix_of(header.version, header.identity);
    bytes.resize(header_bytes_of(header.version), '\0');
    put_le(bytes, 32, static_cast<uint64_t>(header.table_size), 8);
    put_le(bytes, 40, header.offset, 8);
    put_le(bytes, 48, header.length, 8);
    if (header.version >= 2) put_le(bytes, NEW_TABLE_CRC_AT, header.new_table_crc, 4);
    bytes.append(reinterpret_cast<const char*>(old_bytes), header.length);
    if (header.version >= 3) bytes.append(reinterpret_cast<const char*>(new_table), ENEMY_FILE_BYTES);
    put_le(bytes, CHECKSUM_AT, checksum(bytes, header.version), 4);
    return bytes;
}

bool enemy_journal_decode(const std::string& bytes, EnemyJournalHeader* header, size_t* data_at) {
    if (bytes.size() < JOURNAL_V1_HEADER_BYTES || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) return false;
    const uint64_t version = get_le(bytes, 8, 4);
    if (version < OLDEST_VERSION || version > JOURNAL_VERSION || get_le(bytes, 12, 4) != header_bytes_of(version))
        return false;
    const size_t header_size = header_bytes_of(version);
    if (bytes.size() < header_size) return false;
    header->version = static_cast<uint32_t>(version);
    header->identity = {get_le(bytes, 16, 8), get_le(bytes, 24, 8)};
    header->table_size = static_cast<int64_t>(get_le(bytes, 32, 8));
    header->offset = get_le(bytes, 40, 8);
    header->length = get_le(bytes, 48, 8);
    header->new_table_crc = version >= 2 ? static_cast<uint32_t>(get_le(bytes, NEW_TABLE_CRC_AT, 4)) : 0;
    header->mark = mark_of(bytes, version);
    if (header->offset != 0 || header->length > ENEMY_FILE_BYTES ||
        bytes.size() != header_size + header->length + new_table_bytes_of(version))
        return false;
    *data_at = header_size;
    return get_le(bytes, CHECKSUM_AT, 4) == checksum(bytes, version);
}

bool enemy_journal_is_torn_of(const std::string& bytes, const EnemyFileIdentity& identity) {
    if (bytes.size() > JOURNAL_MAX_BYTES) return false;
    const size_t known = std::min(bytes.size(), PREFIX_BYTES);
    for (uint32_t version = OLDEST_VERSION; version <= JOURNAL_VERSION; ++version)
        if (bytes.compare(0, known, prefix_of(version, identity), 0, known) == 0) return true;
    return false;
}

std::string enemy_journal_mark_bytes(EnemyJournalMark mark) {
    switch (mark) {
    case EnemyJournalMark::finished: return {FINISHED_MARK, sizeof FINISHED_MARK};
    case EnemyJournalMark::cut: return {CUT_MARK, sizeof CUT_MARK};
    case EnemyJournalMark::none: break;
    }
    return std::string(4, '\0');
}
