// The benchmark's sessions with the editor. Each runs the editor once in a pseudo-terminal and
// sets the figures it measures; what it cannot measure it reports as a failure and goes on.
#pragma once

#include <string>

#include "bench/editor_run.h"
#include "bench/figures.h"

struct BenchSetup {
    std::string editor;
    const SampleFolder& folder;
};

// Effects off, 24-bit colour: start-up time, the full repaint, idle CPU, key latency and the
// navigation step, a keystroke in a text field, peak memory.
void measure_keys(const BenchSetup& setup, Results& results);
// Effects off, 16 colours: the full repaint and a navigation step.
void measure_sixteen_colours(const BenchSetup& setup, Results& results);
// Effects on, 24-bit colour: the start-up fade's time and CPU, the closing fade's steps.
void measure_fades(const BenchSetup& setup, Results& results);

// vesk-table on the whole table: an apply of a mod of every field, the report of its changes;
// the commands' times, in memory too, and the report's size.
void measure_table(const BenchSetup& setup, Results& results);

// Steps the sessions share.
inline constexpr int FRAME_TIMEOUT_MS = 3000;  // a frame slower than this is a failure
inline constexpr int QUIET_MS = 40;            // no output for this long: the program waits

// Takes the child's VmHWM into peak_rss_kb, keeping the largest over the sessions.
void record_peak_rss(TimedSession& session, Results& results);
// Esc on the main screen of an unmodified table, and the program's end (exit status 1).
void end_program(TimedSession& session, Results& results, const char* session_name);
