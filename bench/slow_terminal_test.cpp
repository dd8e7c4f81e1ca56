// The editor behind a terminal that stops reading for a while, as a slow link or a busy terminal
// does. The program must not wait for it: intermediate frames are dropped, the fade keeps its
// pace, and once the terminal reads again it gets the true state, exactly as a terminal that
// kept up shows it. Time bounds here are loose failure bounds, not speed goals.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "bench/editor_run.h"

namespace {

constexpr int WAIT_MS = 10'000;  // only a failing program waits this long
constexpr int PAUSE_MS = 1000;   // the terminal does not read for this long
constexpr int BOUND_MS = 3000;

PtyOptions editor(const SampleFolder& folder, std::vector<std::string> arguments) {
    return editor_options(VESK_EDIT, folder, TRUE_COLOUR_TERMINAL, std::move(arguments));
}

void stop_reading(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Cell by cell, glyph and colours and the cursor: empty when the two screens agree.
std::string differences(const VtermScreen& got, const VtermScreen& want) {
    std::string out;
    int shown = 0;
    for (int row = 0; row < want.rows(); ++row) {
        for (int column = 0; column < want.columns(); ++column) {
            const CellView a = got.cell(row, column), b = want.cell(row, column);
            if (a.glyph == b.glyph && a.fg == b.fg && a.bg == b.bg && a.blink == b.blink) continue;
            if (shown++ < 5) {
                out += "row " + std::to_string(row) + " column " + std::to_string(column) + ": '" + a.glyph + "' " +
                       to_hex(a.fg) + " on " + to_hex(a.bg) + ", want '" + b.glyph + "' " + to_hex(b.fg) + " on " +
                       to_hex(b.bg) + "\n";
            }
        }
    }
    const CursorView a = got.cursor(), b = want.cursor();
    if (a.row != b.row || a.column != b.column || a.visible != b.visible) {
        out += "cursor at " + std::to_string(a.row) + "," + std::to_string(a.column) + (a.visible ? "" : " hidden") +
               ", want " + std::to_string(b.row) + "," + std::to_string(b.column) + (b.visible ? "" : " hidden") + "\n";
    }
    return out.empty() ? out : out + "got:\n" + got.dump() + "want:\n" + want.dump();
}

// A terminal that keeps up, given the same keys at once: the true picture of `record`.
void run_reference(TimedSession& s, const std::string& keys, int record) {
    ASSERT_TRUE(s.read_until([&] { return main_screen_complete(s, 1); }, WAIT_MS)) << s.screen().dump();
    s.send(keys);
    ASSERT_TRUE(s.read_until([&] { return main_screen_complete(s, record); }, WAIT_MS)) << s.screen().dump();
    s.read_until_quiet(100, WAIT_MS);
}

// With the effects on: the start-up fade over the blank screen is skipped, so the first main
// screen is due at once; a terminal that does not read meanwhile gets it whole once it reads.
TEST(SlowTerminal, StartUpWithEffectsComesInTimeAndEndsOnTheTrueScreen) {
    // Each editor on a table of its own: a second one on the same table would first say that
    // it is in use.
    SampleFolder folder(VESK_MAKE_SAMPLE), reference_folder(VESK_MAKE_SAMPLE);
    TimedSession reference(editor(reference_folder, {}));
    run_reference(reference, "", 1);

    TimedSession slow(editor(folder, {}));
    ASSERT_TRUE(slow.read_until([&] { return !slow.frames().blocks().empty(); }, WAIT_MS)) << "no first frame\n"
                                                                                           << slow.screen().dump();
    stop_reading(PAUSE_MS);
    auto shown = slow.read_until([&] { return main_screen_complete(slow, 1); }, WAIT_MS);
    ASSERT_TRUE(shown) << slow.screen().dump();
    EXPECT_LE(ns_to_ms(*shown - slow.started_ns()), BOUND_MS);
    slow.read_until_quiet(100, WAIT_MS);
    EXPECT_EQ(differences(slow.screen(), reference.screen()), "");
}

TEST(SlowTerminal, KeysTypedWhileTheTerminalLagsEndOnTheNewestScreen) {
    // Each level change rewrites most of the screen; a second's worth of them is more than the
    // pty holds while nobody reads, so frames have to be dropped on the way.
    constexpr int UPS = 121, RIGHTS = 3;
    std::string keys;
    for (int i = 0; i < UPS; ++i) keys += KEY_UP;
    for (int i = 0; i < RIGHTS; ++i) keys += KEY_RIGHT;
    const int record = record_after(UPS, RIGHTS);

    SampleFolder folder(VESK_MAKE_SAMPLE), reference_folder(VESK_MAKE_SAMPLE);
    TimedSession reference(editor(reference_folder, {"-N"}));
    run_reference(reference, keys, record);

    TimedSession slow(editor(folder, {"-N"}));
    ASSERT_TRUE(slow.read_until([&] { return main_screen_complete(slow, 1); }, WAIT_MS)) << slow.screen().dump();
    slow.read_until_quiet(100, WAIT_MS);
    slow.send(keys);
    stop_reading(PAUSE_MS);
    ASSERT_TRUE(slow.read_until([&] { return main_screen_complete(slow, record); }, BOUND_MS)) << slow.screen().dump();
    slow.read_until_quiet(100, WAIT_MS);
    EXPECT_EQ(differences(slow.screen(), reference.screen()), "");
}

// Where the program leaves the alternate screen in its output after `from`, or npos.
size_t alternate_screen_left(const std::string& output, size_t from) {
    for (const char* leave : {"\x1b[?1049l", "\x1b[?1047l", "\x1b[?47l"}) {
        if (size_t at = output.find(leave, from); at != std::string::npos) return at;
    }
    return std::string::npos;
}

TEST(SlowTerminal, ClosingFadeGoesOnWhileTheTerminalIsNotReading) {
    // 62 fade frames of the whole main screen in 24-bit colour are far more than the pty holds.
    // The terminal stops reading for longer than the fade: a program that kept its frames
    // queued would still need most of the fade's 0.9 s after the terminal reads again.
    constexpr int LONG_PAUSE_MS = 1500, AFTER_PAUSE_MS = 500;
    SampleFolder folder(VESK_MAKE_SAMPLE);
    TimedSession slow(editor(folder, {}));
    ASSERT_TRUE(slow.read_until([&] { return main_screen_complete(slow, 1); }, WAIT_MS)) << slow.screen().dump();
    slow.read_until_quiet(100, WAIT_MS);
    const size_t esc_at = slow.output().size();
    slow.send(KEY_ESC);
    stop_reading(LONG_PAUSE_MS);
    const int64_t resumed = monotonic_ns();
    auto status = slow.wait_exit(WAIT_MS);
    ASSERT_TRUE(status) << slow.screen().dump();
    EXPECT_LE(ns_to_ms(monotonic_ns() - resumed), AFTER_PAUSE_MS);
    EXPECT_TRUE(status->exited && status->code == 1) << describe(*status);

    // The last picture on the alternate screen, before the program gave the terminal back, is
    // the true final state: the cleared screen, not a frame from the middle of the fade.
    const std::string& out = slow.output();
    const size_t left = alternate_screen_left(out, esc_at);
    ASSERT_NE(left, std::string::npos) << "the alternate screen was never left";
    VtermScreen replay(25, 80, [](std::string_view) {});
    replay.feed(std::string_view(out).substr(0, left));
    ASSERT_TRUE(replay.alternate_screen());
    int rows_left = 0;
    for (int row = 0; row < replay.rows(); ++row) rows_left += replay.row_text(row).empty() ? 0 : 1;
    EXPECT_EQ(rows_left, 0) << "the terminal was given back showing a frame from before the end "
                               "(the newest frame was never sent):\n"
                            << replay.dump();
}

}  // namespace
