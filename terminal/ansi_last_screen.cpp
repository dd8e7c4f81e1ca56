/*
 * Finds the last row that shows something, then writes the rows down to it as coloured UTF-8 into
 * the caller's buffer. Trailing blanks on black are dropped by the same width test that decides
 * whether a row is blank. Each row starts with an unknown pen and ends with a reset, so no colour
 * carries over to the next line.
 */
#include "terminal/ansi_last_screen.h"

#include <string_view>

#include "pc/cp437.h"
#include "terminal/ansi_pen.h"

namespace {

// Appends to a caller's buffer; what does not fit is left out.
class FixedSink {
public:
    FixedSink(char* data, size_t capacity) : data_(data), capacity_(capacity) {}
    void put(std::string_view s) {
        for (char c : s) {
            if (size_ == capacity_) return;
            data_[size_++] = c;
        }
    }
    size_t size() const { return size_; }

private:
    char* data_;
    size_t capacity_;
    size_t size_ = 0;
};

// With blink on, bit 7 is not part of the colour: 0x97 gives background 1, and 9 with blink off.
int background_index(const Frame& frame, uint8_t attribute) {
    return frame.blink ? (attribute >> 4) & 7 : attribute >> 4;
}

bool blank_on_black(const Frame& frame, int column, int row) {
    const Rgb black{0, 0, 0};
    // Compares the colour shown, not its index, so a blue faded to black counts as black.
    return cp437_is_blank(frame.char_at(column, row)) &&
           frame.colours[background_index(frame, frame.attr_at(column, row))] == black;
}

// The row's width once the blanks on black at its end are left out.
int used_width(const Frame& frame, int row) {
    int width = FRAME_COLUMNS;
    while (width > 0 && blank_on_black(frame, width - 1, row)) --width;
    return width;
}

}  // namespace

bool last_screen_row_blank(const Frame& frame, int row) { return used_width(frame, row) == 0; }

size_t render_last_screen(const Frame& frame, ColourMode mode, char* out, size_t capacity) {
    int rows = FRAME_ROWS;
    while (rows > 0 && last_screen_row_blank(frame, rows - 1)) --rows;
    const FramePalette palette = frame_palette(frame, mode);
    FixedSink sink(out, capacity);
    for (int row = 0; row < rows; ++row) {
        Pen pen;  // unknown: the first change starts from SGR 0
        const int width = used_width(frame, row);
        for (int column = 0; column < width; ++column) {
            const uint8_t ch = frame.char_at(column, row);
            const Pen want = pen_for_attribute(palette, frame.attr_at(column, row));
            // A blank leaves the foreground unsent; `pen` records that, so the next visible glyph
            // still gets its colour.
            sink.put(sgr_change(pen, want, cp437_is_blank(ch), mode, &pen).view());
            sink.put(cp437_display_utf8(ch));
        }
        sink.put("\x1b[0m\r\n");
    }
    return sink.size();
}
