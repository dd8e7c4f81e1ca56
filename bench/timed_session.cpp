/*
 * Runs a program in a pty and funnels its output through read_chunk, which stamps each chunk,
 * appends it to the log, then feeds the emulator and the frame scanner. The other reading methods
 * loop over it until a condition, silence, a deadline or hang-up. Nothing is read between calls.
 */
#include "bench/timed_session.h"

#include <time.h>

#include <algorithm>
#include <thread>

int64_t monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

namespace {

int ms_until(int64_t deadline_ns) {
    const int64_t left = deadline_ns - monotonic_ns();
    // Rounds up, so 1 ns left gives 1 ms and 0 means the deadline has passed.
    return left > 0 ? static_cast<int>((left + 999'999) / 1'000'000) : 0;
}

int64_t deadline_after(int ms) { return monotonic_ns() + static_cast<int64_t>(ms) * 1'000'000; }

}  // namespace

// process_ is built before screen_, whose callback sends the emulator's answers back through it.
TimedSession::TimedSession(const PtyOptions& options)
    : started_ns_(monotonic_ns()),
      process_(options),
      screen_(options.rows, options.columns, [this](std::string_view answer) { process_.send(answer); }) {}

int64_t TimedSession::send(std::string_view bytes) {
    const int64_t at = monotonic_ns();
    process_.send(bytes);
    return at;
}

bool TimedSession::read_chunk(int timeout_ms) {
    if (process_.hung_up()) return false;
    std::string bytes = process_.read_some(timeout_ms);
    if (bytes.empty()) return false;
    // Stamped before parsing, so the emulator's own work is not counted.
    last_chunk_ns_ = monotonic_ns();
    output_ += bytes;
    screen_.feed(bytes);
    scanner_.scan(output_, last_chunk_ns_);
    return true;
}

std::optional<int64_t> TimedSession::read_until(const std::function<bool()>& done, int timeout_ms) {
    const int64_t deadline = deadline_after(timeout_ms);
    while (!done()) {
        const int left = ms_until(deadline);
        if (left == 0 || process_.hung_up()) return std::nullopt;
        read_chunk(left);
    }
    return last_chunk_ns_;
}

bool TimedSession::read_until_quiet(int quiet_ms, int timeout_ms) {
    const int64_t deadline = deadline_after(timeout_ms);
    while (true) {
        if (process_.hung_up()) return true;
        const int left = ms_until(deadline);
        if (left == 0) return false;
        const int wait = std::min(quiet_ms, left);
        // Silence counts only over a full quiet_ms: with 50 wanted and 20 left, an empty read
        // proves nothing.
        if (!read_chunk(wait) && wait == quiet_ms) return true;
    }
}

void TimedSession::read_for(int ms) {
    const int64_t deadline = deadline_after(ms);
    while (const int left = ms_until(deadline)) {
        if (process_.hung_up()) {
            // After a hang-up reads return at once; sleeping keeps the full duration without
            // spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(left));
            return;
        }
        read_chunk(left);
    }
}

std::optional<ExitStatus> TimedSession::wait_exit(int timeout_ms) {
    const int64_t deadline = deadline_after(timeout_ms);
    while (ms_until(deadline) > 0) {
        if (!process_.hung_up()) {
            read_chunk(ms_until(deadline));
            continue;
        }
        if (auto status = process_.poll_exit()) return status;
        // The hang-up can precede the exit status, so it is polled again.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}
