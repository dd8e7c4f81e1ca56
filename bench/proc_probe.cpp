/*
 * Reads a process's CPU time and peak memory from /proc. The two probes fetch a file's text
 * through read_proc and hand it to parsers that work on text alone, so those can be tested without
 * a process. A file that cannot be opened or a value that does not parse ends in nullopt, except
 * that schedstat is optional: without it cpu_time still returns stat_ms.
 */
#include "bench/proc_probe.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::optional<std::string> read_proc(pid_t pid, const char* file) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// from_chars skips no leading blanks, hence the loop. It stops at the first character that is not
// part of the number, so "   4321 kB" gives 4321.
template <typename T>
std::optional<T> number_at(std::string_view text, size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    T value{};
    auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    if (error != std::errc{} || end == text.data() + pos) return std::nullopt;
    return value;
}

}  // namespace

std::optional<long long> stat_cpu_ticks(std::string_view stat) {
    // Fields after the command name, counted from 3 (the state): utime is 14, stime 15.
    size_t pos = stat.rfind(')');
    if (pos == std::string_view::npos) return std::nullopt;
    ++pos;
    constexpr int UTIME_FIELD = 14;
    long long ticks = 0;
    for (int field = 3; field <= UTIME_FIELD + 1; ++field) {
        while (pos < stat.size() && stat[pos] == ' ') ++pos;
        if (pos >= stat.size()) return std::nullopt;
        // In " S 1 2 3 4 5 6 7 8 9 10 250 31" S is field 3, so 250 is field 14 and 31 field 15:
        // 281 ticks.
        if (field >= UTIME_FIELD) {
            auto value = number_at<long long>(stat, pos);
            if (!value) return std::nullopt;
            ticks += *value;
        }
        pos = stat.find(' ', pos);
        if (pos == std::string_view::npos) pos = stat.size();
    }
    return ticks;
}

std::optional<long> status_kb(std::string_view status, std::string_view name) {
    size_t line = 0;
    while (line < status.size()) {
        size_t end = status.find('\n', line);
        if (end == std::string_view::npos) end = status.size();
        std::string_view text = status.substr(line, end - line);
        // The colon must follow the name at once, or VmHWM would also match a VmHWMx line; the
        // size test keeps that index in range.
        if (text.size() > name.size() && text.substr(0, name.size()) == name && text[name.size()] == ':') {
            return number_at<long>(text, name.size() + 1);
        }
        line = end + 1;
    }
    return std::nullopt;
}

std::optional<CpuTime> cpu_time(pid_t pid) {
    auto stat = read_proc(pid, "stat");
    if (!stat) return std::nullopt;
    auto ticks = stat_cpu_ticks(*stat);
    if (!ticks) return std::nullopt;
    CpuTime t;
    // At 100 ticks a second, 281 ticks make 2810 ms.
    t.stat_ms = static_cast<double>(*ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    // The first field of schedstat is the time spent on a CPU, in nanoseconds.
    if (auto sched = read_proc(pid, "schedstat")) {
        if (auto ns = number_at<long long>(*sched, 0)) t.exact_ms = static_cast<double>(*ns) / 1e6;
    }
    return t;
}

std::optional<long> peak_rss_kb(pid_t pid) {
    auto status = read_proc(pid, "status");
    if (!status) return std::nullopt;
    return status_kb(*status, "VmHWM");
}
