// Boxes built when the heap refuses a block: a box taken from the heap is not built at all,
// and a box missing one of its own blocks still opens and closes whole, writing nothing outside
// its area and nothing through a missing buffer.
//
// This test program's allocations go through the replacements below, which can be told to
// refuse one: a box takes its storage as an object, and its screen's four buffers, its
// background and its title copy as arrays, in that order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <ostream>
#include <string>

#include "boxes/box_test_util.h"
#include "boxes/popup_box.h"

namespace {

// Arrays still to be handed out before one is refused; negative: never refuse.
int g_arrays_before_refusal = -1;
bool g_refuse_next_object = false;

// A block of `bytes`, or null when it is to be refused.
void* take_object(std::size_t bytes) noexcept {
    if (g_refuse_next_object) {
        g_refuse_next_object = false;
        return nullptr;
    }
    return std::malloc(bytes != 0 ? bytes : 1);
}

void* take_array(std::size_t bytes) noexcept {
    if (g_arrays_before_refusal == 0) {
        g_arrays_before_refusal = -1;
        return nullptr;
    }
    if (g_arrays_before_refusal > 0) --g_arrays_before_refusal;
    return std::malloc(bytes != 0 ? bytes : 1);
}

}  // namespace

// GCC, once it inlines these into a caller, takes the free() in the deletes below for the
// release of a block from the built-in operator new, which they replace.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Both forms of each, since the box asks without exceptions and the screen with them.
void* operator new(std::size_t bytes) {
    if (void* p = take_object(bytes)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return take_object(bytes); }
void* operator new[](std::size_t bytes) {
    if (void* p = take_array(bytes)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return take_array(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace box_test;

class BoxWithoutHeapTest : public BoxFixture {
protected:
    void TearDown() override {
        g_arrays_before_refusal = -1;
        g_refuse_next_object = false;
        BoxFixture::TearDown();
    }
};

TEST_F(BoxWithoutHeapTest, HeapBoxRefusedItsStorageIsNull) {
    g_refuse_next_object = true;
    EXPECT_EQ(box_construct(nullptr, {10, 5, 20, 9}, ASCII_CHARS.data(), PART_ATTRS.data(), SOLID_SHADOW, "t", 1),
              nullptr);
    EXPECT_FALSE(g_refuse_next_object) << "the refusal was reached";
    EXPECT_TRUE(page_is_pattern());
}

// What the box still does when the array it takes `refused`-th is refused.
struct RefusalCase {
    const char* name;
    int refused;          // 0-3 the screen's buffers, 4 the background, 5 the title copy
    bool closing_blanks;  // no background: the area is blanked instead of put back
    const char* top_row;  // the title, or where it cannot be printed an unbroken edge
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedArray : public BoxWithoutHeapTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedArray, BoxStillOpensAndClosesWhole) {
    const RefusalCase& t = GetParam();
    PopupBox box;
    g_arrays_before_refusal = t.refused;
    ASSERT_EQ(box_construct(&box, {10, 5, 20, 9}, ASCII_CHARS.data(), PART_ATTRS.data(), SOLID_SHADOW, "ab", 1), &box);
    EXPECT_EQ(g_arrays_before_refusal, -1) << "the refusal was reached";
    EXPECT_EQ(box.background == nullptr, t.closing_blanks);

    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        paint_pattern();
        if (animated)
            box_explode(&box);
        else
            box_draw(&box);
        EXPECT_EQ(page_text(9, 4, 11), t.top_row);
        EXPECT_EQ(page_char(15, 7), ' ');  // the interior
        EXPECT_EQ(page_char(21, 6), SOLID_SHADOW.shadow_char);
        EXPECT_EQ(animated ? box_implode(&box) : box_close(&box), 0);
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                const bool in_area = c >= 9 && c <= 21 && r >= 4 && r <= 9;
                if (in_area && t.closing_blanks) {
                    ASSERT_EQ(page_char(c, r), SOLID_SHADOW.erase_char) << c << "," << r;
                    ASSERT_EQ(page_attr(c, r), SOLID_SHADOW.erase_attr) << c << "," << r;
                } else {
                    ASSERT_TRUE(untouched(c, r)) << c << "," << r;
                }
            }
    }
    box_destroy(&box, 0);  // the leak checker sees anything left behind
}

INSTANTIATE_TEST_SUITE_P(Boxes, RefusedArray,
                         ::testing::Values(RefusalCase{"ScreenScratch", 0, false, "+---------+"},
                                           RefusalCase{"ScreenScratch2", 1, false, "+---------+"},
                                           RefusalCase{"ScreenFormatBuffer", 2, false, "+---------+"},
                                           RefusalCase{"ScreenOffscreen", 3, false, "+---------+"},
                                           RefusalCase{"Background", 4, true, "+---ab----+"},
                                           RefusalCase{"TitleCopy", 5, false, "+---------+"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
