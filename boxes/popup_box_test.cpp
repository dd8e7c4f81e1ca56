// The pop-up box drawn whole and closed at once: layout, title, shadow, background, lifecycle.
#include "boxes/popup_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

#include "boxes/box_test_util.h"
#include "screen/pages.h"

namespace {

using namespace box_test;

class PopupBoxTest : public BoxFixture {
protected:
    PopupBox box;
    void TearDown() override {
        box_destroy(&box, 0);
        BoxFixture::TearDown();
    }
};

TEST_F(PopupBoxTest, NameBoxKeepsItsCornersZeroBasedAndDrawsEachPartInItsCells) {
    build(&box, NAME_BOX, NAME_TITLE);
    EXPECT_EQ(box.left, 11);
    EXPECT_EQ(box.right, 67);
    EXPECT_EQ(box.top, 7);
    EXPECT_EQ(box.bottom, 11);
    EXPECT_EQ(box.title_width, 16);
    EXPECT_EQ(box.background_bytes, 708);
    EXPECT_EQ(box_is_open(&box), 0);

    box_draw(&box);
    EXPECT_EQ(box_is_open(&box), 1);
    EXPECT_EQ(box.background_fresh, 0);

    // Top row: corner, edge to 30, title 31-46 in its own colours, edge 47-66, corner.
    EXPECT_EQ(page_char(11, 7), 0xDA);
    EXPECT_EQ(page_attr(11, 7), 0x10);
    for (int c = 12; c <= 30; ++c) EXPECT_EQ(page_char(c, 7), 0xC4) << c;
    for (int c = 47; c <= 66; ++c) EXPECT_EQ(page_char(c, 7), 0xC4) << c;
    EXPECT_EQ(page_attr(30, 7), 0x11);
    EXPECT_EQ(page_attr(47, 7), 0x11);
    EXPECT_EQ(page_text(31, 7, 16), "[ Monster Name ]");
    EXPECT_EQ(page_attr(31, 7), 0x10);
    for (int c = 32; c <= 45; ++c) EXPECT_EQ(page_attr(c, 7), 0x1F) << c;
    EXPECT_EQ(page_attr(46, 7), 0x19);
    EXPECT_EQ(page_char(67, 7), 0xBF);
    EXPECT_EQ(page_attr(67, 7), 0x12);

    // Sides, interior and bottom edge in their parts' colours.
    for (int r = 8; r <= 10; ++r) {
        EXPECT_EQ(page_char(11, r), 0xB3);
        EXPECT_EQ(page_attr(11, r), 0x13);
        for (int c = 12; c <= 66; ++c) ASSERT_EQ(page_attr(c, r), 0x14) << c << "," << r;
        EXPECT_EQ(page_char(67, r), 0xB3);
        EXPECT_EQ(page_attr(67, r), 0x15);
    }
    EXPECT_EQ(page_char(11, 11), 0xC0);
    EXPECT_EQ(page_attr(40, 11), 0x17);
    EXPECT_EQ(page_char(67, 11), 0xD9);
    EXPECT_EQ(page_attr(67, 11), 0x18);

    // Shadow: columns 68-69 of rows 8-11 and columns 13-69 of row 12.
    for (int r = 8; r <= 11; ++r)
        for (int c = 68; c <= 69; ++c) {
            EXPECT_EQ(page_char(c, r), 0xB1) << c << "," << r;
            EXPECT_EQ(page_attr(c, r), 0x08) << c << "," << r;
        }
    for (int c = 13; c <= 69; ++c) EXPECT_EQ(page_char(c, 12), 0xB1) << c;

    // The four cells of the area the shadow leaves alone, and everything outside the area.
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            const bool in_frame = c >= 11 && c <= 67 && r >= 7 && r <= 11;
            const bool in_shadow = (c >= 68 && c <= 69 && r >= 8 && r <= 12) || (r == 12 && c >= 13 && c <= 69);
            if (!in_frame && !in_shadow) {
                ASSERT_TRUE(untouched(c, r)) << c << "," << r;
            }
        }

    // The BIOS cursor stands after the last shadow cell drawn.
    const PcCursorInfo cursor = pc_video_read_cursor(0);
    EXPECT_EQ(cursor.column, 70);
    EXPECT_EQ(cursor.row, 12);

    EXPECT_EQ(box_close(&box), 0);
    EXPECT_EQ(box_is_open(&box), 0);
    EXPECT_TRUE(page_is_pattern());
}

// The top row of a box whose inner width and title are given, drawn in ASCII.
struct TitleCase {
    const char* name;
    BoxRect rect;
    const char* title;
    const char* top_row;  // from the left corner to the right corner
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TitleCentring : public PopupBoxTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleCentring, TopEdgeShowsTheTitleCentred) {
    const TitleCase& t = GetParam();
    build(&box, t.rect, t.title, SOLID_SHADOW, 1, ASCII_CHARS);
    box_draw(&box);
    const Rect frame = frame_of(t.rect);
    EXPECT_EQ(page_text(frame.left, frame.top, frame.right - frame.left + 1), t.top_row);
}

INSTANTIATE_TEST_SUITE_P(Boxes, TitleCentring,
                         ::testing::Values(
                             // pad 8, an unbroken edge over columns 32-47
                             TitleCase{"EmptyTitle", {32, 8, 49, 12}, "", "+----------------+"},
                             // inner width 10, pad 0: the edge that follows overwrites the title's last cell
                             TitleCase{"EvenInnerWidthFullTitle", {10, 3, 21, 6}, "ABCDEFGHIJ", "+ABCDEFGHI-+"},
                             // inner width 9, pad 1: the title fits exactly and no edge cell follows it
                             TitleCase{"OddInnerWidthFullTitle", {10, 3, 20, 6}, "ABCDEFGHI", "+ABCDEFGHI+"},
                             TitleCase{"ShortTitleOddWidth", {10, 3, 20, 6}, "ab", "+---ab----+"},
                             TitleCase{"ColourCodesTakeNoCells", {10, 3, 20, 6}, "@1F@ab@17@", "+---ab----+"},
                             // printed as data: a conversion in a title is shown, never formatted
                             TitleCase{"PercentIsPrinted", {10, 3, 21, 6}, "%s%n%d", "+-%s%n%d---+"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupBoxTest, BoxWithoutShadowTouchesNothingOutsideItsFrame) {
    build(&box, {10, 5, 20, 9}, "x", NO_SHADOW);
    EXPECT_EQ(box.background_bytes, 11 * 5 * 2);
    box_draw(&box);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            const bool in_frame = c >= 9 && c <= 19 && r >= 4 && r <= 8;
            EXPECT_EQ(untouched(c, r), !in_frame) << c << "," << r;
        }
    EXPECT_EQ(box_close(&box), 0);
    EXPECT_TRUE(page_is_pattern());
}

TEST_F(PopupBoxTest, ShadowByAttributeKeepsTheCharactersUnderIt) {
    build(&box, {10, 5, 20, 9}, "", ATTR_SHADOW);
    box_draw(&box);
    for (int r = 5; r <= 9; ++r)
        for (int c = 20; c <= 21; ++c) {
            EXPECT_EQ(page_char(c, r), pattern_char(c, r));
            EXPECT_EQ(page_attr(c, r), 0x08);
        }
    for (int c = 11; c <= 21; ++c) {
        EXPECT_EQ(page_char(c, 9), pattern_char(c, 9));
        EXPECT_EQ(page_attr(c, 9), 0x08);
    }
    EXPECT_TRUE(untouched(10, 9));  // below the bottom-left corner
    EXPECT_TRUE(untouched(20, 4));  // right of the top-right corner
}

TEST_F(PopupBoxTest, SolidShadowReplacesTheCharactersUnderIt) {
    build(&box, {10, 5, 20, 9}, "", SOLID_SHADOW);
    box_draw(&box);
    EXPECT_EQ(page_char(21, 7), 0xB1);
    EXPECT_EQ(page_char(15, 9), 0xB1);
    EXPECT_EQ(page_attr(15, 9), 0x08);
}

TEST_F(PopupBoxTest, WithoutBackgroundClosingBlanksTheWholeArea) {
    BoxSettings settings = SOLID_SHADOW;
    settings.erase_attr = 0x4E;
    settings.erase_char = 0xFA;
    build(&box, {10, 5, 20, 9}, "t", settings, 0);
    EXPECT_EQ(box.background, nullptr);
    box_draw(&box);
    EXPECT_EQ(box_close(&box), 0);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            const bool in_area = c >= 9 && c <= 21 && r >= 4 && r <= 9;
            if (in_area) {
                ASSERT_EQ(page_char(c, r), 0xFA) << c << "," << r;
                ASSERT_EQ(page_attr(c, r), 0x4E) << c << "," << r;
            } else {
                ASSERT_TRUE(untouched(c, r)) << c << "," << r;
            }
        }
}

TEST_F(PopupBoxTest, CloseYieldsOneOnlyForABoxThatIsNotOpen) {
    build(&box, {10, 5, 20, 9});
    EXPECT_EQ(box_close(&box), 1);
    EXPECT_TRUE(page_is_pattern());
    box_draw(&box);
    EXPECT_EQ(box_close(&box), 0);
    EXPECT_EQ(box_close(&box), 1);
    EXPECT_TRUE(page_is_pattern());
}

TEST_F(PopupBoxTest, DrawingWaitsForTheRetraceOnce) {
    build(&box, {10, 5, 20, 9});
    const int64_t before = console.now_ns();
    box_draw(&box);
    EXPECT_GT(console.now_ns(), before);
    EXPECT_LE(console.now_ns() - before, VGA_FRAME_PS / 1000 + 1);
    pc_present();
    ASSERT_EQ(console.frames().size(), 1u);  // the whole box in one picture
}

TEST_F(PopupBoxTest, DestroyingAnOpenBoxLeavesItsImage) {
    build(&box, {10, 5, 20, 9}, "t");
    box_draw(&box);
    std::array<uint8_t, 4000> image;
    std::memcpy(image.data(), pc_text_page(0), image.size());
    box_destroy(&box, 0);
    EXPECT_EQ(std::memcmp(image.data(), pc_text_page(0), image.size()), 0);
    EXPECT_EQ(box.title, nullptr);
    EXPECT_EQ(box.background, nullptr);
}

TEST_F(PopupBoxTest, HeapBoxIsBuiltAndGivenBack) {
    PopupBox* heap_box =
        box_construct(nullptr, {10, 5, 20, 9}, LINE_CHARS.data(), PART_ATTRS.data(), SOLID_SHADOW, "heap", 1);
    ASSERT_NE(heap_box, nullptr);
    box_draw(heap_box);
    EXPECT_EQ(box_close(heap_box), 0);
    box_destroy(heap_box, 1);  // the leak checker sees anything left behind
    box_destroy(nullptr, 1);
    EXPECT_TRUE(page_is_pattern());
}

TEST_F(PopupBoxTest, ConstructionCopiesWhatItIsGiven) {
    std::array<uint8_t, 9> chars = ASCII_CHARS;
    std::array<uint8_t, 9> attrs = PART_ATTRS;
    char title[] = "ab";
    ASSERT_EQ(box_construct(&box, {10, 3, 20, 6}, chars.data(), attrs.data(), SOLID_SHADOW, title, 1), &box);
    chars.fill('#');
    attrs.fill(0x77);
    title[0] = 'Z';
    box_draw(&box);
    EXPECT_EQ(page_text(9, 2, 11), "+---ab----+");
    EXPECT_EQ(page_attr(9, 2), 0x10);
}

TEST_F(PopupBoxTest, DrawingAnOpenBoxAgainSavesTheBoxItself) {
    build(&box, {10, 5, 20, 9}, "t");
    box_draw(&box);
    std::array<uint8_t, 4000> image;
    std::memcpy(image.data(), pc_text_page(0), image.size());
    box_draw(&box);
    EXPECT_EQ(box_close(&box), 0);
    EXPECT_EQ(std::memcmp(image.data(), pc_text_page(0), image.size()), 0);
}

TEST_F(PopupBoxTest, SettersReplaceWhatTheBoxDraws) {
    build(&box, {10, 5, 20, 9}, "", NO_SHADOW, 1, ASCII_CHARS);
    box_set_position(&box, BoxFrame{9, 4, 15, 7});  // stored as given
    EXPECT_EQ(box.left, 9);
    EXPECT_EQ(box.top, 4);
    EXPECT_EQ(box.right, 15);
    EXPECT_EQ(box.bottom, 7);
    box_set_frame_chars(&box, LINE_CHARS.data());
    constexpr std::array<uint8_t, 9> grey{7, 7, 7, 7, 7, 7, 7, 7, 7};
    box_set_frame_attrs(&box, grey.data());
    box_set_title(&box, "@1F@ok");
    EXPECT_EQ(box.title_width, 2);
    box_draw(&box);
    EXPECT_EQ(page_char(9, 4), 0xDA);
    EXPECT_EQ(page_attr(9, 4), 0x07);
    EXPECT_EQ(page_text(11, 4, 2), "ok");
    EXPECT_EQ(page_attr(11, 4), 0x1F);
    EXPECT_EQ(page_char(15, 7), 0xD9);
    EXPECT_TRUE(untouched(16, 7));

    EXPECT_EQ(box_close(&box), 0);
    EXPECT_TRUE(page_is_pattern());
    box_set_settings(&box, ATTR_SHADOW);
    EXPECT_EQ(box.settings.shadow_by_attr, 1);
    EXPECT_EQ(box.settings.shadow_on, 1);
}

// The area is exactly what is saved and put back: cells changed while the box is open come
// back at its close (from the background, or blanked) inside the area, and stay as changed
// outside it. With a shadow the area takes in the two cells right of the top-right corner and
// the two below the bottom-left one, which nothing draws on; without one it is the frame.
struct AreaCase {
    const char* name;
    BoxSettings settings;
    uint8_t save_background;
};
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class ClosedArea : public PopupBoxTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(ClosedArea, IsWhatClosingPutsBack) {
    const AreaCase& t = GetParam();
    // The box {10, 5, 20, 9}: frame columns 9-19 of rows 4-8, 0-based.
    struct Probe {
        int column, row;
        bool in_area_with_shadow, in_area_without;
    };
    constexpr Probe probes[] = {{20, 4, true, false},  {21, 4, true, false},  // right of the top-right corner
                                {9, 9, true, false},   {10, 9, true, false},  // below the bottom-left corner
                                {21, 6, true, false},  {15, 9, true, false},  // the shadow
                                {19, 8, true, true},   {9, 4, true, true},    // the frame's corners
                                {22, 6, false, false}, {15, 10, false, false},
                                {8, 6, false, false},  {15, 3, false, false}};
    using Closer = int (*)(PopupBox*);
    for (Closer close : {Closer{box_close}, Closer{box_implode}}) {
        SCOPED_TRACE(close == Closer{box_close} ? "box_close" : "box_implode");
        paint_pattern();
        build(&box, {10, 5, 20, 9}, "t", t.settings, t.save_background);
        box_draw(&box);
        for (const Probe& p : probes) {
            pc_text_page(0)[2 * (80 * p.row + p.column)] = 'Z';
            pc_text_page(0)[2 * (80 * p.row + p.column) + 1] = 0x70;
        }
        EXPECT_EQ(close(&box), 0);
        for (const Probe& p : probes) {
            SCOPED_TRACE(testing::Message() << "column " << p.column << ", row " << p.row);
            const bool in_area = t.settings.shadow_on ? p.in_area_with_shadow : p.in_area_without;
            if (!in_area) {
                EXPECT_EQ(page_char(p.column, p.row), 'Z');
                EXPECT_EQ(page_attr(p.column, p.row), 0x70);
            } else if (t.save_background) {
                EXPECT_TRUE(untouched(p.column, p.row));
            } else {
                EXPECT_EQ(page_char(p.column, p.row), t.settings.erase_char);
                EXPECT_EQ(page_attr(p.column, p.row), t.settings.erase_attr);
            }
        }
        box_destroy(&box, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, ClosedArea,
                         ::testing::Values(AreaCase{"ShadowSaved", SOLID_SHADOW, 1},
                                           AreaCase{"NoShadowSaved", NO_SHADOW, 1},
                                           AreaCase{"ShadowBlanked", ATTR_SHADOW, 0},
                                           AreaCase{"NoShadowBlanked", NO_SHADOW, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A box draws through its own screen object: the global one keeps its cursor, colour and
// write target (here the off-screen buffer, which stays as it was) through every way of
// opening and closing.
TEST_F(PopupBoxTest, OpeningAndClosingLeaveTheGlobalScreenAlone) {
    ASSERT_EQ(screen_construct(&g_screen), &g_screen);
    screen_select_target(&g_screen, TARGET_OFFSCREEN, 0);
    screen_goto(&g_screen, 7, 3);
    screen_set_attr(&g_screen, 0x5A);
    std::memset(g_screen.offscreen.get(), 0xA5, SCREEN_BYTES);
    const uint16_t cursor = g_screen.cursor;
    const uint8_t* const target = g_screen.target_base;

    build(&box, {10, 5, 20, 9}, "@1F@title");
    box_draw(&box);
    box_close(&box);
    box_explode(&box);
    box_implode(&box);

    EXPECT_EQ(g_screen.cursor, cursor);
    EXPECT_EQ(g_screen.attribute, 0x5A);
    EXPECT_EQ(g_screen.target, TARGET_OFFSCREEN);
    EXPECT_EQ(g_screen.target_base, target);
    EXPECT_TRUE(std::all_of(g_screen.offscreen.get(), g_screen.offscreen.get() + SCREEN_BYTES,
                            [](uint8_t b) { return b == 0xA5; }));
    EXPECT_TRUE(page_is_pattern());
    screen_destroy(&g_screen, 0);
}

// A setter that moves the box so that its area no longer fits the saved background must not
// write past the buffer: such a box saves nothing and blanks its area when it closes.
TEST_F(PopupBoxTest, AreaGrownBeyondTheBackgroundIsBlankedNotOverrun) {
    build(&box, {10, 5, 14, 8}, "", NO_SHADOW);
    box_set_position(&box, BoxFrame{2, 2, 40, 12});
    box_draw(&box);
    EXPECT_EQ(box_close(&box), 0);
    EXPECT_EQ(page_char(20, 7), NO_SHADOW.erase_char);
    EXPECT_EQ(page_attr(20, 7), NO_SHADOW.erase_attr);
    EXPECT_TRUE(untouched(41, 7));
}

}  // namespace
