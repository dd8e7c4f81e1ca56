#include "terminal/tty_descriptors_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool same_terminal(int a, int b) {
    struct stat sa, sb;
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) &&
           sa.st_rdev == sb.st_rdev;
}

int open_terminal(const char* path) { return open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }

// The terminal by its name, when that is the one standard output writes to; -1 otherwise.
int open_by_name() {
    char name[256];
    if (ttyname_r(STDOUT_FILENO, name, sizeof name) != 0) return -1;
    const int fd = open_terminal(name);
    if (fd >= 0 && !same_terminal(fd, STDOUT_FILENO)) {
        close(fd);
        return -1;
    }
    return fd;
}

// /dev/tty is the controlling terminal whoever owns it; it is standard output's terminal when
// that terminal's session is this process's (a descriptor of /dev/tty tells nothing itself).
int open_as_controlling_terminal() {
    const pid_t session = getsid(0);
    if (session < 0 || tcgetsid(STDOUT_FILENO) != session) return -1;
    return open_terminal("/dev/tty");
}

}  // namespace

TtyDescriptors tty_find_descriptors() {
    int fd = open_by_name();
    if (fd < 0) fd = open_as_controlling_terminal();
    if (fd >= 0) return {fd, fd, false};
    if (!same_terminal(STDIN_FILENO, STDOUT_FILENO)) return {};
    return {STDIN_FILENO, STDOUT_FILENO, true};
}
