// Pointer maps installed as the PC's handler: nesting, handing on what a map does not answer,
// and the keys they store.
#include "screen/pointer_map.h"

#include <gtest/gtest.h>

#include "pc/machine.h"
#include "testing/headless_console.h"

namespace {

constexpr PcPointer CLICK{PcPointerAction::click, 9, 2, false};
constexpr PcPointer ELSEWHERE{PcPointerAction::click, 0, 0, false};

struct PointerMapTest : ::testing::Test {
    HeadlessConsole console;
    void SetUp() override { pc_machine_start(&console); }
    void TearDown() override { pc_machine_stop(); }
};

// The outer map answers every report with 'o'; the inner one only the click on its cell.
std::optional<PointerKeys> outer(const PcPointer&) { return PointerKeys{'o'}; }
std::optional<PointerKeys> inner(const PcPointer& p) {
    if (!pointer_clicks(p, 10, 3)) return std::nullopt;
    return PointerKeys{KEY_HOME, 'i'};
}

TEST_F(PointerMapTest, AnInnerMapHandsOnWhatItDoesNotAnswerAndTheOuterComesBack) {
    const PointerScope outer_scope(outer);
    {
        const PointerScope inner_scope(inner);
        console.push_pointer(CLICK);
        console.push_pointer(ELSEWHERE);
        EXPECT_EQ(keycode_of(pc_kbd_read()), KEY_HOME);
        EXPECT_EQ(pc_kbd_read(), (PcKeystroke{'i', 0x17}));  // with the key's scan code
        EXPECT_EQ(pc_kbd_read().ascii, 'o');
    }
    console.push_pointer(CLICK);
    EXPECT_EQ(pc_kbd_read().ascii, 'o');
}

TEST_F(PointerMapTest, AfterTheLastScopeReportsAreDropped) {
    { const PointerScope scope(pointer_any_click(KEY_ENTER)); }
    console.push_pointer(CLICK);
    EXPECT_FALSE(pc_kbd_check(nullptr));
}

TEST_F(PointerMapTest, AnyClickMapIgnoresTheWheel) {
    const PointerScope scope(pointer_any_click(KEY_ESC));
    console.push_pointer(PcPointer{PcPointerAction::wheel_up, 9, 2, false});
    console.push_pointer(ELSEWHERE);
    EXPECT_EQ(pc_kbd_read(), ESC_KEY);
    EXPECT_FALSE(pc_kbd_check(nullptr));
}

TEST(PointerItemKey, FindsEachItemWhereTheLineShowsIt) {
    // "ab [X] cd [YY]" printed from column 3 (1-based) on row 7: [X] on 0-based columns 5-7.
    constexpr PointerItem items[] = {{"[X]", 'x'}, {"[YY]", 'y'}, {"[Z]", 'z'}};
    const char* line = "@1F@ab @0B@[X]@07@ cd `3[YY]";
    const struct {
        int column;
        std::optional<KeyCode> key;
    } cases[] = {{4, std::nullopt}, {5, 'x'}, {7, 'x'}, {8, std::nullopt}, {12, 'y'}, {15, 'y'}, {16, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(pointer_item_key(PcPointer{PcPointerAction::click, static_cast<uint8_t>(c.column), 6, false}, line, 3,
                                   7, items),
                  c.key);
    }
    EXPECT_EQ(pointer_item_key(PcPointer{PcPointerAction::click, 5, 5, false}, line, 3, 7, items), std::nullopt);
}

}  // namespace
