// A program in a pseudo-terminal whose output is timed as it arrives: every chunk read from the
// pty gets the moment it came, is fed to a real terminal emulator (libvterm, which also answers
// the program's queries) and is searched for the synchronized-output markers that bound frames.
// Unlike the end-to-end session, the caller decides when output is read, so it can also stop
// reading, like a terminal that falls behind.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bench/sync_scanner.h"
#include "testing/pty_process.h"
#include "testing/vterm_screen.h"

// Nanoseconds on the monotonic clock.
int64_t monotonic_ns();
inline double ns_to_ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

class TimedSession {
public:
    // Starts the program; started_ns() is taken just before the fork.
    explicit TimedSession(const PtyOptions& options);

    int64_t started_ns() const { return started_ns_; }
    pid_t pid() const { return process_.pid(); }
    PtyProcess& process() { return process_; }
    VtermScreen& screen() { return screen_; }
    const VtermScreen& screen() const { return screen_; }
    const std::string& output() const { return output_; }
    const SyncScanner& frames() const { return scanner_; }
    // True when no synchronized update is half-way through arriving.
    bool frame_complete() const { return !scanner_.open(); }
    bool hung_up() const { return process_.hung_up(); }

    // Types bytes at the program; the moment just before they were written.
    int64_t send(std::string_view bytes);

    // Reads one chunk, waiting at most timeout_ms for it. False when nothing came.
    bool read_chunk(int timeout_ms);
    // Reads until `done` holds; the arrival time of the chunk after which it first held (the
    // last chunk's if it held already). Nothing when the deadline passes or the program hangs up.
    std::optional<int64_t> read_until(const std::function<bool()>& done, int timeout_ms);
    // Reads until no byte has come for quiet_ms. False when that did not happen in timeout_ms.
    bool read_until_quiet(int quiet_ms, int timeout_ms);
    // Reads whatever comes for `ms`.
    void read_for(int ms);
    // Reads until the program has closed the terminal and ended; its status then.
    std::optional<ExitStatus> wait_exit(int timeout_ms);

private:
    int64_t started_ns_;
    PtyProcess process_;
    VtermScreen screen_;
    std::string output_;
    SyncScanner scanner_;
    int64_t last_chunk_ns_ = 0;
};
