// Finds the synchronized-output updates (CSI ?2026h ... CSI ?2026l) in a program's output as
// it arrives, so that a frame counts as complete only when its end marker has come, and each
// frame's bytes and arrival time can be told apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr std::string_view SYNC_BEGIN = "\x1b[?2026h";
inline constexpr std::string_view SYNC_END = "\x1b[?2026l";

// One update: output bytes [begin, end), both markers included.
struct SyncBlock {
    size_t begin = 0, end = 0;
    int64_t begin_ns = 0, end_ns = 0;  // arrival of the chunks holding the two markers
    size_t size() const { return end - begin; }
};

class SyncScanner {
public:
    // `output` is everything received so far; the bytes since the previous call arrived at
    // `at_ns`. A marker split between two calls is found once both halves are there.
    void scan(std::string_view output, int64_t at_ns);

    // An update has begun and its end has not arrived yet.
    bool open() const { return open_; }
    bool seen_any() const { return seen_any_; }
    const std::vector<SyncBlock>& blocks() const { return blocks_; }

private:
    size_t from_ = 0;  // where the next search starts
    bool open_ = false, seen_any_ = false;
    SyncBlock current_;
    std::vector<SyncBlock> blocks_;
};
