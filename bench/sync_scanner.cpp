#include "bench/sync_scanner.h"

#include <algorithm>

namespace {

// Both markers share everything but their last byte.
constexpr std::string_view MARKER_STEM = SYNC_BEGIN.substr(0, SYNC_BEGIN.size() - 1);
constexpr size_t MARKER_SIZE = SYNC_BEGIN.size();

}  // namespace

void SyncScanner::scan(std::string_view output, int64_t at_ns) {
    size_t pos = from_;
    while (true) {
        const size_t p = output.find(MARKER_STEM, pos);
        if (p == std::string_view::npos) break;
        if (p + MARKER_SIZE > output.size()) {  // the final byte is still to come
            from_ = p;
            return;
        }
        const char kind = output[p + MARKER_SIZE - 1];
        if (kind == 'h') {
            // A begin inside an open update restarts it: the terminal would do the same.
            current_ = {p, 0, at_ns, 0};
            open_ = seen_any_ = true;
        } else if (kind == 'l' && open_) {
            current_.end = p + MARKER_SIZE;
            current_.end_ns = at_ns;
            blocks_.push_back(current_);
            open_ = false;
        }
        pos = p + MARKER_SIZE;
    }
    // A stem cut short at the very end is not found above: look at that tail again next time.
    const size_t tail = output.size() >= MARKER_STEM.size() ? output.size() - MARKER_STEM.size() + 1 : 0;
    from_ = std::max(pos, tail);
}
