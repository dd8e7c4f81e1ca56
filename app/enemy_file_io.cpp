// The stdio calls of the monster table's load and save, behind a table that tests can replace,
// and the open that both share.
#include "app/enemy_file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Plain functions rather than pointers to the library's own, whose addresses are not for
// taking.
FILE* open_file(const char* path, const char* mode) { return std::fopen(path, mode); }
size_t read_file(void* data, size_t size, size_t count, FILE* file) {
    return std::fread(data, size, count, file);
}
size_t write_file(const void* data, size_t size, size_t count, FILE* file) {
    return std::fwrite(data, size, count, file);
}
int flush_file(FILE* file) { return std::fflush(file); }
int sync_file(FILE* file) { return fsync(fileno(file)); }
int close_file(FILE* file) { return std::fclose(file); }

}  // namespace

const EnemyFileIo ENEMY_FILE_STDIO = {open_file,  read_file, write_file,
                                      flush_file, sync_file, close_file};

namespace {

const EnemyFileIo* g_io = &ENEMY_FILE_STDIO;

EnemyFileError open_error(EnemyFileOperation operation, int system_error) {
    return {ENEMY_FILE_OPEN_ERROR, operation, system_error};
}

// Something other than a regular file in the file's place (a FIFO would block the open, a
// device would read forever) is refused before it is opened. A missing file is left to the
// open, which reports it.
bool path_may_be_opened(const char* path) {
    struct stat st {};
    return stat(path, &st) != 0 || S_ISREG(st.st_mode);
}

}  // namespace

void enemy_file_set_io(const EnemyFileIo* io) { g_io = io != nullptr ? io : &ENEMY_FILE_STDIO; }

const EnemyFileIo& enemy_file_io() { return *g_io; }

EnemyFileError enemy_file_failure(int line, EnemyFileOperation operation) {
    return {line, operation, errno != 0 ? errno : EIO};
}

FILE* enemy_file_open_regular(const char* path, const char* mode, EnemyFileError* error) {
    const EnemyFileIo& io = enemy_file_io();
    if (!path_may_be_opened(path)) {
        *error = open_error(EnemyFileOperation::file_type, 0);
        return nullptr;
    }
    errno = 0;
    FILE* file = io.open(path, mode);
    if (file == nullptr) {
        *error = enemy_file_failure(ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::open);
        return nullptr;
    }
    // The name may have been replaced between the check and the open.
    struct stat st {};
    errno = 0;
    const bool known = fstat(fileno(file), &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        *error = known ? open_error(EnemyFileOperation::file_type, 0)
                       : enemy_file_failure(ENEMY_FILE_OPEN_ERROR, EnemyFileOperation::stat);
        io.close(file);
        return nullptr;
    }
    *error = {};
    return file;
}
