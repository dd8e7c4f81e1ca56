#include "tests/e2e/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "tests/e2e/child_process.h"

namespace {

// Xvfb can be slow to come up on a loaded machine (it compiles its keymap first).
constexpr int START_TIMEOUT_MS = 60'000;
// A screen big enough for an 80x25 terminal at any of the tests' sizes and fonts.
constexpr const char* SCREEN = "1600x1200x24";

}  // namespace

std::unique_ptr<XDisplay> XDisplay::start(std::string* why_not) {
    const std::string xvfb = find_program("Xvfb");
    if (xvfb.empty()) {
        *why_not = "Xvfb is not installed (Debian package xvfb)";
        return nullptr;
    }
    int ready[2];
    if (pipe(ready) != 0) {
        *why_not = "cannot make a pipe";
        return nullptr;
    }
    // -displayfd: Xvfb picks a free display itself and writes its number once it listens.
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    const std::vector<std::string> argv = {
        xvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset"};
    Spawned x = spawn(argv, Environment(), "", "");
    close(ready[1]);
    if (x.pid < 0) {
        close(ready[0]);
        *why_not = "cannot start Xvfb: " + x.error;
        return nullptr;
    }
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&p, 1, START_TIMEOUT_MS) > 0) {
        char buffer[32];
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(ready[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        kill_group(x.pid);
        *why_not = "Xvfb did not start";
        return nullptr;
    }
    number.erase(number.find('\n'));
    return std::unique_ptr<XDisplay>(new XDisplay(x.pid, ":" + number));
}

XDisplay::~XDisplay() { kill_group(pid_); }
