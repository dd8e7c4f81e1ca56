// The opening and closing animations: one frame per retrace, their rectangles, and a waiting
// key cutting them short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "boxes/box_test_util.h"
#include "boxes/popup_box.h"
#include "screen/keyboard.h"

namespace {

using namespace box_test;

class BoxAnimationTest : public BoxFixture {
protected:
    PopupBox box;
    void TearDown() override {
        box_destroy(&box, 0);
        BoxFixture::TearDown();
    }

    // The rectangle each recorded frame shows, in order.
    std::vector<Rect> frame_rects() const {
        std::vector<Rect> rects;
        for (const RecordedFrame& f : console.frames()) rects.push_back(changed_rect(f.frame));
        return rects;
    }
    void expect_every_frame_plain() const {
        for (size_t i = 0; i < console.frames().size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i + 1);
            expect_plain_frame(console.frames()[i].frame, changed_rect(console.frames()[i].frame));
        }
    }
    // Opened whole without animation, then the recorded frames forgotten; returns the time,
    // the start of a vertical retrace.
    int64_t open_at_once() {
        box_draw(&box);
        pc_present();
        console.clear_frames();
        return console.now_ns();
    }
    // Whole display refreshes since `start`, itself the start of a retrace: the retraces waited.
    int64_t retraces_since(int64_t start) {
        const double frame_ns = static_cast<double>(VGA_FRAME_PS) / 1000.0;
        return std::llround(static_cast<double>(console.now_ns() - start) / frame_ns);
    }
};

TEST_F(BoxAnimationTest, NameBoxOpensInTwentySevenFramesThenWhole) {
    build(&box, NAME_BOX, NAME_TITLE);
    box_explode(&box);
    EXPECT_EQ(box_is_open(&box), 1);
    EXPECT_EQ(box.background_fresh, 0);
    const std::vector<Rect> rects = frame_rects();
    ASSERT_EQ(rects.size(), 27u);
    EXPECT_EQ(rects[0], (Rect{38, 8, 40, 10}));
    EXPECT_EQ(rects[1], (Rect{37, 8, 41, 10}));
    EXPECT_EQ(rects[2], (Rect{36, 7, 42, 11}));
    EXPECT_EQ(rects[26], (Rect{12, 7, 66, 11}));
    expect_every_frame_plain();

    pc_present();  // the whole box that box_draw ended with
    ASSERT_EQ(console.frames().size(), 28u);
    EXPECT_EQ(changed_rect(console.last_frame()), (Rect{11, 7, 69, 12}));
    EXPECT_EQ(console.last_frame().char_at(33, 7), 'M');

    // The background was saved before the first frame: closing gives the pattern back.
    EXPECT_EQ(box_close(&box), 0);
    EXPECT_TRUE(page_is_pattern());
}

TEST_F(BoxAnimationTest, NameBoxClosesInTwentySevenFullHeightFramesThenPutsTheAreaBack) {
    build(&box, NAME_BOX, NAME_TITLE);
    const int64_t start = open_at_once();
    EXPECT_EQ(box_implode(&box), 0);
    EXPECT_EQ(box_is_open(&box), 0);
    // 27 frames, each drawn after its own retrace; the last is replaced by the area before the
    // next picture is presented, so 26 of them are seen.
    EXPECT_EQ(retraces_since(start), 27);
    const std::vector<Rect> rects = frame_rects();
    ASSERT_EQ(rects.size(), 26u);
    for (size_t i = 0; i < rects.size(); ++i) {
        const int step = static_cast<int>(i);
        EXPECT_EQ(rects[i], (Rect{11 + step, 7, 67 - step, 11})) << "frame " << i + 1;
    }
    EXPECT_EQ(rects[25], (Rect{36, 7, 42, 11}));  // the 27th, unseen, is 37-41
    expect_every_frame_plain();
    EXPECT_TRUE(page_is_pattern());
}

// Frame counts and the last animation frame, opening and closing, for boxes of other shapes.
// Closing's last frame is drawn but replaced by the area before it can be presented.
struct ShapeCase {
    const char* name;
    BoxRect rect;
    size_t open_frames;
    Rect first_open, last_open;
    size_t close_frames;
    Rect last_close_seen;  // the next to last frame drawn
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class AnimationShapes : public BoxAnimationTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(AnimationShapes, FrameCountsAndRectanglesOpeningAndClosing) {
    const ShapeCase& t = GetParam();
    build(&box, t.rect);
    box_explode(&box);
    std::vector<Rect> rects = frame_rects();
    ASSERT_EQ(rects.size(), t.open_frames);
    EXPECT_EQ(rects.front(), t.first_open);
    EXPECT_EQ(rects.back(), t.last_open);
    expect_every_frame_plain();

    pc_present();
    console.clear_frames();
    const int64_t start = console.now_ns();  // box_draw ended at the start of a retrace
    EXPECT_EQ(box_implode(&box), 0);
    EXPECT_EQ(retraces_since(start), static_cast<int64_t>(t.close_frames));
    rects = frame_rects();
    ASSERT_EQ(rects.size(), t.close_frames - 1);
    if (!rects.empty()) {
        EXPECT_EQ(rects.front(), frame_of(t.rect));
        EXPECT_EQ(rects.back(), t.last_close_seen);
    }
    expect_every_frame_plain();
    EXPECT_TRUE(page_is_pattern());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, AnimationShapes,
    ::testing::Values(
        // 0-based 31-48, rows 7-11: centre 39, 9
        ShapeCase{"NumberBox", {32, 8, 49, 12}, 8, {38, 8, 40, 10}, {31, 7, 47, 11}, 8, {37, 7, 42, 11}},
        // right - left odd (11): the right side takes one pass more, both ways
        ShapeCase{"OddWidth", {10, 5, 21, 9}, 5, {13, 5, 15, 7}, {9, 4, 19, 8}, 5, {12, 4, 17, 8}},
        // three rows high: the first frame already has the full height
        ShapeCase{"ThreeRows", {20, 5, 30, 7}, 4, {23, 4, 25, 6}, {20, 4, 28, 6}, 4, {21, 4, 27, 6}},
        // the smallest box: one frame each way
        ShapeCase{"ThreeByThree", {5, 5, 7, 7}, 1, {4, 4, 6, 6}, {4, 4, 6, 6}, 1, {4, 4, 6, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxAnimationTest, KeyWaitingAtOpeningGivesOneFrameThenTheWholeBox) {
    build(&box, NAME_BOX, "t");
    console.push_keycode('x');
    box_explode(&box);
    std::vector<Rect> rects = frame_rects();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], (Rect{38, 8, 40, 10}));
    pc_present();
    EXPECT_EQ(changed_rect(console.last_frame()), (Rect{11, 7, 69, 12}));
    EXPECT_EQ(box_is_open(&box), 1);
    EXPECT_EQ(kbd_key_waiting(&box.own_screen), 1);
    EXPECT_EQ(kbd_read(&box.own_screen), 'x');
}

TEST_F(BoxAnimationTest, KeyArrivingDuringOpeningCutsItShort) {
    build(&box, NAME_BOX, "t");
    const int64_t frame_ns = VGA_FRAME_PS / 1000;
    console.push_keycode(KEY_F1, console.now_ns() + 5 * frame_ns + frame_ns / 2);
    box_explode(&box);
    const size_t frames = console.frames().size();
    EXPECT_GE(frames, 5u);
    EXPECT_LE(frames, 7u);
    pc_present();
    EXPECT_EQ(changed_rect(console.last_frame()), (Rect{11, 7, 69, 12}));
    EXPECT_EQ(kbd_read(&box.own_screen), KEY_F1);
}

TEST_F(BoxAnimationTest, KeyWaitingAtClosingGivesOneFullFrameThenTheArea) {
    build(&box, NAME_BOX, "t");
    const int64_t start = open_at_once();
    console.push_keycode(KEY_ESC);
    EXPECT_EQ(box_implode(&box), 0);
    // One retrace, one full-size frame, then the area at once: no animation frame is seen.
    EXPECT_EQ(retraces_since(start), 1);
    EXPECT_TRUE(console.frames().empty());
    EXPECT_TRUE(page_is_pattern());
    EXPECT_EQ(box_is_open(&box), 0);
    EXPECT_EQ(kbd_read(&box.own_screen), KEY_ESC);
}

TEST_F(BoxAnimationTest, ClosingWithoutBackgroundBlanksBeforeEveryFrame) {
    build(&box, {32, 8, 49, 12}, "", NO_SHADOW, 0);
    open_at_once();
    EXPECT_EQ(box_implode(&box), 0);
    ASSERT_EQ(console.frames().size(), 7u);
    // Each frame: the blanked area with the narrower frame on it.
    const Frame& second = console.frames()[1].frame;
    EXPECT_EQ(second.char_at(31, 9), NO_SHADOW.erase_char);
    EXPECT_EQ(second.attr_at(31, 9), NO_SHADOW.erase_attr);
    EXPECT_EQ(second.char_at(32, 9), 0xB3);
    for (int r = 7; r <= 11; ++r)
        for (int c = 31; c <= 48; ++c) {
            ASSERT_EQ(page_char(c, r), NO_SHADOW.erase_char) << c << "," << r;
            ASSERT_EQ(page_attr(c, r), NO_SHADOW.erase_attr) << c << "," << r;
        }
    EXPECT_TRUE(untouched(49, 9));
}

// Opening does not look at whether the box is open: on an open box it saves the display with
// the box on it, and the next close puts that image back.
TEST_F(BoxAnimationTest, OpeningAnOpenBoxSavesTheBoxItself) {
    build(&box, {32, 8, 49, 12}, "t");
    box_draw(&box);
    std::vector<uint8_t> image(pc_text_page(0), pc_text_page(0) + 4000);
    box_explode(&box);
    EXPECT_EQ(box_close(&box), 0);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), pc_text_page(0)));
}

TEST_F(BoxAnimationTest, ClosingAClosedBoxDrawsNothing) {
    build(&box, NAME_BOX, "t");
    const int64_t before = console.now_ns();
    EXPECT_EQ(box_implode(&box), 1);
    pc_present();
    EXPECT_TRUE(console.frames().empty());
    EXPECT_EQ(console.now_ns(), before);  // not even a retrace wait
}

TEST_F(BoxAnimationTest, FrameIsDrawnWithoutWaitingOrTouchingTheBoxState) {
    build(&box, NAME_BOX, "t");
    const int64_t before = console.now_ns();
    box_draw_frame(&box, BoxFrame{2, 3, 9, 6});
    EXPECT_EQ(console.now_ns(), before);
    EXPECT_EQ(box_is_open(&box), 0);
    pc_present();
    expect_plain_frame(console.last_frame(), {2, 3, 9, 6});
}

// The caller keeps boxes on the screen; one that is not must still write nowhere but page 0,
// and its animations must still end.
TEST_F(BoxAnimationTest, BoxPastTheScreenEdgeWritesOnlyPageZero) {
    std::vector<uint8_t> other_pages(pc_text_page(1), pc_text_page(1) + 3 * PC_PAGE_STRIDE);
    build(&box, {70, 20, 250, 200}, "far away", SOLID_SHADOW);
    box_explode(&box);
    EXPECT_EQ(box_is_open(&box), 1);
    EXPECT_EQ(box_implode(&box), 0);
    box_draw(&box);
    EXPECT_EQ(box_close(&box), 0);
    box_draw_frame(&box, BoxFrame{0, 0, 255, 255});
    EXPECT_TRUE(std::equal(other_pages.begin(), other_pages.end(), pc_text_page(1)));
}

}  // namespace
