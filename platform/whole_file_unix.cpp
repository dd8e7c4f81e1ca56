// Whole files on POSIX systems and in the web page's memory file system (emscripten's POSIX calls).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/whole_file.h"

namespace {

int failure() { return errno != 0 ? errno : EIO; }

// Reads the descriptor to its end, or past `limit`.
int read_all(int fd, size_t limit, std::string* text) {
    text->clear();
    char buffer[65536];
    int error = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = failure();
        if (n <= 0) break;
        text->append(buffer, static_cast<size_t>(n));
        if (text->size() > limit) {  // never read to the end of /dev/zero
            error = EFBIG;
            break;
        }
    }
    return error;
}

}  // namespace

int platform_read_whole_file(const std::string& path, size_t limit, std::string* text) {
    // A named pipe is read as the shell's < reads one: its open waits for the writer, and the
    // reads for its end. Anything else is opened without waiting, so that a device whose open
    // would block cannot hang the program.
    struct stat named {};
    const bool fifo = stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode);
    int fd = -1;
    do fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | (fifo ? 0 : O_NONBLOCK));
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return failure();
    const int flags = fcntl(fd, F_GETFL);
    int error = flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? failure() : 0;
    if (error == 0) error = read_all(fd, limit, text);
    close(fd);
    return error;
}

int platform_read_standard_input(size_t limit, std::string* text) { return read_all(STDIN_FILENO, limit, text); }

bool platform_is_standard_input(const std::string& path) {
    struct stat input {
    }, named{};
    return fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode) && stat(path.c_str(), &named) == 0 &&
           named.st_dev == input.st_dev && named.st_ino == input.st_ino;
}

int platform_write_whole_file(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return failure();
    int error = 0;
    for (size_t done = 0; done < text.size() && error == 0;) {
        errno = 0;
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            error = failure();  // a write that takes nothing would never end
        else
            done += static_cast<size_t>(n);
    }
    if (close(fd) != 0 && error == 0 && errno != EINTR) error = failure();
    return error;
}
