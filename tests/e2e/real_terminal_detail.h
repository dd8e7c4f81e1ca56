// What the real-terminal harness's files share: its clock, poll interval and tool timeout.
#pragma once

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

namespace real_terminal_detail {

using Clock = std::chrono::steady_clock;
inline constexpr int POLL_MS = 50;
inline constexpr int TOOL_TIMEOUT_MS = 30'000;

inline std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline int ms_left(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace real_terminal_detail
