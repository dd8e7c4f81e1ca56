/*
 * Turns attribute bytes into pens through a per-frame palette, and the difference between two pens
 * into a single SGR sequence. Callers feed the pen returned in `result` back as the next `from`,
 * so only changes are sent. Cursor moves are built the same way, in a fixed buffer returned by
 * value.
 */
#include "terminal/ansi_pen.h"

FramePalette frame_palette(const Frame& frame, ColourMode mode) {
    FramePalette palette;
    for (int i = 0; i < 16; ++i) {
        palette.colour[i] = terminal_colour(frame.colours[i], mode);
    }
    palette.blink = frame.blink;
    return palette;
}

Pen pen_for_attribute(const FramePalette& palette, uint8_t attribute) {
    const bool blink_bit = attribute & 0x80;
    const int bg = palette.blink ? (attribute >> 4) & 7 : attribute >> 4;
    return {palette.colour[attribute & 15], palette.colour[bg], palette.blink && blink_bit};
}

void EscapeText::put_number(unsigned n) {
    // Ten digits hold the largest 32-bit value, 4294967295; they are found lowest first and put in
    // reverse.
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count > 0) put(digits[--count]);
}

namespace {

// Appends the SGR parameters for one colour: 30/40 + i or 90/100 + i, 38;5;n or 38;2;r;g;b.
void put_colour(EscapeText& t, uint32_t colour, bool background, ColourMode mode) {
    switch (mode) {
    // 82 + colour takes 8-15 to 90-97, and 10 more makes a background: colour 9 gives 91 or 101.
    case ColourMode::Ansi16: t.put_number((colour < 8 ? 30 : 82) + colour + (background ? 10 : 0)); return;
    case ColourMode::Palette256:
        t.put(background ? "48;5;" : "38;5;");
        t.put_number(colour);
        return;
    case ColourMode::TrueColour:
        t.put(background ? "48;2;" : "38;2;");
        t.put_number(colour >> 16 & 0xFF);
        t.put(';');
        t.put_number(colour >> 8 & 0xFF);
        t.put(';');
        t.put_number(colour & 0xFF);
        return;
    }
}

// Parameters joined with ';' into one CSI ... m.
class SgrBuilder {
public:
    EscapeText& next() {
        text_.put(empty_ ? "\x1b[" : ";");
        empty_ = false;
        return text_;
    }
    EscapeText finish() {
        if (!empty_) text_.put('m');
        return text_;
    }

private:
    EscapeText text_;
    bool empty_ = true;
};

}  // namespace

EscapeText sgr_change(const Pen& from, const Pen& to, bool blank, ColourMode mode, Pen* result) {
    SgrBuilder sgr;
    // Works on a copy: callers pass the same pen as `from` and `*result`, so it must not change
    // before the comparisons are done.
    Pen now = from;
    if (!from.known()) {
        sgr.next().put('0');
        // The default equals no palette colour, so the background is sent after the reset even for
        // a blank, as in 0;40.
        now = {COLOUR_DEFAULT, COLOUR_DEFAULT, false};
    }
    if (!blank && now.fg != to.fg) {
        put_colour(sgr.next(), to.fg, false, mode);
        now.fg = to.fg;
    }
    if (now.bg != to.bg) {
        put_colour(sgr.next(), to.bg, true, mode);
        now.bg = to.bg;
    }
    if (!blank && now.blink != to.blink) {
        sgr.next().put(to.blink ? "5" : "25");
        now.blink = to.blink;
    }
    if (result) *result = now;
    return sgr.finish();
}

// A parameter of 1 is the default and is left out where possible: (1, 1) gives ESC[H, (5, 1)
// ESC[5H and (1, 5) ESC[1;5H.
EscapeText cursor_position(int row1, int column1) {
    EscapeText t;
    t.put("\x1b[");
    if (row1 != 1 || column1 != 1) t.put_number(static_cast<unsigned>(row1));
    if (column1 != 1) {
        t.put(';');
        t.put_number(static_cast<unsigned>(column1));
    }
    t.put('H');
    return t;
}

// `count` must be at least 1: the direction lies in `final_byte`, and a negative count would
// become a huge unsigned one.
EscapeText cursor_relative(int count, char final_byte) {
    EscapeText t;
    t.put("\x1b[");
    if (count != 1) t.put_number(static_cast<unsigned>(count));
    t.put(final_byte);
    return t;
}
