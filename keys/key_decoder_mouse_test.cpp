// The terminal's mouse reports: SGR presses into pointer reports in the frame's cells, releases,
// motion and other buttons into nothing, the legacy form and broken reports never into text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/key_decoder.h"

namespace {

using Input = std::vector<PcInput>;

// Expected cells count from 0 while the reports count from 1, so a report at 80;25 is written
// at(CLICK, 79, 24). Values must fit a byte.
constexpr PcPointer at(PcPointerAction action, int column, int row, bool shift = false) {
    return PcPointer{action, static_cast<uint8_t>(column), static_cast<uint8_t>(row), shift};
}
constexpr auto CLICK = PcPointerAction::click;
constexpr auto UP = PcPointerAction::wheel_up;
constexpr auto DOWN = PcPointerAction::wheel_down;
// The plain keys that surround reports in the cases; getting them back unchanged shows that a
// report swallowed nothing of its neighbours.
constexpr PcKeystroke A{'a', 0x1E}, B{'b', 0x30};

// Feeds `bytes` whole and byte by byte (the reports must come out the same in any split), then
// the timeout; the frame's origin at `origin`.
Input decode(const std::string& bytes, PointerOrigin origin, size_t split) {
    KeyDecoder decoder;
    decoder.set_pointer_origin(origin);
    std::deque<PcInput> out;
    // A split of 0 means one single feed. It needs its own branch, as a loop stepping by 0 would
    // never end.
    if (split == 0) {
        decoder.feed(bytes, out);
    } else {
        for (size_t i = 0; i < bytes.size(); i += split) decoder.feed(std::string_view(bytes).substr(i, split), out);
    }
    // Brings out whatever the decoder still holds, so a report left unfinished would show up in
    // the result if it leaked as keys.
    decoder.timeout(out);
    return {out.begin(), out.end()};
}

struct MouseCase {
    const char* what;
    std::string bytes;
    Input expected;
    PointerOrigin origin{};
};

TEST(KeyDecoderMouse, TakesSgrPressesIntoPointerReportsAndNothingElseOfTheMouse) {
    // With origin {10, 3}, a report at 11;4 gives column 11-1-10 = 0 and row 4-1-3 = 0, while 91
    // gives column 80 and 29 gives row 25, each one past the last cell. In the button number 4 is
    // Shift and 64 the wheel, so 68 is wheel up with Shift. The legacy form takes three bytes
    // after its M; a control byte among them ends it and counts as a key itself. Literals are
    // split before a or b because a hex escape would take those letters in as digits.
    const MouseCase cases[] = {
        {"a click in the first cell", "\x1b[<0;1;1M", {at(CLICK, 0, 0)}},
        {"a click in the last cell", "\x1b[<0;80;25M", {at(CLICK, 79, 24)}},
        {"its release is nothing", "\x1b[<0;5;6M\x1b[<0;5;6m", {at(CLICK, 4, 5)}},
        {"Shift with a click", "\x1b[<4;10;3M", {at(CLICK, 9, 2, true)}},
        {"Ctrl and Meta are no Shift", "\x1b[<24;10;3M", {at(CLICK, 9, 2)}},
        {"the wheel", "\x1b[<64;2;2M\x1b[<65;3;3M", {at(UP, 1, 1), at(DOWN, 2, 2)}},
        {"the wheel with Shift", "\x1b[<68;2;2M\x1b[<69;2;2M", {at(UP, 1, 1, true), at(DOWN, 1, 1, true)}},
        {"the horizontal wheel as Shift", "\x1b[<66;2;2M\x1b[<67;2;2M", {at(UP, 1, 1, true), at(DOWN, 1, 1, true)}},
        {"the middle and right buttons", "\x1b[<1;2;2M\x1b[<2;2;2M", {}},
        {"the side buttons", "\x1b[<128;2;2M\x1b[<129;2;2M", {}},
        {"motion with and without a button", "\x1b[<32;2;2M\x1b[<35;9;9M\x1b[<96;2;2M", {}},
        {"in order with the keys", "a\x1b[<0;7;8Mb", {A, at(CLICK, 6, 7), B}},
        {"the frame's origin taken off", "\x1b[<0;11;4M", {at(CLICK, 0, 0)}, {10, 3, true}},
        {"left of and above the frame", "\x1b[<0;10;4M\x1b[<0;11;3M", {}, {10, 3, true}},
        {"right of and below the frame", "\x1b[<0;91;4M\x1b[<0;11;29M", {}, {10, 3, true}},
        {"while the notice stands", "\x1b[<0;1;1M\x1b[<64;1;1M", {}, {0, 0, false}},
        {"a huge cell", "\x1b[<0;99999999;1M", {}},
        {"a cell 0 (none)", "\x1b[<0;0;0M", {}},
        {"too few parameters", "\x1b[<0;1M\x1b[<0M\x1b[<M", {}},
        {"too many parameters", "\x1b[<0;1;1;1M", {}},
        {"an overlong report", "\x1b[<" + std::string(60, '1') + ";1;1M" + "a", {A}},
        {"broken off by a key",
         "\x1b[<0;1\x1b"
         "b",
         {PcKeystroke{0x00, 0x30}}},
        {"the legacy form, read whole",
         "\x1b[M !!a\x1b[M`\xff\xff"
         "b",
         {A, B}},
        {"the legacy form broken off",
         "\x1b[M \x01"
         "a",
         {PcKeystroke{0x01, 0x1E}, A}},
    };
    for (const MouseCase& c : cases) {
        // Each split runs on a new decoder, so no case inherits a half-read sequence from the one
        // before.
        for (const size_t split : {size_t{0}, size_t{1}}) {
            SCOPED_TRACE(std::string(c.what) + (split ? ", byte by byte" : ""));
            EXPECT_EQ(decode(c.bytes, c.origin, split), c.expected);
        }
    }
}

TEST(KeyDecoderMouse, AKeysOnlyReaderGetsTheKeysAroundAReport) {
    KeyDecoder decoder;
    std::deque<PcKeystroke> keys;
    // Feeding a queue of PcKeystroke leaves no place for pointer reports: the click between the
    // keys and the wheel turn after them must both vanish without disturbing the order.
    decoder.feed("a\x1b[<0;7;8Mb\x1b[<65;1;1M", keys);
    EXPECT_EQ(keys, (std::deque<PcKeystroke>{A, B}));
}

}  // namespace
