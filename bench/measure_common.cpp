// Steps the benchmark sessions share: reading the peak memory, and ending the program with Esc.
#include "bench/measurements.h"
#include "bench/proc_probe.h"

// Keeps the largest peak of the sessions that call it: with 5000 stored, a reading of 4200 leaves
// 5000. Call it while the editor still runs, as the number comes from its /proc entry.
void record_peak_rss(TimedSession& s, Results& r) {
    auto kb = peak_rss_kb(s.pid());
    if (!kb) {
        r.fail("peak_rss_kb: /proc/<pid>/status had no VmHWM");
        return;
    }
    const double* earlier = r.value("peak_rss_kb");
    const auto now_kb = static_cast<double>(*kb);
    r.set("peak_rss_kb", earlier && *earlier > now_kb ? *earlier : now_kb);
}

// The status expected after Esc is 1, not 0. Any other ending becomes a note, which leaves the
// figures and the benchmark's exit status alone.
void end_program(TimedSession& s, Results& r, const char* session_name) {
    s.send(KEY_ESC);
    auto status = s.wait_exit(3 * FRAME_TIMEOUT_MS);
    if (!status) {
        r.note(std::string(session_name) + ": the editor did not end after Esc");
    } else if (!status->exited || status->code != 1) {
        r.note(std::string(session_name) + ": the editor ended with " + describe(*status) + " (1 expected)");
    }
}
