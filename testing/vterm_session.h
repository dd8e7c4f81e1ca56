// A program (or a function of the test) run in a pseudo-terminal whose output is read back
// through a terminal emulator: what a person at a real terminal would see, and the terminal's
// answers sent back to it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "testing/pty_process.h"
#include "testing/vterm_screen.h"

// The outcome of a wait: on failure, what was awaited, how the program stands and the screen.
struct WaitResult {
    bool ok = true;
    std::string failure;
    explicit operator bool() const { return ok; }
};

// Bounds for waits that only a failing program reaches; sanitizer builds are slow to start.
inline constexpr int WAIT_MS = 10'000;

class VtermSession {
public:
    explicit VtermSession(const PtyOptions& options);
    // Runs `body` in the child process in place of a program.
    VtermSession(const PtyOptions& options, const std::function<int()>& body);

    // Answers the kitty keyboard protocol's query (CSI ? u) as kitty does, with no flags set;
    // libvterm itself does not know the protocol. Call before the first wait.
    void answer_kitty_keyboard_queries() { answer_kitty_ = true; }
    // Leaves the device attributes query (CSI c) without an answer, as a terminal that does not
    // know it (or a slow link) does; libvterm itself would answer at once.
    void never_answer_device_attributes() { answer_device_attributes_ = false; }

    VtermScreen& screen() { return screen_; }
    const VtermScreen& screen() const { return screen_; }
    PtyProcess& process() { return process_; }

    // Types bytes at the program.
    void send(std::string_view bytes) { process_.send(bytes); }

    // Feeds the program's output to the terminal until `done` holds. Fails, naming `what` and
    // showing the screen, when `timeout_ms` passes first. Like a terminal that knows synchronized
    // output (CSI ?2026h ... CSI ?2026l), it looks at the screen only between such updates, so
    // `done` never sees half a frame.
    WaitResult wait_until(const std::function<bool()>& done, std::string_view what, int timeout_ms = WAIT_MS);
    WaitResult wait_for_text(std::string_view utf8, int timeout_ms = WAIT_MS);
    // Feeds output for a while, whatever comes.
    void pump_for(int ms);

    // Resizes the terminal, then the pty (which signals the program).
    void resize(int rows, int columns);

    // Feeds output until the program has ended and closed the terminal.
    WaitResult wait_exit(ExitStatus* status, int timeout_ms = WAIT_MS);

    // Every byte the program has written so far.
    const std::string& output() const { return output_; }

    std::string dump() const { return screen_.dump(); }

private:
    void reply(std::string_view answer);
    void take(const std::string& bytes);
    void track_synchronized_updates(size_t from);
    void answer_queries(size_t from);

    PtyProcess process_;
    VtermScreen screen_;
    std::string output_;
    bool in_update_ = false;  // between CSI ?2026h and CSI ?2026l
    bool answer_kitty_ = false;
    bool answer_device_attributes_ = true;
};
