// Effects off, 24-bit colour: everything measured on the main screen and in a text field.
#include <random>

#include "bench/measurements.h"
#include "bench/proc_probe.h"

namespace {

// With 200 presses the 95th percentile is the 190th fastest, so ten slower ones can lie above it
// without moving the figure.
constexpr int LATENCY_PRESSES = 200;
constexpr int MONSTERS_ON_FIRST_LEVEL = 11;
// The figure's name (per_5s) and the note's "idle 5 s" both state this length, so they have to
// change with it.
constexpr int IDLE_MS = 5000;

std::string count_text(size_t n) { return std::to_string(n); }

// Must come first in the session, before any key is sent: bytes_full_repaint is the size of the
// whole output so far.
bool start(TimedSession& s, Results& r) {
    auto shown = s.read_until([&] { return main_screen_complete(s, 1); }, 5 * FRAME_TIMEOUT_MS);
    if (!shown) {
        r.fail("start-up: the first main screen did not arrive\n" + s.screen().dump());
        return false;
    }
    // The time is that of the complete frame, so the quiet wait below does not add to it. That
    // wait lets trailing bytes arrive before they are counted.
    r.set("startup_to_first_frame_ms", ns_to_ms(*shown - s.started_ns()));
    s.read_until_quiet(QUIET_MS, FRAME_TIMEOUT_MS);
    r.set("bytes_full_repaint", static_cast<double>(s.output().size()));
    r.note(
        "bytes_full_repaint counts every byte from the start to the first main screen "
        "(terminal set-up and the cleared screen before it included)");
    return true;
}

// Takes the CPU time before and after a stretch without keys. A failed reading leaves only this
// figure unset; the caller goes on with the session.
void measure_idle(TimedSession& s, Results& r) {
    auto before = cpu_time(s.pid());
    const size_t bytes_before = s.output().size();
    s.read_for(IDLE_MS);
    auto after = cpu_time(s.pid());
    if (!before || !after) {
        r.fail("cpu_idle_ms_per_5s: /proc/<pid>/stat could not be read");
        return;
    }
    // The figure uses stat's coarse count, which is there whenever the reading worked; the
    // scheduler's finer count may be absent and goes into the note only.
    r.set("cpu_idle_ms_per_5s", after->stat_ms - before->stat_ms);
    std::string note = "idle 5 s: " + count_text(s.output().size() - bytes_before) + " bytes written";
    if (before->exact_ms && after->exact_ms) {
        note += ", " + format_number(*after->exact_ms - *before->exact_ms, 3) +
                " ms CPU by the scheduler's count (stat counts in clock ticks)";
    }
    r.note(note);
}

// Right presses at random moments (uniform over two refreshes after the previous frame, as a
// person's keys fall at any phase of the display), each timed to its complete new frame.
bool measure_latency(TimedSession& s, Results& r, int* record) {
    // The fixed seed gives the same sequence of pauses in each run, so that runs can be compared.
    std::mt19937 random(2026);
    // Two refreshes are about 28.5 ms. The draw is in microseconds, but the division below cuts it
    // to whole milliseconds, 0 to 28.
    std::uniform_int_distribution<int> pause_us(0, static_cast<int>(2 * REFRESH_MS * 1000));
    std::vector<double> latencies, step_bytes;
    int monster = 0;
    for (int i = 0; i < LATENCY_PRESSES; ++i) {
        s.read_for(pause_us(random) / 1000);
        // Taken after the pause, so that late output of the previous step is not charged to this
        // one.
        const size_t before = s.output().size();
        const int64_t pressed = s.send(KEY_RIGHT);
        // Right wraps within the level: the 11th press is expected to show record 1 again, and the
        // 200th record 3. Neighbouring presses expect different records, so the old screen cannot
        // pass for the new one.
        monster = (monster + 1) % MONSTERS_ON_FIRST_LEVEL;
        auto shown = s.read_until([&] { return main_screen_complete(s, monster + 1); }, FRAME_TIMEOUT_MS);
        if (!shown) {
            r.fail("latency: press " + count_text(i + 1) + " did not show record " + count_text(monster + 1) + "\n" +
                   s.screen().dump());
            return false;
        }
        latencies.push_back(ns_to_ms(*shown - pressed));
        // Only the first step waits for the output to settle, which makes its count the figure.
        // The later counts stop at the complete frame and serve the note. The latency is already
        // stored, so the wait does not lengthen it.
        if (i == 0) {
            s.read_until_quiet(QUIET_MS, FRAME_TIMEOUT_MS);
            r.set("bytes_navigation_step", static_cast<double>(s.output().size() - before));
        }
        step_bytes.push_back(static_cast<double>(s.output().size() - before));
    }
    *record = monster + 1;
    r.set("latency_key_to_frame_p50_ms", percentile(latencies, 50));
    r.set("latency_key_to_frame_p95_ms", percentile(latencies, 95));
    r.note("latency over " + count_text(latencies.size()) + " Right presses: max " +
           format_number(percentile(latencies, 100), 2) + " ms; bytes a step: largest " +
           format_number(percentile(step_bytes, 100), 0) + ", median " + format_number(percentile(step_bytes, 50), 0) +
           " (bytes_navigation_step is the first step, 001 to 002)");
    return true;
}

// 1 opens the name field; End goes to the end of the name; then one 'x' is typed there.
bool measure_field_keystroke(TimedSession& s, Results& r, int record) {
    // Starts on the main screen of `record` and, when it succeeds, ends there again with the name
    // unchanged.
    s.send("1");
    auto opened =
        s.read_until([&] { return s.frame_complete() && s.screen().contains("[ Monster Name ]"); }, FRAME_TIMEOUT_MS);
    if (!opened) {
        r.fail("bytes_field_keystroke: the name field did not open\n" + s.screen().dump());
        return false;
    }
    s.read_until_quiet(QUIET_MS, FRAME_TIMEOUT_MS);
    s.send(KEY_END);  // wherever the field put the cursor
    s.read_until_quiet(QUIET_MS, FRAME_TIMEOUT_MS);
    // This position is the reference for the rest: the x must appear in this cell and the cursor
    // move one column right. The check below proves it is the end of the name, with fill under the
    // cursor and none to its left.
    const CursorView at_end = s.screen().cursor();
    // Past the name's last character the field shows its fill, "." cells.
    if (s.screen().cell(at_end.row, at_end.column).glyph != "." ||
        s.screen().cell(at_end.row, at_end.column - 1).glyph == ".") {
        r.fail("bytes_field_keystroke: End did not move to the end of the name\n" + s.screen().dump());
        return false;
    }
    // The opening of the field and the End key have settled by now, so the difference covers the x
    // alone.
    const size_t before = s.output().size();
    s.send("x");
    // A complete frame alone could still be the old one, so the cursor's move is awaited too. The
    // glyph is checked after the quiet wait.
    auto typed = s.read_until(
        [&] {
            const CursorView c = s.screen().cursor();
            return s.frame_complete() && c.row == at_end.row && c.column == at_end.column + 1;
        },
        FRAME_TIMEOUT_MS);
    s.read_until_quiet(QUIET_MS, FRAME_TIMEOUT_MS);
    if (!typed || s.screen().cell(at_end.row, at_end.column).glyph != "x") {
        r.fail("bytes_field_keystroke: the typed x did not show at the end of the name\n" + s.screen().dump());
        return false;
    }
    r.set("bytes_field_keystroke", static_cast<double>(s.output().size() - before));
    // Esc cancels the edit: the table stays unmodified and the next Esc ends the program.
    s.send(KEY_ESC);
    // The header and the position line stay on view around the box: its title tells it is open.
    auto closed = [&] { return main_screen_complete(s, record) && !s.screen().contains("[ Monster Name ]"); };
    // The record must be the one the latency run ended on; Esc in the field does not move to
    // another.
    if (!s.read_until(closed, FRAME_TIMEOUT_MS)) {
        r.fail("after the field: Esc did not bring the main screen back\n" + s.screen().dump());
        return false;
    }
    // Output that does not settle counts as failure too, and the caller then skips the peak memory
    // and the closing Esc.
    return s.read_until_quiet(QUIET_MS, FRAME_TIMEOUT_MS);
}

}  // namespace

// The steps share one editor, and each starts from the screen the one before left, so their order
// matters. When a step returns false the later figures stay unset, and the run as a whole reports
// itself incomplete.
void measure_keys(const BenchSetup& setup, Results& results) {
    TimedSession s(editor_options(setup.editor, setup.folder, TRUE_COLOUR_TERMINAL, {"-N"}));
    if (!start(s, results)) return;
    measure_idle(s, results);
    int record = 1;
    if (!measure_latency(s, results, &record)) return;
    if (!measure_field_keystroke(s, results, record)) return;
    record_peak_rss(s, results);
    end_program(s, results, "24-bit session");
}

// Repeats the full repaint and the first Right step in a new editor on a 16-colour terminal. As in
// the 24-bit session, the repaint is counted before any key is sent.
void measure_sixteen_colours(const BenchSetup& setup, Results& results) {
    TimedSession s(editor_options(setup.editor, setup.folder, SIXTEEN_COLOUR_TERMINAL, {"-N"}));
    auto shown = s.read_until([&] { return main_screen_complete(s, 1); }, 5 * FRAME_TIMEOUT_MS);
    if (!shown) {
        results.fail("16 colours: the first main screen did not arrive\n" + s.screen().dump());
        return;
    }
    s.read_until_quiet(QUIET_MS, FRAME_TIMEOUT_MS);
    results.set("bytes_full_repaint_16", static_cast<double>(s.output().size()));
    // The quiet wait above makes this a clean boundary: what follows belongs to the step from
    // record 1 to 2.
    const size_t before = s.output().size();
    s.send(KEY_RIGHT);
    if (!s.read_until([&] { return main_screen_complete(s, 2); }, FRAME_TIMEOUT_MS)) {
        results.fail("16 colours: Right did not show record 002\n" + s.screen().dump());
        return;
    }
    s.read_until_quiet(QUIET_MS, FRAME_TIMEOUT_MS);
    results.set("bytes_navigation_step_16", static_cast<double>(s.output().size() - before));
    // Read before Esc, while the process still exists; it replaces the stored peak only if this
    // session's is higher.
    record_peak_rss(s, results);
    end_program(s, results, "16-colour session");
}
