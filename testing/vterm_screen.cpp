/*
 * Wraps libvterm so that a program's output can be fed in and the resulting screen read back.
 * feed() passes bytes to the emulator, which calls VtermCallbacks during the parse to record
 * modes, scrolled-off rows and replies in the VtermScreen. Cells and the cursor position are not
 * copied but asked of libvterm on each read, and text(), row_text(), contains() and dump() all
 * build on cell().
 */
#include "testing/vterm_screen.h"

#include <vterm.h>

#include <algorithm>
#include <cstdio>

// The code point must be a valid one, as its range is not checked. U+2588 falls in the three-byte
// branch and gives E2 96 88.
std::string utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string to_hex(const CellRgb& c) {
    // Seven characters and the terminator: each component is a byte, so two hex digits suffice.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// libvterm hands back the `user` pointer given at registration, here the VtermScreen, whose
// private fields these functions fill as its friend.
struct VtermCallbacks {
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<VtermScreen*>(user);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE: self->cursor_visible_ = value->boolean; break;
        case VTERM_PROP_CURSORBLINK: self->cursor_blink_ = value->boolean; break;
        case VTERM_PROP_ALTSCREEN:
            self->alternate_screen_ = value->boolean;
            // Or-ing keeps the flag set after the program leaves the alternate screen; mouse_once_
            // below works the same way.
            self->alternate_screen_entered_ |= self->alternate_screen_;
            break;
        case VTERM_PROP_MOUSE:
            self->mouse_ = value->number;
            self->mouse_once_ |= self->mouse_ != 0;
            break;
        case VTERM_PROP_CURSORSHAPE: self->cursor_shape_ = static_cast<CursorShape>(value->number); break;
        default: break;
        }
        return 1;
    }

    static int sb_pushline(int columns, const VTermScreenCell* cells, void* user) {
        auto* self = static_cast<VtermScreen*>(user);
        std::string row;
        for (int c = 0; c < columns; ++c) {
            uint32_t ch = cells[c].chars[0];
            if (ch == static_cast<uint32_t>(-1)) continue;  // right half of a wide glyph
            row += ch ? utf8(ch) : " ";
        }
        // For a blank row find_last_not_of() gives npos, and npos + 1 wraps to 0, so the whole row
        // is erased and an empty string is stored.
        row.erase(row.find_last_not_of(' ') + 1);
        self->scrollback_.push_back(row);
        return 1;
    }

    static void output(const char* bytes, size_t length, void* user) {
        auto* self = static_cast<VtermScreen*>(user);
        // Calling an empty std::function would throw, so a screen built without a reply handler
        // drops the answers.
        if (self->reply_) self->reply_(std::string_view(bytes, length));
    }
};

namespace {

// libvterm keeps the pointer to this table, so it must live as long as any screen. Damage and
// cursor moves need no callback because readers ask for the current state.
const VTermScreenCallbacks SCREEN_CALLBACKS = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = VtermCallbacks::settermprop,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = VtermCallbacks::sb_pushline,
    .sb_popline = nullptr,
};

CellRgb resolve(const VTermScreen* screen, VTermColor colour, int* index, bool* is_default) {
    *is_default = VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour);
    *index = VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
    // The conversion overwrites the colour's type, so the default flags and the index must be
    // taken before it. `colour` is a copy, and the caller's cell stays as it was.
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return {colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns, Reply reply)
    : reply_(std::move(reply)), rows_(rows), columns_(columns) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    // libvterm stores `this`, so the object must keep its address; copying is deleted for that
    // reason.
    vterm_output_set_callback(vt_, VtermCallbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &SCREEN_CALLBACKS, this);
    // Without this libvterm has no second buffer and a program's switch to the alternate screen
    // has no effect.
    vterm_screen_enable_altscreen(screen_, 1);
    // The reset comes last so that the properties it sets already reach the callbacks.
    vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::feed(std::string_view bytes) {
    // The parser keeps its state between calls, so an escape sequence may be split over two feeds.
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

void VtermScreen::resize(int rows, int columns) {
    // These bound text(), contains() and dump(), so they must change together with libvterm's own
    // size.
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vt_, rows, columns);
    vterm_screen_flush_damage(screen_);
}

CellView VtermScreen::cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
    CellView view;
    // The right half of a wide glyph reads as a blank, keeping one entry per column, whereas the
    // scrollback leaves it out.
    view.glyph = c.chars[0] && c.chars[0] != static_cast<uint32_t>(-1) ? utf8(c.chars[0]) : " ";
    // The further entries are combining marks, which belong to the same cell.
    for (int i = 1; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) view.glyph += utf8(c.chars[i]);
    view.fg = resolve(screen_, c.fg, &view.fg_index, &view.fg_default);
    view.bg = resolve(screen_, c.bg, &view.bg_index, &view.bg_default);
    view.bold = c.attrs.bold;
    view.blink = c.attrs.blink;
    view.reverse = c.attrs.reverse;
    return view;
}

std::string VtermScreen::text(int row, int column, int count) const {
    // On 80 columns, column 70 with count 20 ends at 80 and gives ten cells.
    int end = count < 0 ? columns_ : std::min(columns_, column + count);
    std::string s;
    for (int c = column; c < end; ++c) s += cell(row, c).glyph;
    return s;
}

std::string VtermScreen::row_text(int row) const {
    std::string s = text(row);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

bool VtermScreen::contains(std::string_view utf8_text) const {
    // Rows are searched untrimmed and one at a time, so trailing blanks can match but text wrapped
    // onto the next row cannot.
    for (int r = 0; r < rows_; ++r)
        if (text(r).find(utf8_text) != std::string::npos) return true;
    return false;
}

CursorView VtermScreen::cursor() const {
    VTermPos pos{};
    // The position comes from libvterm, the other fields from what settermprop() last recorded.
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row, pos.col, cursor_visible_, cursor_shape_, cursor_blink_};
}

std::string VtermScreen::dump() const {
    static constexpr const char* SHAPES[] = {"?", "block", "underline", "bar"};
    CursorView c = cursor();
    // The shape was cast from libvterm's number unchecked, so a value outside 1 to 3 is shown as
    // "?".
    int shape = static_cast<int>(c.shape);
    char head[200];
    std::snprintf(head, sizeof head, "screen %dx%d, cursor at row %d column %d (0-based), %s, %s %s, %s screen\n",
                  columns_, rows_, c.row, c.column, c.visible ? "shown" : "hidden", c.blinking ? "blinking" : "steady",
                  SHAPES[shape >= 0 && shape <= 3 ? shape : 0], alternate_screen_ ? "alternate" : "normal");
    std::string s = head;
    for (int r = 0; r < rows_; ++r) {
        char number[16];
        std::snprintf(number, sizeof number, "%3d|", r);
        s += number + row_text(r) + "\n";
    }
    return s;
}
