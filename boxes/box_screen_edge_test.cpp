// A box whose shadow would reach past the screen's last column or row: the shadow is drawn only
// where the screen has cells, the same clipped area is saved, and closing leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "boxes/box_test_util.h"
#include "screen/pages.h"

namespace {

using namespace box_test;

struct EdgeCase {
    const char* name;
    const char* what;
    BoxRect rect;  // 1-based corners
};

constexpr EdgeCase EDGE_CASES[] = {
    {"LastColumn", "frame in the last column: the whole right shadow is off the screen", {61, 5, 80, 9}},
    {"NextToLastColumn", "frame one column short: the shadow's second column is off the screen", {60, 5, 79, 9}},
    {"LastRow", "frame on the last row: the bottom shadow is off the screen", {10, 21, 30, 25}},
    {"BottomRightCorner", "the bottom right corner: both", {60, 21, 80, 25}},
};

enum class Way { at_once, animated };

class BoxAtTheScreenEdge : public BoxFixture, public testing::WithParamInterface<std::tuple<EdgeCase, Way>> {
protected:
    PopupBox box;
    void TearDown() override {
        box_destroy(&box, 0);
        BoxFixture::TearDown();
    }
    // Page 0 past the screen's 4,000 bytes: no cell of the screen, so never written.
    static std::vector<uint8_t> past_the_screen() {
        const uint8_t* page = pc_text_page(0);
        return {page + SCREEN_BYTES, page + 4096};
    }
};

TEST_P(BoxAtTheScreenEdge, DrawsItsShadowOnlyOnTheScreenAndClosingPutsAllBack) {
    const auto& [edge, way] = GetParam();
    SCOPED_TRACE(edge.what);
    const std::vector<uint8_t> beyond = past_the_screen();
    build(&box, edge.rect);
    if (way == Way::animated)
        box_explode(&box);
    else
        box_draw(&box);

    // Everything drawn lies in the frame and the part of its shadow the screen has.
    const int left = edge.rect.left - 1, top = edge.rect.top - 1;
    const int right = edge.rect.right - 1, bottom = edge.rect.bottom - 1;
    const Rect clipped{left, top, std::min(right + 2, 79), std::min(bottom + 1, 24)};
    Frame now;
    std::memcpy(now.cells.data(), pc_text_page(0), now.cells.size());
    EXPECT_EQ(changed_rect(now), clipped) << "no shadow cell wraps onto the next row";
    for (int c = right + 1; c <= std::min(right + 2, 79); ++c) {
        for (int r = top + 1; r <= bottom; ++r)
            EXPECT_EQ(char_at(pc_text_page(0), c, r), SOLID_SHADOW.shadow_char) << c << "," << r;
    }
    if (bottom + 1 <= 24) {
        for (int c = left + 2; c <= std::min(right + 2, 79); ++c)
            EXPECT_EQ(char_at(pc_text_page(0), c, bottom + 1), SOLID_SHADOW.shadow_char) << c;
    }
    EXPECT_EQ(past_the_screen(), beyond) << "nothing is written past the screen's last cell";

    const int closed = way == Way::animated ? box_implode(&box) : box_close(&box);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(page_is_pattern()) << "closing leaves nothing of the box behind";
    EXPECT_EQ(past_the_screen(), beyond);
}

INSTANTIATE_TEST_SUITE_P(Edges, BoxAtTheScreenEdge,
                         testing::Combine(testing::ValuesIn(EDGE_CASES), testing::Values(Way::at_once, Way::animated)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Way::animated ? "Animated" : "AtOnce");
                         });

}  // namespace
