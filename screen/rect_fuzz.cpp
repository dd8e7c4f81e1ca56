// Fuzz target for the rectangle and cursor operations: any corners, amounts, directions,
// targets and positions. A save writes into a buffer of exactly screen_rect_bytes bytes, so the
// sanitizers see any cell written past what its caller was told to provide, and any access
// outside the write target.
#include <cstdint>
#include <cstring>
#include <vector>

#include "screen/markup.h"
#include "screen/pages.h"
#include "screen/screen_fuzz_support.h"

namespace {

uint16_t word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TextScreen* s = screen_fuzz::fuzz_screen();
    // Each 14-byte record is one operation on one rectangle.
    for (; size >= 14; data += 14, size -= 14) {
        const uint16_t left = word(data), top = word(data + 2);
        const uint16_t right = word(data + 4), bottom = word(data + 6);
        const uint16_t amount = word(data + 8);
        const uint8_t op = data[10], direction = data[11];
        screen_select_target(s, data[12] % 6, data[12] & 0x80);
        screen_set_attr(s, data[13]);
        std::vector<uint8_t> buffer(screen_rect_bytes(left, top, right, bottom));
        switch (op % 8) {
        case 0: screen_fill_rect(s, left, top, right, bottom, data[13]); break;
        case 1: screen_save_rect(s, left, top, right, bottom, buffer.data()); break;
        case 2: screen_restore_rect(s, left, top, right, bottom, buffer.data()); break;
        case 3: screen_shift_rect(s, left, top, right, bottom, amount, direction); break;
        case 4: screen_rotate_rect(s, left, top, right, bottom, amount, direction); break;
        case 5:
            screen_goto(s, static_cast<uint8_t>(left), static_cast<uint8_t>(top));
            screen_put_char(s, static_cast<uint8_t>(right));
            screen_store_attr(s);
            break;
        case 6:
            s->cursor = amount;  // a cursor from anywhere: stores past the screen write nothing
            screen_store_char(s, data[13]);
            screen_peek_byte(s, right);
            screen_fill_cells(s, s->target_base + (left % SCREEN_BYTES), 'x', bottom);
            break;
        default:
            screen_show_page(s, direction % 6);
            screen_scroll_down(s, static_cast<uint8_t>(amount));
            screen_scroll_up(s);
            break;
        }
    }
    return 0;
}
