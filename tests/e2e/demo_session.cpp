/*
 * Runs the console demo on a pseudo-terminal and learns its state from the screen alone. The
 * status row names the current step, the count row says how many keys were echoed, and the log
 * rows hold the latest of them. Typing compares the count before and after, so the demo must have
 * reached its ready step first.
 */
#include "tests/e2e/demo_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "tests/e2e/console_demo_layout.h"

namespace {

PtyOptions demo_pty(const DemoOptions& o) {
    PtyOptions p;
    p.program = VESK_CONSOLE_DEMO;
    p.rows = o.rows;
    p.columns = o.columns;
    p.term = o.term;
    p.colorterm = o.colorterm;
    return p;
}

// Must follow the demo's own order. STEP_FADE is left out because it takes no key.
constexpr const char* STEPS[] = {demo::STEP_UNDERLINE, demo::STEP_BLOCK, demo::STEP_HIDDEN, demo::STEP_READY};

}  // namespace

std::string hex_keys(const std::vector<uint16_t>& keys) {
    std::string s;
    for (uint16_t k : keys) {
        char text[8];
        std::snprintf(text, sizeof text, "%04X ", k);
        s += text;
    }
    return s.empty() ? "(none)" : s;
}

DemoSession::DemoSession(const DemoOptions& options) : session_(demo_pty(options)) {}

WaitResult DemoSession::wait_step(const char* step) {
    std::string want = step;
    return session_.wait_until(
        [&] {
            std::string row = text(demo::STATUS_ROW, 0, 40);
            // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
            // erased.
            row.erase(row.find_last_not_of(' ') + 1);
            return row == want;
        },
        "the step " + want);
}

WaitResult DemoSession::reach(const char* step) {
    for (const char* s : STEPS) {
        // The step must be showing before its key is sent, or the key could go to an earlier step.
        if (WaitResult r = wait_step(s); !r) return r;
        if (std::string_view(s) == step) return {};
        send("x");
    }
    return {false, std::string("no step ") + step};
}

int DemoSession::key_count() const {
    std::string row = text(demo::COUNT_ROW, 0, 10);
    if (row.rfind("KEYS ", 0) != 0) return -1;
    return std::atoi(row.c_str() + 5);
}

std::vector<uint16_t> DemoSession::last_keys(int n) const {
    std::vector<uint16_t> keys;
    n = std::min(n, demo::LOG_ROWS);
    // The newest key is on the last row: n = 2 reads log rows 10 and 11. A row without a key gives
    // 0xFFFF, and a negative n gives an empty list.
    for (int i = demo::LOG_ROWS - n; i < demo::LOG_ROWS; ++i) {
        std::string row = text(demo::LOG_TOP + i, 0, 8);
        keys.push_back(row.rfind("KEY ", 0) == 0 ? static_cast<uint16_t>(std::strtoul(row.c_str() + 4, nullptr, 16))
                                                 : 0xFFFF);
    }
    return keys;
}

WaitResult DemoSession::type(std::string_view bytes, size_t expected, std::vector<uint16_t>* keys) {
    int before = key_count();
    if (before < 0) return {false, "no key log on the screen\n" + session_.dump()};
    send(bytes);
    // With 12 keys echoed and 1 expected, this waits for 13. The caller gets every key since then,
    // surplus ones included, even after a timeout.
    int want = before + static_cast<int>(expected);
    WaitResult r =
        session_.wait_until([&] { return key_count() >= want; }, std::to_string(expected) + " more keys echoed");
    *keys = last_keys(key_count() - before);
    return r;
}

WaitResult DemoSession::end(ExitStatus* status) {
    send(std::string(1, static_cast<char>(demo::END_KEY)));
    return session_.wait_exit(status);
}
