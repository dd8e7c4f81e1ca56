#include "tools/table/table_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "tools/printable.h"

namespace {

constexpr const char* OPEN_MESSAGE = "Unable to Open VESK Enemy Data File";
constexpr const char* READ_MESSAGE = "File Read Error, Unable to Load Entire File, File Corrupt";
constexpr const char* WRITE_MESSAGE = "File Write Error, Unable to Save Entire File, File Corrupt";

std::string error_line(int number, const char* message, const std::string& path, const std::string& why) {
    char code[16];
    std::snprintf(code, sizeof code, "ERROR #%04d: ", number);
    return code + std::string(message) + " (" + printable_ascii(path) + "): " + why;
}

TableStatus failed(int number, const char* message, const std::string& path, const std::string& why) {
    return {number, error_line(number, message, path, why)};
}

// Reads up to `size` bytes at `offset`; the count read, or -1 with errno set.
ssize_t read_at(int fd, void* data, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, static_cast<char*>(data) + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Writes all `size` bytes at `offset`; 0, or the errno of the failure.
int write_at(int fd, const void* data, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, static_cast<const char*>(data) + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

bool read_tail(int fd, TableFile* file) {
    if (file->size <= static_cast<uint64_t>(ENEMY_FILE_BYTES)) return true;
    file->tail.resize(static_cast<size_t>(file->size - ENEMY_FILE_BYTES));
    const ssize_t n = read_at(fd, file->tail.data(), file->tail.size(), ENEMY_FILE_BYTES);
    if (n < 0) return false;
    file->tail.resize(static_cast<size_t>(n));  // a file that shrank meanwhile
    return true;
}

// Holds back the signals that end a program from the keyboard or a session, so that the
// write, once begun, runs to its end or to its put-back; they take effect afterwards.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2})
            sigaddset(&held, s);
        sigprocmask(SIG_BLOCK, &held, &old_);
    }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t old_{};
};

// Whether the open file is the one that was loaded and still holds what was read.
bool still_as_loaded(int fd, const TableFile& loaded, std::string* why) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != loaded.device ||
        st.st_ino != loaded.inode) {
        *why = "the file was replaced after it was read; nothing was written";
        return false;
    }
    auto now = std::make_unique<EnemyTable>();
    if (read_at(fd, now->data(), ENEMY_FILE_BYTES, 0) != ENEMY_FILE_BYTES ||
        std::memcmp(now->data(), loaded.table.data(), ENEMY_FILE_BYTES) != 0) {
        *why = "the table was changed after it was read; nothing was written";
        return false;
    }
    return true;
}

// The in-place write. Returns 0, or the errno of the step that failed, with `*restored` saying
// whether the old bytes went back.
int write_in_place(int fd, const TableFile& loaded, const EnemyTable& table, bool* restored) {
    int error = write_at(fd, table.data(), ENEMY_FILE_BYTES, 0);
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (error == 0) return 0;
    // The put-back may fail where the write did (a size limit stops both at the same offset,
    // before which the old bytes went back): what counts is what the file holds afterwards.
    write_at(fd, loaded.table.data(), ENEMY_FILE_BYTES, 0);
    fsync(fd);
    auto now = std::make_unique<EnemyTable>();
    *restored = read_at(fd, now->data(), ENEMY_FILE_BYTES, 0) == ENEMY_FILE_BYTES &&
                std::memcmp(now->data(), loaded.table.data(), ENEMY_FILE_BYTES) == 0;
    return error;
}

}  // namespace

int table_status_exit(const TableStatus& status) {
    switch (status.error) {
    case ENEMY_FILE_OK: return 0;
    case ENEMY_FILE_OPEN_ERROR: return 1;
    case ENEMY_FILE_DATA_ERROR: return 6;
    default: return 2;
    }
}

TableStatus table_file_load(const std::string& path, TableFile* file, bool with_tail) {
    file->path = path;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(ENEMY_FILE_OPEN_ERROR, OPEN_MESSAGE, path, std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string why = st.st_mode == 0 ? std::strerror(errno) : "not a regular file";
        close(fd);
        return failed(ENEMY_FILE_OPEN_ERROR, OPEN_MESSAGE, path, why);
    }
    file->size = static_cast<uint64_t>(st.st_size);
    file->device = st.st_dev;
    file->inode = st.st_ino;
    const ssize_t n = read_at(fd, file->table.data(), ENEMY_FILE_BYTES, 0);
    int error = n < 0 ? errno : 0;
    if (n == ENEMY_FILE_BYTES && with_tail && !read_tail(fd, file)) error = errno != 0 ? errno : EIO;
    close(fd);
    if (error != 0) return failed(ENEMY_FILE_DATA_ERROR, READ_MESSAGE, path, std::strerror(error));
    if (n < ENEMY_FILE_BYTES)
        return failed(ENEMY_FILE_DATA_ERROR, READ_MESSAGE, path,
                      std::to_string(n) + " bytes, a table has " + std::to_string(ENEMY_FILE_BYTES));
    return {};
}

TableStatus table_file_save(const TableFile& loaded, const EnemyTable& table) {
    const int fd = open(loaded.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(ENEMY_FILE_OPEN_ERROR, OPEN_MESSAGE, loaded.path, std::strerror(errno));
    HeldSignals held;
    std::string why;
    if (!still_as_loaded(fd, loaded, &why)) {
        close(fd);
        return {TABLE_FILE_CHANGED, "the table " + printable_ascii(loaded.path) + " is not as it was read: " + why};
    }
    bool restored = false;
    int error = write_in_place(fd, loaded, table, &restored);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return {};
    return failed(ENEMY_FILE_DATA_ERROR, WRITE_MESSAGE, loaded.path,
                  std::string(std::strerror(error)) +
                      (restored ? "; the table was put back as it was" : "; the table may be part written"));
}
