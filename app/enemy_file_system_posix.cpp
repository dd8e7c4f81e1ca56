/*
 * Answers what stdio leaves out by asking the system about the descriptor under a stream. Bytes
 * still in the stream's buffer are unknown to the system, so a caller has to flush before it syncs
 * or truncates.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/enemy_file_system.h"

FILE* enemy_file_system_open(const char* path, const char* mode) { return std::fopen(path, mode); }

FILE* enemy_file_system_create(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) close(fd);
    return file;
}

bool enemy_file_system_may_open(const char* path) {
    struct stat st {};
    // A failed stat counts as true, so that the open itself reports the reason, such as ENOENT.
    return stat(path, &st) != 0 || S_ISREG(st.st_mode);
}

bool enemy_file_system_identify(FILE* file, EnemyFileIdentity* identity) {
    struct stat st {};
    if (fstat(fileno(file), &st) != 0) return false;
    identity->device = static_cast<uint64_t>(st.st_dev);
    identity->file = static_cast<uint64_t>(st.st_ino);
    identity->size = st.st_size;
    identity->regular = S_ISREG(st.st_mode);
    return true;
}

int enemy_file_system_sync(FILE* file) { return fsync(fileno(file)); }

int enemy_file_system_truncate(FILE* file, int64_t size) {
    return ftruncate(fileno(file), static_cast<off_t>(size));
}
