// Pens (the SGR state a cell is drawn with) and the short escape sequences the terminal output
// is built from. Everything here works without allocation so the signal path can use it too.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/console.h"
#include "terminal/colour_match.h"

// Colour values beyond any real one: the terminal's default colour (after SGR 0), and a colour
// nobody knows (a cell or pen whose state the terminal may have changed on its own).
inline constexpr uint32_t COLOUR_DEFAULT = 0xFFFFFFFE;
inline constexpr uint32_t COLOUR_UNKNOWN = 0xFFFFFFFF;

struct Pen {
    uint32_t fg = COLOUR_UNKNOWN, bg = COLOUR_UNKNOWN;  // terminal_colour() values
    bool blink = false;
    bool operator==(const Pen&) const = default;
    bool known() const { return fg != COLOUR_UNKNOWN && bg != COLOUR_UNKNOWN; }
};

// One frame's 16 text colours as terminal colour values, and what attribute bit 7 means.
struct FramePalette {
    std::array<uint32_t, 16> colour{};
    bool blink = true;
};
FramePalette frame_palette(const Frame& frame, ColourMode mode);

// The pen an attribute byte draws with: bit 7 blinks (the background from bits 4-6) when the
// frame's blink mode is on, else it selects the bright backgrounds 8-15.
Pen pen_for_attribute(const FramePalette& palette, uint8_t attribute);

// A short escape sequence in a fixed buffer (the longest one built is under 50 bytes).
class EscapeText {
public:
    void put(char c) {
        if (size_ < bytes_.size()) bytes_[size_++] = c;
    }
    void put(std::string_view s) {
        for (char c : s) put(c);
    }
    void put_number(unsigned n);
    std::string_view view() const { return {bytes_.data(), size_}; }
    size_t size() const { return size_; }

private:
    std::array<char, 64> bytes_{};
    size_t size_ = 0;
};

// The SGR sequence that takes the terminal from pen `from` to pen `to` (empty when nothing needs
// changing), and the pen the terminal has afterwards in `result`. For a blank cell only the
// background shows, so the foreground and blink are left as they are.
EscapeText sgr_change(const Pen& from, const Pen& to, bool blank, ColourMode mode, Pen* result);

// Cursor positioning, 1-based terminal coordinates, and the relative moves.
EscapeText cursor_position(int row1, int column1);
EscapeText cursor_relative(int count, char final_byte);  // CUU A, CUD B, CUF C, CUB D, ECH X
