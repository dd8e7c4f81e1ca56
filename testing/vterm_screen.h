// A real terminal emulator (libvterm) that the test feeds with a program's output, read back
// cell by cell: glyph, colours, attributes, the cursor and the terminal's modes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

struct CellRgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const CellRgb&) const = default;
};
std::string to_hex(const CellRgb& c);  // "#0000AA"

struct CellView {
    std::string glyph;                 // UTF-8; a blank for an empty cell
    CellRgb fg, bg;                    // resolved through the emulator's palette
    int fg_index = -1, bg_index = -1;  // the palette index when the colour was set by index
    bool fg_default = false, bg_default = false;
    bool bold = false, blink = false, reverse = false;
};

// DECSCUSR's shapes as libvterm reports them.
enum class CursorShape { block = 1, underline = 2, bar = 3 };

struct CursorView {
    int row = 0, column = 0;  // 0-based
    bool visible = true;
    CursorShape shape = CursorShape::block;
    bool blinking = true;
};

class VtermScreen {
public:
    // `reply` receives what the terminal answers to queries (device attributes, ...).
    using Reply = std::function<void(std::string_view)>;
    VtermScreen(int rows, int columns, Reply reply);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void feed(std::string_view bytes);
    void resize(int rows, int columns);
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    CellView cell(int row, int column) const;
    // The row's glyphs from `column` for `count` cells (to the end by default).
    std::string text(int row, int column = 0, int count = -1) const;
    // The row's glyphs with trailing blanks removed.
    std::string row_text(int row) const;
    bool contains(std::string_view utf8) const;  // anywhere on the screen, within one row
    // Rows of the normal screen that scrolled off its top, oldest first.
    const std::vector<std::string>& scrollback() const { return scrollback_; }

    CursorView cursor() const;
    bool alternate_screen() const { return alternate_screen_; }
    // Whether the alternate screen was ever switched on since the start.
    bool alternate_screen_entered() const { return alternate_screen_entered_; }
    // Whether the program has the terminal report the mouse now, and whether it ever had.
    bool mouse_reporting() const { return mouse_ != 0; }
    bool mouse_reported_once() const { return mouse_once_; }

    // The whole picture as text, with the cursor and the modes, for failure messages.
    std::string dump() const;

private:
    friend struct VtermCallbacks;  // libvterm's callbacks update the fields below

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    Reply reply_;
    int rows_, columns_;
    bool cursor_visible_ = true, cursor_blink_ = true;
    bool alternate_screen_ = false, alternate_screen_entered_ = false;
    int mouse_ = 0;  // VTERM_PROP_MOUSE: none, clicks, drags or all motion
    bool mouse_once_ = false;
    CursorShape cursor_shape_ = CursorShape::block;
    std::vector<std::string> scrollback_;
};

// The UTF-8 form of one code point.
std::string utf8(uint32_t code_point);
