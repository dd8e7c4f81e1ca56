// Write targets (the four text pages and the off-screen buffer), showing a page or the buffer,
// and the rectangle operations on the write target.
//
// A rectangle is clipped to the screen before anything is touched, and one whose byte count
// does not fit the 16 bits of screen_rect_bytes is left alone, so that the bytes a save writes
// never exceed the buffer size screen_rect_bytes gave its caller.
#include "screen/pages.h"

#include <algorithm>
#include <cstring>

#include "pc/pc.h"

namespace {

constexpr uint8_t PAGE_COUNT = 4;
constexpr uint8_t SPACE = 0x20;

// A rectangle clipped to the screen: `width` in bytes, `height` in rows.
struct Area {
    uint8_t* first = nullptr;  // the top left cell in the write target
    unsigned width = 0;
    unsigned height = 0;
    unsigned row_bytes = 0;
    unsigned bytes() const { return width * height; }
    uint8_t* row(unsigned r) const { return first + r * row_bytes; }
};

// False for an empty rectangle, one off the screen, or one too large for its 16-bit size.
bool clip(const TextScreen* s, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, Area* area) {
    if (s->target_base == nullptr || right <= left || bottom <= top) return false;
    const uint32_t full_bytes = static_cast<uint32_t>(right - left) * static_cast<uint32_t>(bottom - top) * 2;
    if (full_bytes > 0xFFFF) return false;
    const uint16_t r = std::min<uint16_t>(right, s->columns);
    const uint16_t b = std::min<uint16_t>(bottom, s->rows);
    if (r <= left || b <= top) return false;
    area->first = s->target_base + top * s->row_bytes + left * 2;
    area->width = (r - left) * 2u;
    area->height = b - top;
    area->row_bytes = s->row_bytes;
    return true;
}

void fill_with_spaces(const TextScreen* s, uint8_t* at, unsigned bytes) {
    for (unsigned i = 0; i + 1 < bytes; i += 2) {
        at[i] = SPACE;
        at[i + 1] = s->attribute;
    }
}

void save_area(const Area& a, uint8_t* buffer) {
    for (unsigned r = 0; r < a.height; ++r) std::memcpy(buffer + r * a.width, a.row(r), a.width);
}

void restore_area(const Area& a, const uint8_t* buffer) {
    for (unsigned r = 0; r < a.height; ++r) std::memcpy(a.row(r), buffer + r * a.width, a.width);
}

bool valid_direction(uint8_t direction) { return direction >= SHIFT_UP && direction <= SHIFT_RIGHT; }

// The rows (up, down) or cells of a row (left, right) the rectangle has: the most that can move.
unsigned units_in(const Area& a, uint8_t direction) { return direction <= SHIFT_DOWN ? a.height : a.width / 2; }

// Moves the `length` bytes at `run` by `out` bytes towards its start (or its end), and fills the
// `out` bytes it vacates from what was pushed out (a rotation, given `keep` to hold it) or with
// spaces in `attribute` (a shift, `keep` null).
void move_run(const TextScreen* s, uint8_t* run, unsigned length, unsigned out, bool towards_start, uint8_t* keep) {
    uint8_t* leaving = towards_start ? run : run + length - out;
    uint8_t* vacated = towards_start ? run + length - out : run;
    if (keep) std::memcpy(keep, leaving, out);
    if (towards_start)
        std::memmove(run, run + out, length - out);
    else
        std::memmove(run + out, run, length - out);
    if (keep)
        std::memcpy(vacated, keep, out);
    else
        fill_with_spaces(s, vacated, out);
}

// Moves the saved rectangle in `work` by `amount` rows (up, down) or cells (left, right): up and
// down move the whole block by whole rows, left and right move each row by whole cells.
void move_saved(const TextScreen* s, const Area& a, uint8_t* work, unsigned amount, uint8_t direction, uint8_t* keep) {
    if (direction == SHIFT_UP || direction == SHIFT_DOWN) {
        move_run(s, work, a.bytes(), amount * a.width, direction == SHIFT_UP, keep);
        return;
    }
    for (unsigned r = 0; r < a.height; ++r)
        move_run(s, work + r * a.width, a.width, amount * 2, direction == SHIFT_LEFT, keep);
}

void shift_or_rotate(TextScreen* s, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint16_t amount,
                     uint8_t direction, bool rotate) {
    Area a;
    if (!valid_direction(direction) || !s->scratch || (rotate && !s->scratch2)) return;
    if (!clip(s, left, top, right, bottom, &a)) return;
    const unsigned units = std::min<unsigned>(amount, units_in(a, direction));
    save_area(a, s->scratch.get());
    move_saved(s, a, s->scratch.get(), units, direction, rotate ? s->scratch2.get() : nullptr);
    restore_area(a, s->scratch.get());
}

}  // namespace

void screen_select_target(TextScreen* s, uint8_t target, uint8_t track) {
    if (target > TARGET_OFFSCREEN) return;  // no such target: nothing changes
    if (target == TARGET_OFFSCREEN && !s->offscreen) return;
    s->track_hw_cursor = track != 0 ? 1 : 0;
    if (target < PAGE_COUNT) {
        const bool was_page = s->target_is_page == 1 && s->target < PAGE_COUNT;
        if (was_page) s->page_cursor[s->target] = s->cursor;
        s->target_base = pc_text_page(target);
        if (was_page) s->cursor = s->page_cursor[target];
        s->target_is_page = 1;
    } else {
        s->target_base = s->offscreen.get();
        s->target_is_page = 0;
        s->track_hw_cursor = 0;
    }
    s->target = target;
}

void screen_show_page(TextScreen* s, uint8_t page) {
    if (page < PAGE_COUNT) {
        pc_video_select_page(page);
        s->visible_page = page;
        if (page == s->target) s->track_hw_cursor = 1;
    } else if (page == TARGET_OFFSCREEN && s->offscreen) {
        screen_select_target(s, s->visible_page, 0);
        std::memcpy(s->target_base, s->offscreen.get(), s->screen_bytes);
        screen_select_target(s, TARGET_OFFSCREEN, 0);
    }
}

void screen_fill_rect(TextScreen* s, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint8_t ch) {
    Area a;
    if (!clip(s, left, top, right, bottom, &a)) return;
    for (unsigned r = 0; r < a.height; ++r) screen_fill_cells(s, a.row(r), ch, static_cast<uint16_t>(a.width));
}

uint16_t screen_rect_bytes(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom) {
    // Unsigned throughout, so that the product wraps to 16 bits as the caller's size does.
    const uint32_t width = static_cast<uint16_t>(left - right);
    const uint32_t height = static_cast<uint16_t>(top - bottom);
    return static_cast<uint16_t>(width * height * 2u);
}

void screen_save_rect(TextScreen* s, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint8_t* buffer) {
    Area a;
    if (buffer != nullptr && clip(s, left, top, right, bottom, &a)) save_area(a, buffer);
}

void screen_restore_rect(TextScreen* s, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom,
                         const uint8_t* buffer) {
    Area a;
    if (buffer != nullptr && clip(s, left, top, right, bottom, &a)) restore_area(a, buffer);
}

void screen_shift_rect(TextScreen* s, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint16_t amount,
                       uint8_t direction) {
    shift_or_rotate(s, left, top, right, bottom, amount, direction, false);
}

void screen_rotate_rect(TextScreen* s, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint16_t amount,
                        uint8_t direction) {
    shift_or_rotate(s, left, top, right, bottom, amount, direction, true);
}
