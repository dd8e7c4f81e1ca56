// Effects on, 24-bit colour: the start-up (whose fade over a blank screen is skipped) and the
// fade at the end.
#include "bench/measurements.h"
#include "bench/proc_probe.h"

namespace {

constexpr std::string_view HEADER_TEXT = "VESK M";  // on the main screen's header row

// With the effects on, the start-up fade over the blank power-on screen is skipped: the first
// main screen comes as fast as without them.
bool measure_startup_with_effects(TimedSession& s, Results& r) {
    auto shown = s.read_until([&] { return main_screen_complete(s, 1); }, 5 * FRAME_TIMEOUT_MS);
    if (!shown) {
        r.fail("start-up with effects: the first main screen did not arrive\n" + s.screen().dump());
        return false;
    }
    r.set("startup_effects_to_first_frame_ms", ns_to_ms(*shown - s.started_ns()));
    return true;
}

// The closing fade, from its first step (the first frame after Esc, which the Esc timeout
// holds back) to the cleared screen, in wall time and the editor's CPU time.
void measure_closing_fade_time(TimedSession& s, Results& r, size_t esc_at, const std::optional<CpuTime>& cpu_esc) {
    auto cleared = s.read_until([&] { return !s.screen().contains(HEADER_TEXT); }, 5 * FRAME_TIMEOUT_MS);
    auto cpu_cleared = cpu_time(s.pid());
    const SyncBlock* first_step = nullptr;
    for (const SyncBlock& block : s.frames().blocks())
        if (block.begin >= esc_at) {
            first_step = &block;
            break;
        }
    if (!cleared || !first_step || !cpu_esc || !cpu_cleared) {
        r.fail("closing fade: the cleared screen did not arrive while the editor ran\n" + s.screen().dump());
        return;
    }
    const double wall_ms = ns_to_ms(*cleared - first_step->end_ns);
    r.set("fade_wall_ms", wall_ms);
    // The scheduler's runtime count where the kernel keeps one: over 0.9 s, stat's clock ticks
    // (10 ms each) are too coarse to tell 0 % from 1 %.
    const bool exact = cpu_esc->exact_ms && cpu_cleared->exact_ms;
    const double cpu_ms = exact ? *cpu_cleared->exact_ms - *cpu_esc->exact_ms : cpu_cleared->stat_ms - cpu_esc->stat_ms;
    r.set("fade_cpu_percent", 100 * cpu_ms / wall_ms);
    r.note("closing fade: nominal " + format_number(FADE_NOMINAL_MS, 1) + " ms; CPU " + format_number(cpu_ms, 2) +
           " ms by " + (exact ? "the scheduler's count (/proc/<pid>/schedstat)" : std::string("/proc/<pid>/stat")));
}

// The closing fade's frames: the updates after Esc that still show the main screen's text, in
// fading colours, replayed one by one through a fresh terminal.
void measure_closing_fade(TimedSession& s, Results& r) {
    const size_t esc_at = s.output().size();
    const auto cpu_esc = cpu_time(s.pid());
    const int64_t esc_ns = s.send(KEY_ESC);
    measure_closing_fade_time(s, r, esc_at, cpu_esc);
    auto status = s.wait_exit(5 * FRAME_TIMEOUT_MS);
    const int64_t end_ns = monotonic_ns();
    if (!status) {
        r.fail("closing fade: the editor did not end after Esc\n" + s.screen().dump());
        return;
    }
    const std::string& out = s.output();
    VtermScreen replay(25, 80, [](std::string_view) {});
    replay.feed(std::string_view(out).substr(0, esc_at));
    size_t fed = esc_at;
    std::vector<double> steps;
    for (const SyncBlock& block : s.frames().blocks()) {
        if (block.begin < esc_at) continue;
        replay.feed(std::string_view(out).substr(fed, block.end - fed));
        fed = block.end;
        if (!replay.contains(HEADER_TEXT)) break;  // the cleared screen: the fade is over
        steps.push_back(static_cast<double>(block.size()));
    }
    if (steps.empty()) {
        r.fail("bytes_fade_step: no fade frame found after Esc (" + describe(*status) + ")");
        return;
    }
    double total = 0;
    for (double b : steps) total += b;
    r.set("bytes_fade_step", percentile(steps, 100));
    r.note("closing fade: " + std::to_string(steps.size()) + " frames, largest " +
           format_number(percentile(steps, 100), 0) + " bytes (bytes_fade_step), mean " +
           format_number(total / static_cast<double>(steps.size()), 0) + "; Esc to the end " +
           format_number(ns_to_ms(end_ns - esc_ns), 1) + " ms");
    if (!status->exited || status->code != 1) {
        r.note("fade session: the editor ended with " + describe(*status) + " (1 expected)");
    }
}

}  // namespace

void measure_fades(const BenchSetup& setup, Results& results) {
    TimedSession s(editor_options(setup.editor, setup.folder, TRUE_COLOUR_TERMINAL, {}));
    if (!measure_startup_with_effects(s, results)) return;
    if (!s.read_until([&] { return main_screen_complete(s, 1); }, 5 * FRAME_TIMEOUT_MS)) {
        results.fail("fade session: the main screen did not arrive\n" + s.screen().dump());
        return;
    }
    s.read_until_quiet(QUIET_MS, FRAME_TIMEOUT_MS);
    record_peak_rss(s, results);
    measure_closing_fade(s, results);
}
