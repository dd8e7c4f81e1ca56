/*
 * Passes each request to its POSIX call and leaves errno as that call set it, so a caller can
 * report the reason right after a -1 or false. A descriptor and a path are identified through the
 * same conversion, so the two results can be compared to learn whether a name still leads to the
 * open file.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/table/table_file_system.h"

namespace {

void take(const struct stat& st, TableFileIdentity* identity) {
    identity->device = static_cast<uint64_t>(st.st_dev);
    identity->inode = static_cast<uint64_t>(st.st_ino);
    identity->size = static_cast<uint64_t>(st.st_size);
    identity->regular = S_ISREG(st.st_mode);
}

}  // namespace

int table_open(const std::string& path, bool for_writing) {
    // With O_NONBLOCK a FIFO that has no writer opens for reading at once instead of waiting;
    // O_CLOEXEC keeps the descriptor out of programs started by exec.
    return open(path.c_str(), (for_writing ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
}

int table_close(int fd) { return close(fd); }

bool table_identify(int fd, TableFileIdentity* identity) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    take(st, identity);
    return true;
}

bool table_identify_path(const std::string& path, TableFileIdentity* identity) {
    struct stat st {};
    // Follows symbolic links, so a link and its target have the same identity.
    if (stat(path.c_str(), &st) != 0) return false;
    take(st, identity);
    return true;
}

long long table_read_at(int fd, void* data, size_t size, uint64_t offset) {
    return pread(fd, data, size, static_cast<off_t>(offset));
}

long long table_write_at(int fd, const void* data, size_t size, uint64_t offset) {
    return pwrite(fd, data, size, static_cast<off_t>(offset));
}

int table_sync(int fd) { return fsync(fd); }

struct HeldSignals::Saved {
    sigset_t mask{};
};

HeldSignals::HeldSignals() : saved_(std::make_unique<Saved>()) {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2}) sigaddset(&held, s);
    // A signal that arrives meanwhile stays pending until the destructor sets the saved mask
    // again; one that was blocked before stays blocked.
    sigprocmask(SIG_BLOCK, &held, &saved_->mask);
}

HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &saved_->mask, nullptr); }
