// The console demo in a pseudo-terminal, read in the coordinates of its 80x25 screen wherever
// the terminal places it, with the demo's protocol: its steps and its key log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "testing/pc_screen_view.h"
#include "testing/vterm_session.h"

struct DemoOptions {
    std::string term = "xterm-256color";
    std::string colorterm = "truecolor";
    int rows = 25, columns = 80;
};

class DemoSession {
public:
    explicit DemoSession(const DemoOptions& options = {});

    VtermSession& session() { return session_; }
    void send(std::string_view bytes) { session_.send(bytes); }

    // Where the 80x25 screen stands on the terminal: centred, at 0 when the terminal is as big.
    int top() const { return view_.top(); }
    int left() const { return view_.left(); }
    CellView cell(int row, int column) const { return view_.cell(row, column); }
    std::string text(int row, int column, int count) const { return view_.text(row, column, count); }
    CursorView cursor() const { return view_.cursor(); }  // relative to the 80x25 screen

    // Waits until the status row names the step.
    WaitResult wait_step(const char* step);
    // Goes through the steps before `step` with a key each, and waits until it is shown.
    WaitResult reach(const char* step);

    // The keys echoed so far, and the last `n` of them (at most the log's length).
    int key_count() const;
    std::vector<uint16_t> last_keys(int n) const;
    // Types `bytes` and waits until `expected` more keys have been echoed; the new keys.
    WaitResult type(std::string_view bytes, size_t expected, std::vector<uint16_t>* keys);

    // Ends the demo with its end key and waits for it to exit.
    WaitResult end(ExitStatus* status);

private:
    VtermSession session_;
    PcScreenView view_{session_.screen()};
};

std::string hex_keys(const std::vector<uint16_t>& keys);
