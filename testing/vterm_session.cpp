#include "testing/vterm_session.h"

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int ms_left(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

VtermSession::VtermSession(const PtyOptions& options)
    : process_(options), screen_(options.rows, options.columns, [this](std::string_view answer) { reply(answer); }) {}

VtermSession::VtermSession(const PtyOptions& options, const std::function<int()>& body)
    : process_(options, body),
      screen_(options.rows, options.columns, [this](std::string_view answer) { reply(answer); }) {}

// The emulator's answers to the program's queries; a device attributes answer (CSI ? ... c,
// CSI > ... c) only while the session gives them.
void VtermSession::reply(std::string_view answer) {
    const bool attributes = (answer.starts_with("\x1b[?") || answer.starts_with("\x1b[>")) && answer.ends_with('c');
    if (attributes && !answer_device_attributes_) return;
    process_.send(answer);
}

void VtermSession::take(const std::string& bytes) {
    size_t from = output_.size();
    output_ += bytes;
    answer_queries(from);  // ahead of the emulator's own answers, as kitty sends them
    screen_.feed(bytes);
    track_synchronized_updates(from);
}

// Looks back far enough to catch a query that began in the previous read.
void VtermSession::answer_queries(size_t from) {
    static constexpr std::string_view KITTY_QUERY = "\x1b[?u";
    if (!answer_kitty_) return;
    size_t p = output_.find(KITTY_QUERY, from >= KITTY_QUERY.size() ? from - KITTY_QUERY.size() + 1 : 0);
    for (; p != std::string::npos; p = output_.find(KITTY_QUERY, p + 1)) process_.send("\x1b[?0u");
}

// Follows the markers in the output from `from` on, looking back far enough to catch one that
// began in the previous read (a marker seen twice sets the same state again, in order).
void VtermSession::track_synchronized_updates(size_t from) {
    static constexpr std::string_view MARKER = "\x1b[?2026";  // then h (begin) or l (end)
    size_t p = output_.find(MARKER, from >= MARKER.size() ? from - MARKER.size() : 0);
    for (; p != std::string::npos; p = output_.find(MARKER, p + 1)) {
        if (p + MARKER.size() >= output_.size()) break;  // its last byte is still to come
        char final_byte = output_[p + MARKER.size()];
        if (final_byte == 'h') in_update_ = true;
        if (final_byte == 'l') in_update_ = false;
    }
}

WaitResult VtermSession::wait_until(const std::function<bool()>& done, std::string_view what, int timeout_ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // An update the program never finished (it died) is over when the terminal hangs up.
    while ((in_update_ && !process_.hung_up()) || !done()) {
        int left = ms_left(deadline);
        if (left == 0) {
            auto status = process_.poll_exit();
            return {false, "timed out after " + std::to_string(timeout_ms) + " ms waiting for: " + std::string(what) +
                               "\nthe program: " + (status ? describe(*status) : "still running") + "\n" +
                               screen_.dump()};
        }
        if (process_.hung_up()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 5)));
            continue;
        }
        take(process_.read_some(std::min(left, 50)));
    }
    return {};
}

WaitResult VtermSession::wait_for_text(std::string_view utf8_text, int timeout_ms) {
    std::string what = "\"" + std::string(utf8_text) + "\" on the screen";
    return wait_until([&] { return screen_.contains(utf8_text); }, what, timeout_ms);
}

void VtermSession::pump_for(int ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (int left = ms_left(deadline)) {
        if (process_.hung_up()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(left));
            break;
        }
        take(process_.read_some(left));
    }
}

void VtermSession::resize(int rows, int columns) {
    screen_.resize(rows, columns);
    process_.resize(rows, columns);
}

WaitResult VtermSession::wait_exit(ExitStatus* status, int timeout_ms) {
    std::optional<ExitStatus> ended;
    auto result = wait_until(
        [&] {
            if (!process_.hung_up()) return false;
            ended = process_.poll_exit();
            return ended.has_value();
        },
        "the program to end", timeout_ms);
    if (ended) *status = *ended;
    return result;
}
