// The data file layer: the monster table VENEMY.DAT, its records' fields, its load and its
// save. It reports what went wrong as a value and never prints (the editor shows the error
// lines), so tools use it without the screen.
//
// The file: 131 records of 239 bytes from offset 0, numbers little-endian.
//
//   offset  width  field
//   0       1+60   name (length byte, characters)
//   61      4      strength
//   65      4      gold
//   69      1+60   weapon
//   130     4      experience
//   134     4      hit_points
//   138     1+100  death_saying
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

inline constexpr int ENEMY_RECORD_COUNT = 131;
inline constexpr int ENEMY_RECORD_SIZE = 239;
inline constexpr int ENEMY_FILE_BYTES = ENEMY_RECORD_COUNT * ENEMY_RECORD_SIZE;  // 31,309
inline constexpr int LEVEL_COUNT = 12;
inline constexpr int MONSTERS_PER_LEVEL = 11;
inline constexpr int NAME_TEXT_LIMIT = 51;
inline constexpr int WEAPON_TEXT_LIMIT = 51;
inline constexpr int SAYING_TEXT_LIMIT = 85;
inline constexpr const char* ENEMY_FILE_NAME = "VENEMY.DAT";

// The error line a failed load or save calls for: open (10) or incomplete data (15).
inline constexpr int ENEMY_FILE_OK = 0;
inline constexpr int ENEMY_FILE_OPEN_ERROR = 10;  // cannot be opened (missing, no access, not a file)
inline constexpr int ENEMY_FILE_DATA_ERROR = 15;  // not all 131 records read or written

// The call of a load or a save that failed.
enum class EnemyFileOperation : uint8_t {
    none,       // nothing failed
    open,       // fopen
    file_type,  // the name stands for something other than a regular file
    stat,       // fstat of the open file
    seek,
    read,
    write,
    flush,
    sync,  // fsync
    close,
};

// What went wrong in a load or a save. The data file layer prints nothing: its caller shows
// the error line and may name the system's reason.
struct EnemyFileError {
    int line = ENEMY_FILE_OK;  // ENEMY_FILE_OK, ENEMY_FILE_OPEN_ERROR or ENEMY_FILE_DATA_ERROR
    EnemyFileOperation operation = EnemyFileOperation::none;
    // The errno of the failed call; 0 when the system reported nothing (a file shorter than the
    // table, a name that is not a regular file).
    int system_error = 0;

    bool failed() const { return line != ENEMY_FILE_OK; }
    bool operator==(const EnemyFileError&) const = default;
};

enum class EnemyTextField { name, weapon, death_saying };
enum class EnemyNumberField { strength, gold, experience, hit_points };

// The record is its file image, byte for byte.
struct EnemyRecord {
    std::array<uint8_t, ENEMY_RECORD_SIZE> bytes{};
};
static_assert(sizeof(EnemyRecord) == ENEMY_RECORD_SIZE);

using EnemyTable = std::array<EnemyRecord, ENEMY_RECORD_COUNT>;
static_assert(sizeof(EnemyTable) == ENEMY_FILE_BYTES);

// Field layout.
struct EnemyTextLayout {
    int offset;    // of the length byte
    int capacity;  // of the character area
    int limit;     // characters shown and edited
};
constexpr EnemyTextLayout enemy_text_layout(EnemyTextField field) {
    switch (field) {
    case EnemyTextField::name: return {0, 60, NAME_TEXT_LIMIT};
    case EnemyTextField::weapon: return {69, 60, WEAPON_TEXT_LIMIT};
    case EnemyTextField::death_saying: return {138, 100, SAYING_TEXT_LIMIT};
    }
    return {0, 60, NAME_TEXT_LIMIT};
}
constexpr int enemy_number_offset(EnemyNumberField field) {
    switch (field) {
    case EnemyNumberField::strength: return 61;
    case EnemyNumberField::gold: return 65;
    case EnemyNumberField::experience: return 130;
    case EnemyNumberField::hit_points: return 134;
    }
    return 61;
}

constexpr int enemy_file_record_index(int level, int monster) {
    return level * MONSTERS_PER_LEVEL + monster;
}

uint8_t enemy_text_length(const EnemyRecord& record, EnemyTextField field);
// The text as the screen and the fields use it: its first min(length, limit) characters,
// NUL-terminated, copied into `out` (room for limit + 1 bytes). Never reads past the field's
// character area, whatever its length byte says.
void enemy_text_copy(const EnemyRecord& record, EnemyTextField field, char* out);
int32_t enemy_number(const EnemyRecord& record, EnemyNumberField field);

// Opens the table at `path` (VENEMY.DAT in the current directory unless told) for reading into
// *file. On failure (missing, unreadable, not a regular file) *file is null and the error is
// line 10.
EnemyFileError enemy_file_open(FILE** file, const char* path = ENEMY_FILE_NAME);
// Reads the 131 records in one request and closes the file. Line 15 when fewer arrived; the
// bytes after the table, if any, are never read. Pre: `file` came from enemy_file_open.
EnemyFileError enemy_file_read_table(FILE* file, EnemyTable* table);
// A NUL right after every text no longer than its limit; longer texts are left as they are,
// so that the save writes every byte their length covers unaltered.
void enemy_file_terminate_texts(EnemyTable* table);
// Copies the string (at most `limit` characters of it) into the area with its NUL and sets the
// length byte; the area's bytes after the NUL keep what they held.
void enemy_file_store_text(EnemyRecord* record, EnemyTextField field, const char* text);
void enemy_file_store_number(EnemyRecord* record, EnemyNumberField field, int32_t value);

// Writes the table over the first 31,309 bytes of the file at `path`, in place ("r+b": the file is never
// created or truncated, its tail beyond the table is untouched). Succeeds only when all 131
// records were written and flushed, synced and closed without error. A failed write puts the
// file's old bytes back where the system allows. Line 10 when the file cannot be opened for
// update, line 15 when the table did not reach it whole.
EnemyFileError enemy_file_save(const EnemyTable* table, const char* path = ENEMY_FILE_NAME);

// The stdio calls of the load and the save, so that tests can interpose failing ones.
struct EnemyFileIo {
    FILE* (*open)(const char* path, const char* mode);
    size_t (*read)(void* data, size_t size, size_t count, FILE* file);
    size_t (*write)(const void* data, size_t size, size_t count, FILE* file);
    int (*flush)(FILE* file);
    int (*sync)(FILE* file);  // fsync of the file's descriptor
    int (*close)(FILE* file);
};
// The real calls.
extern const EnemyFileIo ENEMY_FILE_STDIO;
// Uses `io` from now on; null goes back to the real calls.
void enemy_file_set_io(const EnemyFileIo* io);
