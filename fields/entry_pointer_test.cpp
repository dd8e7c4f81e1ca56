// A click in an entry field: the keys that put the cursor on the clicked character.
#include <gtest/gtest.h>

#include "fields/entry_core.h"

namespace {

// Reports count columns and rows from 0, while the field's start counts from 1.
constexpr PcPointer click(int column, int row) {
    return PcPointer{PcPointerAction::click, static_cast<uint8_t>(column), static_cast<uint8_t>(row), false};
}

TEST(EntryFieldPointer, AClickOnACellGivesHomeThenRightUpToTheTextsEnd) {
    char text[11] = "abcd";
    // With no screen attached, the keys must follow from the field's start, length and width
    // alone.
    EntryField field{nullptr, text, "", 10};
    field.start_column = 15;  // 1-based: cells 15 to 24 of row 10
    field.start_row = 10;
    field.length = 4;
    const PointerKeys home_only{KEY_HOME};
    const PointerKeys two{KEY_HOME, KEY_RIGHT, KEY_RIGHT};
    const PointerKeys to_end{KEY_HOME, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT};
    // Column 16 is 16 - 14 = 2 cells in, so two Rights. Column 23 is cell 9, past the four
    // characters, so it stops at four. Columns 13 and 24 lie just outside, and a wheel turn gives
    // no keys even on a cell.
    const struct {
        PcPointer report;
        std::optional<PointerKeys> keys;
    } cases[] = {
        {click(14, 9), home_only},    {click(16, 9), two},
        {click(18, 9), to_end},       {click(23, 9), to_end},
        {click(13, 9), std::nullopt}, {click(24, 9), std::nullopt},
        {click(16, 8), std::nullopt}, {PcPointer{PcPointerAction::wheel_down, 16, 9, false}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report.column);
        EXPECT_EQ(entry_field_pointer_keys(field, c.report), c.keys);
    }
}

}  // namespace
