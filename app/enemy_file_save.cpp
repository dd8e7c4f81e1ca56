// The save: the table written in place over VENEMY.DAT's first 31,309 bytes.
//
// The file is opened "r+b", so it is never created or truncated and keeps its identity, owner,
// permissions, links and the bytes after the table. A save counts only when all 131 records
// were written and the data reached the file: the write's count, the flush, the fsync and the
// close are each checked, since a failed large write can leave the later ones succeeding.
//
// A half-overwritten table is corrupt data, so the bytes about to be overwritten are read
// first through the same handle, and a failed write puts them back (as far as the file takes
// them) before the save reports its failure. The failure reported is the first call that
// failed, with the errno it left; what the putting back meets is not reported.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "app/enemy_file.h"
#include "app/enemy_file_io.h"

namespace {

// What the file was before the save touched it.
struct OldFile {
    std::array<uint8_t, ENEMY_FILE_BYTES> bytes{};  // its first bytes, up to the table's size
    size_t count = 0;                               // how many of them it had
    off_t size = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

// Line 15 for the call that just failed. Pre: errno was cleared before the call.
EnemyFileError failed(EnemyFileOperation operation) {
    return enemy_file_failure(ENEMY_FILE_DATA_ERROR, operation);
}

// Opens the file for update, as the regular file it must be; null (and line 10 in *error)
// when it cannot be.
FILE* open_for_update(const char* path, EnemyFileError* error) {
    FILE* file = enemy_file_open_regular(path, "r+b", error);
    if (file == nullptr) return nullptr;
    // No stdio buffer: the table goes to the system in one request, its failure shows in the
    // write's own count, and no buffered remainder can reach the file after the old bytes
    // have been put back.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

EnemyFileError identify(FILE* file, OldFile* old) {
    struct stat st {};
    errno = 0;
    if (fstat(fileno(file), &st) != 0) return failed(EnemyFileOperation::stat);
    old->size = st.st_size;
    old->device = st.st_dev;
    old->inode = st.st_ino;
    return {};
}

bool same_file(FILE* file, const OldFile& old) {
    struct stat st {};
    return fstat(fileno(file), &st) == 0 && st.st_dev == old.device && st.st_ino == old.inode;
}

// Reads what the table is about to replace. Fails on a read error: nothing has been written
// then, and the save gives up with the file as it was.
EnemyFileError read_old_bytes(FILE* file, OldFile* old) {
    errno = 0;
    if (std::fseek(file, 0, SEEK_SET) != 0) return failed(EnemyFileOperation::seek);
    errno = 0;
    old->count = enemy_file_io().read(old->bytes.data(), 1, old->bytes.size(), file);
    if (std::ferror(file) != 0) return failed(EnemyFileOperation::read);
    return {};
}

EnemyFileError write_table(FILE* file, const EnemyTable* table) {
    const EnemyFileIo& io = enemy_file_io();
    // The seek also turns the update stream from reading to writing.
    errno = 0;
    if (std::fseek(file, 0, SEEK_SET) != 0) return failed(EnemyFileOperation::seek);
    errno = 0;
    const size_t records = io.write(table->data(), ENEMY_RECORD_SIZE, ENEMY_RECORD_COUNT, file);
    if (records != static_cast<size_t>(ENEMY_RECORD_COUNT))
        return failed(EnemyFileOperation::write);
    errno = 0;
    if (io.flush(file) != 0) return failed(EnemyFileOperation::flush);
    errno = 0;
    if (io.sync(file) != 0) return failed(EnemyFileOperation::sync);
    return {};
}

// A file shorter than the table grew by what the failed write left after its old end; that
// part is cut off again. Nothing the file held before, and nothing after the table, is cut.
void restore_size(FILE* file, const OldFile& old) {
    struct stat st {};
    if (old.size >= ENEMY_FILE_BYTES || fstat(fileno(file), &st) != 0) return;
    if (st.st_size > old.size && st.st_size <= ENEMY_FILE_BYTES) {
        if (ftruncate(fileno(file), old.size) != 0) return;  // the save is reported failed anyway
    }
}

// Best effort after a failure: every step is tried, and the save is reported failed whatever
// they return.
void put_back(FILE* file, const OldFile& old) {
    const EnemyFileIo& io = enemy_file_io();
    std::clearerr(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return;
    io.write(old.bytes.data(), 1, old.count, file);
    io.flush(file);
    restore_size(file, old);
    io.sync(file);
}

// A close that failed may have lost data that a successful fsync had already passed on, or
// not; the file is opened once more, if it is still the same file, to put the old bytes back.
void put_back_after_close(const char* path, const OldFile& old) {
    EnemyFileError ignored;
    FILE* file = open_for_update(path, &ignored);
    if (file == nullptr) return;
    if (same_file(file, old)) put_back(file, old);
    enemy_file_io().close(file);
}

// Writes the table over the open file; fails when it did not reach the file whole (the file
// then holds its old bytes wherever the system allowed putting them back). Closes the file.
EnemyFileError write_over(const char* path, FILE* file, const EnemyTable* table) {
    auto old = std::make_unique<OldFile>();
    EnemyFileError error = identify(file, old.get());
    if (!error.failed()) error = read_old_bytes(file, old.get());
    if (!error.failed()) {
        error = write_table(file, table);
        if (error.failed()) put_back(file, *old);
    }
    errno = 0;
    const bool closed = enemy_file_io().close(file) == 0;
    if (closed || error.failed()) return error;
    // The table was written whole, but the close failed.
    const EnemyFileError close_error = failed(EnemyFileOperation::close);
    put_back_after_close(path, *old);
    return close_error;
}

}  // namespace

EnemyFileError enemy_file_save(const EnemyTable* table, const char* path) {
    EnemyFileError error;
    FILE* file = open_for_update(path, &error);
    if (file == nullptr) return error;
    return write_over(path, file, table);
}
