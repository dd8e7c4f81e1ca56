// Frames found in output that arrives in pieces, however the pieces fall.
#include <gtest/gtest.h>

#include <string>

#include "bench/sync_scanner.h"

namespace {

const std::string B(SYNC_BEGIN), E(SYNC_END);

// Scans `output` delivered in chunks cut at `cuts` (offsets), chunk k arriving at time k.
SyncScanner scan_in_pieces(const std::string& output, const std::vector<size_t>& cuts) {
    SyncScanner scanner;
    size_t k = 0;
    for (size_t cut : cuts) scanner.scan(std::string_view(output).substr(0, cut), static_cast<int64_t>(k++));
    scanner.scan(output, static_cast<int64_t>(k));
    return scanner;
}

TEST(SyncScanner, FindsEachUpdateWhereverTheReadsSplitIt) {
    const std::string output = "set-up" + B + "frame one" + E + "between" + B + "two" + E;
    for (size_t cut = 0; cut <= output.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        SyncScanner s = scan_in_pieces(output, {cut});
        ASSERT_EQ(s.blocks().size(), 2u);
        EXPECT_FALSE(s.open());
        EXPECT_EQ(output.substr(s.blocks()[0].begin, s.blocks()[0].size()), B + "frame one" + E);
        EXPECT_EQ(output.substr(s.blocks()[1].begin, s.blocks()[1].size()), B + "two" + E);
        // The second end marker is complete only in the last chunk.
        EXPECT_EQ(s.blocks()[1].end_ns, cut == output.size() ? 0 : 1);
    }
}

TEST(SyncScanner, TellsAnUpdateStillArriving) {
    struct Case {
        const char* name;
        std::string output;
        bool open;
        size_t blocks;
    };
    const Case cases[] = {
        {"nothing", "plain text", false, 0},
        {"begun", "x" + B + "half a frame", true, 0},
        {"begin cut short", "x" + B.substr(0, 5), false, 0},
        {"ended", B + "f" + E, false, 1},
        {"end without begin", "x" + E + "y", false, 0},
        {"begin again before the end", B + "lost" + B + "kept" + E, false, 1},
        {"ended then begun", B + E + B, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncScanner s;
        s.scan(c.output, 0);
        EXPECT_EQ(s.open(), c.open);
        EXPECT_EQ(s.blocks().size(), c.blocks);
    }
}

TEST(SyncScanner, DatesAnUpdateByTheChunksOfItsMarkers) {
    const std::string output = B + "a long frame" + E;
    SyncScanner s = scan_in_pieces(output, {3, 10, 20});
    ASSERT_EQ(s.blocks().size(), 1u);
    EXPECT_EQ(s.blocks()[0].begin_ns, 1);  // the begin marker completes in the second chunk
    EXPECT_EQ(s.blocks()[0].end_ns, 3);
    EXPECT_EQ(s.blocks()[0].size(), output.size());
}

}  // namespace
