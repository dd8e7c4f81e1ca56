// A TextScreen whose buffers cannot all be had: construction gives back what it took and
// yields null, and the object left behind writes nothing anywhere.
//
// This test program's array allocations go through the replacement below, which can be told to
// refuse one: the screen's four buffers are the only arrays a construction takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "screen/markup.h"
#include "screen/pages.h"
#include "screen/screen_test_support.h"
#include "screen/text_screen.h"

namespace {

// Arrays still to be handed out before one is refused; negative: never refuse.
int g_arrays_before_refusal = -1;

void* take_array(std::size_t bytes) {
    if (g_arrays_before_refusal == 0) {
        g_arrays_before_refusal = -1;
        throw std::bad_alloc();
    }
    if (g_arrays_before_refusal > 0) --g_arrays_before_refusal;
    if (void* p = std::malloc(bytes != 0 ? bytes : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new[](std::size_t bytes) { return take_array(bytes); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace screen_test;

class ScreenWithoutBuffersTest : public MachineFixture {};

// The buffers in the order construction takes them.
constexpr const char* BUFFER_NAMES[] = {"scratch", "scratch2", "format_buffer", "offscreen"};

TEST_F(ScreenWithoutBuffersTest, ConstructionYieldsNullAndGivesBackWhatItTook) {
    // The sanitizer's leak check proves that what was taken before the refusal is given back.
    for (int refused = 0; refused < 4; ++refused) {
        TextScreen screen;
        g_arrays_before_refusal = refused;
        EXPECT_EQ(screen_construct(&screen), nullptr) << BUFFER_NAMES[refused];
        EXPECT_FALSE(screen.scratch || screen.scratch2 || screen.format_buffer || screen.offscreen)
            << BUFFER_NAMES[refused];

        g_arrays_before_refusal = refused;
        EXPECT_EQ(screen_construct(nullptr), nullptr) << BUFFER_NAMES[refused];
        EXPECT_EQ(g_arrays_before_refusal, -1) << "the refusal was reached";
    }
}

TEST_F(ScreenWithoutBuffersTest, TheObjectLeftBehindWritesThroughNoMissingBuffer) {
    TextScreen screen;
    g_arrays_before_refusal = 0;
    ASSERT_EQ(screen_construct(&screen), nullptr);
    TextScreen* s = &screen;
    poke_text(0, 0, "abc");
    const auto before = pc_machine().text_memory;

    screen_select_target(s, TARGET_OFFSCREEN, 0);  // no buffer to select
    EXPECT_EQ(s->target_base, pc_text_page(0));
    markup_printf(s, "%s", "no format buffer");
    screen_shift_rect(s, 0, 0, 10, 2, 1, SHIFT_UP);
    screen_rotate_rect(s, 0, 0, 10, 2, 1, SHIFT_LEFT);
    screen_show_page(s, TARGET_OFFSCREEN);
    EXPECT_EQ(pc_machine().text_memory, before);
    screen_destroy(s, 0);
}

}  // namespace
