// What the real-terminal harness's files share: its clock, poll interval and tool timeout, and
// the reading of xwininfo's report.
#pragma once

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace real_terminal_detail {

using Clock = std::chrono::steady_clock;
inline constexpr int POLL_MS = 50;
inline constexpr int TOOL_TIMEOUT_MS = 30'000;

inline std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value after "Name: " in xwininfo's report, or -1.
inline int xwininfo_field(const std::string& report, std::string_view name) {
    const size_t at = report.find(std::string(name) + ": ");
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + name.size() + 2);
}

inline int ms_left(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace real_terminal_detail
