// The figures the benchmark reports, in the order printed, with their units and goals, and the
// results a run collects: values, notes on how they came about, and what could not be measured.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct FigureDef {
    std::string_view name;
    std::string_view unit;
    int decimals;
};

inline constexpr FigureDef FIGURES[] = {
    {"latency_key_to_frame_p50_ms", "ms", 2},
    {"latency_key_to_frame_p95_ms", "ms", 2},
    {"bytes_full_repaint", "bytes", 0},
    {"bytes_navigation_step", "bytes", 0},
    {"bytes_field_keystroke", "bytes", 0},
    {"bytes_fade_step", "bytes", 0},
    {"bytes_full_repaint_16", "bytes", 0},
    {"bytes_navigation_step_16", "bytes", 0},
    {"cpu_idle_ms_per_5s", "ms", 0},
    {"fade_wall_ms", "ms", 1},
    {"fade_cpu_percent", "%", 2},
    {"startup_to_first_frame_ms", "ms", 2},
    {"startup_effects_to_first_frame_ms", "ms", 2},
    {"peak_rss_kb", "KB", 0},
    {"table_apply_ms", "ms", 2},
    {"table_report_ms", "ms", 2},
    {"table_report_bytes", "bytes", 0},
    {"table_report_changes_bytes", "bytes", 0},
};

// One display refresh of the 80x25 text mode: 449 lines of 900 dots at 28.322 MHz.
inline constexpr double REFRESH_MS = 449 * 900 / 28.322e6 * 1000;
// A fade to black from the power-on colours (the one at the end): 63 steps, one a refresh.
inline constexpr double FADE_NOMINAL_MS = 63 * REFRESH_MS;

// A goal: the figure at most `high`, or within [low, high]; or at most another figure.
struct GoalDef {
    std::string_view figure;
    double low, high;
    std::string_view at_most_figure = {};
};

inline constexpr GoalDef GOALS[] = {
    {"latency_key_to_frame_p95_ms", 0, 16},
    {"bytes_full_repaint", 0, 6000},
    {"bytes_navigation_step", 0, 600},
    {"bytes_field_keystroke", 0, 48},
    {"bytes_fade_step", 0, 0, "bytes_full_repaint"},
    {"bytes_full_repaint_16", 0, 2000},
    {"bytes_navigation_step_16", 0, 250},
    {"cpu_idle_ms_per_5s", 0, 10},
    {"fade_wall_ms", FADE_NOMINAL_MS - 2 * REFRESH_MS, FADE_NOMINAL_MS + 2 * REFRESH_MS},
    {"fade_cpu_percent", 0, 5},
    {"startup_to_first_frame_ms", 0, 20},
    {"startup_effects_to_first_frame_ms", 0, 20},
    {"peak_rss_kb", 0, 8000},
    {"table_apply_ms", 0, 50},
    {"table_report_ms", 0, 50},
};

class Results {
public:
    void set(std::string_view figure, double value) { values_[std::string(figure)] = value; }
    void note(std::string text) { notes_.push_back(std::move(text)); }
    // A measurement that could not be made; its figures stay unset.
    void fail(std::string text) { failures_.push_back(std::move(text)); }

    const double* value(std::string_view figure) const;
    bool complete() const;  // every figure measured

    // One `name: value unit` line per figure ("n/a" for one not measured).
    void print_figures(std::ostream& out) const;
    // Goals met and missed, the notes and the failures.
    void print_summary(std::ostream& out) const;

private:
    std::map<std::string, double, std::less<>> values_;
    std::vector<std::string> notes_, failures_;
};

// Nearest-rank percentile (0 < p <= 100) of a non-empty sample.
double percentile(std::vector<double> sample, double p);
// A number with `decimals` places, as the figures print it.
std::string format_number(double value, int decimals);
