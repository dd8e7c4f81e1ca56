// The pop-up box: construction and destruction, drawing it whole, closing it, the setters.
#include "boxes/popup_box.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "boxes/box_area.h"
#include "boxes/box_cells.h"
#include "screen/markup.h"
#include "screen/pages.h"
#include "screen/waits.h"

namespace {

// Heap blocks are taken without throwing: a box that could not get one works without it.
template <typename T>
std::unique_ptr<T[]> try_allocate(size_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

std::unique_ptr<char[]> copy_title(const char* title) {
    const size_t length = std::strlen(title);
    auto copy = try_allocate<char>(length + 2);
    if (copy) std::memcpy(copy.get(), title, length + 1);
    return copy;
}

// True when `background` can hold the area as it is now (a setter may have moved the box).
bool background_usable(const PopupBox* box) {
    if (!box->save_background || !box->background) return false;
    const BoxArea a = box_area(box);
    return screen_rect_bytes(a.left, a.top, a.right, a.bottom) <= box->background_bytes;
}

void store_run(PopupBox* box, uint8_t ch, int count) {
    for (int i = 0; i < count; ++i) screen_store_char(&box->own_screen, ch);
}

// `count` shadow cells from (column, row) to the right, as far as the screen has cells: a box
// may stand so near the edge that its shadow would go past it, and a cell stored past the last
// column would land at the start of the next row, outside the area the box saves.
void store_shadow_run(PopupBox* box, int column, int row, int count) {
    if (row >= SCREEN_ROWS) return;
    TextScreen* s = &box->own_screen;
    box_go_to(box, column, row);
    for (int i = 0; i < std::min(count, SCREEN_COLUMNS - column); ++i) {
        if (box->settings.shadow_by_attr)
            screen_store_attr(s);
        else
            screen_store_char(s, box->settings.shadow_char);
    }
}

// The cells the top edge leaves for the title: none when the title cannot be printed, because
// the box got no copy of it or its screen no format buffer, so that the edge is then unbroken
// instead of showing a gap of whatever lay under the box.
int shown_title_width(const PopupBox* box) {
    return box->title && box->own_screen.format_buffer ? box->title_width : 0;
}

// The top edge with the title centred in it. The title is printed as data, never as a format.
void draw_top_edge(PopupBox* box) {
    TextScreen* s = &box->own_screen;
    const int left = box->left, right = box->right, top = box->top;
    const int title_width = shown_title_width(box);
    const int pad = (right - left) / 2 - title_width / 2;
    box_go_to(box, left, top);
    box_store_part(box, 0);
    screen_set_attr(s, box->frame_attrs[1]);
    for (int c = left + 1; c < left + pad; ++c) {
        box_go_to(box, c, top);
        screen_store_char(s, box->frame_chars[1]);
    }
    if (box->title) markup_printf(s, "%s", box->title.get());
    screen_set_attr(s, box->frame_attrs[1]);
    for (int c = left + pad + title_width; c < right; ++c) {
        box_go_to(box, c, top);
        screen_store_char(s, box->frame_chars[1]);
    }
    box_go_to(box, right, top);
    box_store_part(box, 2);
}

void draw_middle_rows(PopupBox* box) {
    TextScreen* s = &box->own_screen;
    const int inner = box->right - box->left - 1;
    for (int r = box->top + 1; r < box->bottom; ++r) {
        box_go_to(box, box->left, r);
        box_store_part(box, 3);
        screen_set_attr(s, box->frame_attrs[4]);
        store_run(box, box->frame_chars[4], inner);
        box_store_part(box, 5);
        if (box->settings.shadow_on) {
            screen_set_attr(s, box->settings.shadow_attr);
            store_shadow_run(box, box->right + 1, r, 2);
        }
    }
}

void draw_bottom_edge(PopupBox* box) {
    TextScreen* s = &box->own_screen;
    box_go_to(box, box->left, box->bottom);
    box_store_part(box, 6);
    screen_set_attr(s, box->frame_attrs[7]);
    store_run(box, box->frame_chars[7], box->right - box->left - 1);
    box_store_part(box, 8);
    if (box->settings.shadow_on) {
        screen_set_attr(s, box->settings.shadow_attr);
        store_shadow_run(box, box->right + 1, box->bottom, 2);
        store_shadow_run(box, box->left + 2, box->bottom + 1, box->right - box->left + 1);
    }
}

}  // namespace

PopupBox* box_construct(PopupBox* storage, BoxRect rect, const uint8_t* frame_chars, const uint8_t* frame_attrs,
                        BoxSettings settings, const char* title, uint8_t save_background) {
    PopupBox* box = storage ? storage : new (std::nothrow) PopupBox();
    if (!box) return nullptr;
    screen_construct(&box->own_screen);
    box->left = static_cast<uint8_t>(rect.left - 1);
    box->right = static_cast<uint8_t>(rect.right - 1);
    box->top = static_cast<uint8_t>(rect.top - 1);
    box->bottom = static_cast<uint8_t>(rect.bottom - 1);
    box->settings = settings;  // box_area reads shadow_on
    box->background.reset();
    box->background_bytes = 0;
    if (save_background) {
        const BoxArea a = box_area(box);
        const uint16_t bytes = screen_rect_bytes(a.left, a.top, a.right, a.bottom);
        box->background = try_allocate<uint8_t>(bytes);
        if (box->background) box->background_bytes = bytes;
    }
    box->title_width = static_cast<uint8_t>(markup_visible_length(title));
    box->save_background = save_background;
    std::copy_n(frame_attrs, box->frame_attrs.size(), box->frame_attrs.begin());
    std::copy_n(frame_chars, box->frame_chars.size(), box->frame_chars.begin());
    box->title = copy_title(title);
    box->is_open = 0;
    box->background_fresh = 0;
    return box;
}

void box_destroy(PopupBox* box, unsigned flags) {
    if (!box) return;
    box->background.reset();
    box->background_bytes = 0;
    box->title.reset();
    screen_destroy(&box->own_screen, 0);
    if (flags & 1) delete box;
}

void box_save_background(PopupBox* box) {
    if (!background_usable(box)) return;
    const BoxArea a = box_area(box);
    screen_save_rect(&box->own_screen, a.left, a.top, a.right, a.bottom, box->background.get());
}

void box_put_back_area(PopupBox* box) {
    const BoxArea a = box_area(box);
    if (background_usable(box)) {
        screen_restore_rect(&box->own_screen, a.left, a.top, a.right, a.bottom, box->background.get());
        return;
    }
    screen_set_attr(&box->own_screen, box->settings.erase_attr);
    screen_fill_rect(&box->own_screen, a.left, a.top, a.right, a.bottom, box->settings.erase_char);
}

void box_draw(PopupBox* box) {
    box->is_open = 1;
    if (!box->background_fresh) box_save_background(box);
    retrace_wait(&box->own_screen);
    draw_top_edge(box);
    draw_middle_rows(box);
    draw_bottom_edge(box);
    screen_sync_cursor(&box->own_screen);
    box->background_fresh = 0;
}

int box_close(PopupBox* box) {
    if (!box->is_open) return 1;
    box_put_back_area(box);
    box->is_open = 0;
    return 0;
}

void box_set_position(PopupBox* box, BoxFrame frame) {
    box->left = frame.left;
    box->top = frame.top;
    box->right = frame.right;
    box->bottom = frame.bottom;
}

void box_set_frame_chars(PopupBox* box, const uint8_t* chars) {
    std::copy_n(chars, box->frame_chars.size(), box->frame_chars.begin());
}

void box_set_frame_attrs(PopupBox* box, const uint8_t* attrs) {
    std::copy_n(attrs, box->frame_attrs.size(), box->frame_attrs.begin());
}

void box_set_settings(PopupBox* box, BoxSettings settings) { box->settings = settings; }

// Replaces the title and centres the new one: the width follows the title. When no copy can
// be had the box keeps its old title.
void box_set_title(PopupBox* box, const char* title) {
    auto copy = copy_title(title);
    if (!copy) return;
    box->title = std::move(copy);
    box->title_width = static_cast<uint8_t>(markup_visible_length(title));
}

bool box_covers(const PopupBox* box, const PcPointer& report) {
    return report.column >= box->left && report.column <= box->right && report.row >= box->top &&
           report.row <= box->bottom;
}

int box_is_open(const PopupBox* box) { return box->is_open ? 1 : 0; }
