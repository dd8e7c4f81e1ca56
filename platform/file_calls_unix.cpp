// The file calls that POSIX systems and the web page's memory file system (emscripten's POSIX
// calls) have alike: opening without waiting, reading and writing at an offset, the facts of a
// file or a name. Each system's file builds its table of the data file layer's calls from these
// and its own locks and folder syncs (file_calls_posix.cpp, file_calls_web.cpp).
#include "platform/file_calls_unix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace unix_file_calls {

int failure() { return errno != 0 ? errno : EIO; }

namespace {

EnemyFileKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return EnemyFileKind::regular;
    if (S_ISDIR(mode)) return EnemyFileKind::folder;
    if (S_ISLNK(mode)) return EnemyFileKind::symlink;
    return EnemyFileKind::other;
}

void fill_facts(const struct stat& st, EnemyFileFacts* facts) {
    facts->device = static_cast<uint64_t>(st.st_dev);
    facts->inode = static_cast<uint64_t>(st.st_ino);
    facts->size = static_cast<int64_t>(st.st_size);
    facts->kind = kind_of(st.st_mode);
    facts->permissions = static_cast<unsigned>(st.st_mode & 0777);
    facts->owner = static_cast<uint32_t>(st.st_uid);
    facts->links = static_cast<uint64_t>(st.st_nlink);
}

std::string parent_of(const std::string& folder) {
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : folder.substr(0, slash);
}

}  // namespace

int file_facts(int handle, EnemyFileFacts* facts) {
    struct stat st {};
    if (fstat(handle, &st) != 0) return failure();
    fill_facts(st, facts);
    return 0;
}

int path_facts(const char* path, EnemyFileFacts* facts) {
    struct stat st {};
    if (stat(path, &st) != 0) return failure();
    fill_facts(st, facts);
    return 0;
}

int link_facts(const char* path, EnemyFileFacts* facts) {
    struct stat st {};
    if (lstat(path, &st) != 0) return failure();
    fill_facts(st, facts);
    return 0;
}

int open_table(const char* path, bool update, int* handle, EnemyFileFacts* facts) {
    *handle = -1;
    *facts = {};
    const int fd = open(path, (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failure();
    const int error = file_facts(fd, facts);
    if (error != 0 || !facts->regular()) {
        close(fd);
        return error;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int e = failure();
        close(fd);
        return e;
    }
    *handle = fd;
    return 0;
}

int read_at(int handle, void* data, size_t size, int64_t offset, size_t* got) {
    *got = 0;
    auto* bytes = static_cast<char*>(data);
    while (*got < size) {
        const ssize_t n =
            pread(handle, bytes + *got, size - *got, static_cast<off_t>(offset) + static_cast<off_t>(*got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failure();
        if (n == 0) break;
        *got += static_cast<size_t>(n);
    }
    return 0;
}

int write_at(int handle, const void* data, size_t size, int64_t offset) {
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        errno = 0;
        const ssize_t n =
            pwrite(handle, bytes + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failure();  // a write that takes nothing would never end
        done += static_cast<size_t>(n);
    }
    return 0;
}

int sync_file(int handle) { return fsync(handle) == 0 ? 0 : failure(); }
int truncate_file(int handle, int64_t size) { return ftruncate(handle, static_cast<off_t>(size)) == 0 ? 0 : failure(); }
// Linux closes the descriptor even when close fails; it is never closed twice.
int close_file(int handle) { return close(handle) == 0 || errno == EINTR ? 0 : failure(); }

int create_new(const char* path, unsigned permissions, int* handle) {
    *handle =
        open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(permissions));
    return *handle >= 0 ? 0 : failure();
}

int open_journal(const char* path, int* handle, EnemyFileFacts* facts) {
    *facts = {};
    *handle = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (*handle < 0) return failure();
    const int error = file_facts(*handle, facts);
    if (error != 0 || !facts->regular()) {  // a journal is a plain file or none
        close(*handle);
        *handle = -1;
    }
    return error;
}

int remove_file(const char* path) { return unlink(path) == 0 ? 0 : failure(); }

int make_folders(const char* folder, int (*sync_folder)(const char*)) {
    struct stat st {};
    if (stat(folder, &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    const std::string parent = parent_of(folder);
    if (parent != folder) {
        const int error = make_folders(parent.c_str(), sync_folder);
        if (error != 0) return error;
    }
    if (mkdir(folder, 0700) != 0 && errno != EEXIST) return failure();
    return sync_folder(parent.c_str());  // the new entry survives a power cut
}

uint32_t effective_user() { return static_cast<uint32_t>(geteuid()); }

}  // namespace unix_file_calls
