// The stdio calls of the monster table's load and save, behind a table that tests can replace.
#include "app/enemy_file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include "screen/markup.h"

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
}  // namespace

void enemy_file_set_io(const EnemyFileIo* io) { g_io = io != nullptr ? io : &ENEMY_FILE_STDIO; }

const EnemyFileIo& enemy_file_io() { return *g_io; }

bool enemy_file_is_regular(FILE* file) {
    struct stat st {};
    return fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
}

bool enemy_file_path_may_be_opened() {
    // Something other than a regular file in the file's place (a FIFO would block the open,
    // a device would read forever) is refused before it is opened. A missing file is left to
    // the open, which reports it.
    struct stat st {};
    return stat(ENEMY_FILE_NAME, &st) != 0 || S_ISREG(st.st_mode);
}

void enemy_file_report_open_error() {
    markup_error_line(&g_screen, ENEMY_FILE_OPEN_MESSAGE, ENEMY_FILE_OPEN_ERROR);
}
