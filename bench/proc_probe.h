// What the kernel says about a running child: the CPU time it has used and its peak memory.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>

struct CpuTime {
    double stat_ms = 0;  // utime + stime of /proc/<pid>/stat, in steps of a clock tick (10 ms)
    // The scheduler's runtime count of the main thread (/proc/<pid>/schedstat), in nanosecond
    // steps, where the kernel keeps one; the whole program for a single-threaded one.
    std::optional<double> exact_ms;
};

std::optional<CpuTime> cpu_time(pid_t pid);
// VmHWM of /proc/<pid>/status: the largest resident set so far, in KB.
std::optional<long> peak_rss_kb(pid_t pid);

// The parsers, on the files' text.
// utime + stime in clock ticks from the text of /proc/<pid>/stat, whose second field (the
// command name in parentheses) may itself hold blanks and parentheses.
std::optional<long long> stat_cpu_ticks(std::string_view stat);
// The value of a "Name:   1234 kB" line of /proc/<pid>/status.
std::optional<long> status_kb(std::string_view status, std::string_view name);
