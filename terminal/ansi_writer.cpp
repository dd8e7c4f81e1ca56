#include "terminal/ansi_writer.h"

#include "pc/cp437.h"

namespace {

constexpr int COLUMNS = FRAME_COLUMNS;
constexpr int ROWS = FRAME_ROWS;
constexpr int CELLS = COLUMNS * ROWS;
// Gaps of unchanged cells up to this wide are considered for re-sending instead of a move.
constexpr int MAX_RESEND_GAP = 8;

constexpr std::string_view SYNC_BEGIN = "\x1b[?2026h";
constexpr std::string_view SYNC_END = "\x1b[?2026l";

struct WantedCell {
    uint8_t glyph;
    Pen pen;
    bool blank() const { return glyph == 0x20; }
};

// A cell needs no redraw when its glyph and background agree, and for a visible glyph its
// foreground and blink too (a blank shows neither).
bool cell_matches(const TerminalCell& shown, const WantedCell& want) {
    if (!shown.pen.known() || shown.glyph != want.glyph || shown.pen.bg != want.pen.bg) return false;
    return want.blank() || (shown.pen.fg == want.pen.fg && shown.pen.blink == want.pen.blink);
}

class Updater {
public:
    Updater(TerminalPicture& shown, const Frame& frame, const WriterSettings& settings, std::string& out)
        : shown_(shown), settings_(settings), out_(out) {
        const FramePalette palette = frame_palette(frame, settings.mode);
        for (int i = 0; i < CELLS; ++i) {
            const uint8_t ch = frame.cells[2 * i];
            want_[i] = {cp437_is_blank(ch) ? uint8_t{0x20} : ch, pen_for_attribute(palette, frame.cells[2 * i + 1])};
        }
    }

    // `repaint`: nothing on the terminal can be trusted; it is all to be drawn anew.
    void draw(const Frame& frame, bool repaint) {
        const int style = cursor_style_for(frame);
        if (style == 0 && shown_.cursor_visible != 0) {  // hide it before anything moves
            out_.append("\x1b[?25l");
            shown_.cursor_visible = 0;
        }
        if (settings_.whole_screen) clear_whole_screen(repaint);
        for (int row = 0; row < ROWS; ++row) draw_row(row);
        if (style != 0) place_cursor(frame.cursor_row, frame.cursor_column, style);
    }

private:
    // On a terminal that is all area, ED in the right background clears it in a few bytes: on a
    // repaint in the background most blanks have, else when the frame is one blank background.
    void clear_whole_screen(bool repaint) {
        std::array<std::pair<uint32_t, int>, 16> counts{};  // a frame has 16 colours at most
        size_t distinct = 0;
        bool changed = false;
        for (int i = 0; i < CELLS; ++i) {
            changed = changed || !cell_matches(shown_.cells[i], want_[i]);
            if (!want_[i].blank()) {
                if (!repaint) return;
                continue;
            }
            size_t k = 0;
            while (k < distinct && counts[k].first != want_[i].pen.bg) ++k;
            if (k == distinct) {
                if (distinct == counts.size()) continue;
                counts[distinct++] = {want_[i].pen.bg, 0};
            }
            ++counts[k].second;
        }
        if (distinct == 0 || !changed || (!repaint && distinct > 1)) return;
        size_t most = 0;
        for (size_t k = 1; k < distinct; ++k)
            if (counts[k].second > counts[most].second) most = k;
        const Pen erase{shown_.pen.fg, counts[most].first, shown_.pen.blink};
        out_.append(sgr_change(shown_.pen, erase, true, settings_.mode, &shown_.pen).view());
        out_.append("\x1b[2J");
        for (TerminalCell& cell : shown_.cells) cell = {0x20, shown_.pen};
    }

    void draw_row(int row) {
        int column = 0;
        while (column < COLUMNS) {
            const int i = row * COLUMNS + column;
            if (cell_matches(shown_.cells[i], want_[i])) {
                ++column;
            } else if (const int erase = erasable_run(row, column); erase > 0) {
                erase_cells(row, column, erase);
                column += erase;
            } else {
                move_to(row, column);
                draw_cell(row, column);
                ++column;
            }
        }
    }

    // The number of cells from `column` on worth clearing with ECH (in the background the pen
    // leaves), or 0 when plain spaces are shorter. ECH leaves the cursor where it was, so it
    // has to save more than its own length plus a move on.
    int erasable_run(int row, int column) const {
        const WantedCell& first = want_[row * COLUMNS + column];
        if (!first.blank()) return 0;
        int last_changed = column;
        for (int c = column; c < COLUMNS; ++c) {
            const WantedCell& w = want_[row * COLUMNS + c];
            if (!w.blank() || w.pen.bg != first.pen.bg) break;
            if (!cell_matches(shown_.cells[row * COLUMNS + c], w)) last_changed = c;
        }
        const int count = last_changed - column + 1;
        const size_t cost = cursor_relative(count, 'X').size() + 4;
        return static_cast<size_t>(count) > cost ? count : 0;
    }

    void erase_cells(int row, int column, int count) {
        move_to(row, column);
        const WantedCell& w = want_[row * COLUMNS + column];
        out_.append(sgr_change(shown_.pen, w.pen, true, settings_.mode, &shown_.pen).view());
        out_.append(cursor_relative(count, 'X').view());
        for (int c = column; c < column + count; ++c) shown_.cells[row * COLUMNS + c] = {0x20, shown_.pen};
    }

    void draw_cell(int row, int column) {
        const int i = row * COLUMNS + column;
        const WantedCell& w = want_[i];
        out_.append(sgr_change(shown_.pen, w.pen, w.blank(), settings_.mode, &shown_.pen).view());
        out_.append(cp437_display_utf8(w.glyph));
        shown_.cells[i] = {w.glyph, shown_.pen};
        // At the terminal's last column the cursor waits to wrap: its place is not to be relied on.
        if (column + 1 == COLUMNS && settings_.right_edge) {
            shown_.cursor_row = shown_.cursor_column = -1;
        } else {
            shown_.cursor_column = column + 1;
        }
    }

    // Bytes that re-sending the (already right) cells [from, to) of a row would take.
    size_t resend_cost(int row, int from, int to) const {
        Pen pen = shown_.pen;
        size_t cost = 0;
        for (int c = from; c < to; ++c) {
            const WantedCell& w = want_[row * COLUMNS + c];
            cost += sgr_change(pen, w.pen, w.blank(), settings_.mode, &pen).size();
            cost += cp437_display_utf8(w.glyph).size();
        }
        return cost;
    }

    void move_to(int row, int column) {
        const int from_row = shown_.cursor_row, from_column = shown_.cursor_column;
        if (from_row == row && from_column == column) return;
        const EscapeText jump = shortest_move(row, column);
        if (from_row == row && from_column >= 0 && from_column < column && column - from_column <= MAX_RESEND_GAP &&
            resend_cost(row, from_column, column) <= jump.size()) {
            for (int c = from_column; c < column; ++c) draw_cell(row, c);
            return;
        }
        out_.append(jump.view());
        shown_.cursor_row = row;
        shown_.cursor_column = column;
    }

    EscapeText shortest_move(int row, int column) const {
        EscapeText best = cursor_position(settings_.top + row + 1, settings_.left + column + 1);
        const int from_row = shown_.cursor_row, from_column = shown_.cursor_column;
        if (from_row < 0 || from_column < 0) return best;
        auto consider = [&best](const EscapeText& t) {
            if (t.size() < best.size()) best = t;
        };
        const int down = row - from_row, right = column - from_column;
        if (down == 0 && right != 0) consider(cursor_relative(right > 0 ? right : -right, right > 0 ? 'C' : 'D'));
        if (right == 0 && down != 0) consider(cursor_relative(down > 0 ? down : -down, down > 0 ? 'B' : 'A'));
        if (settings_.left + column == 0) {  // a carriage return reaches the first column
            EscapeText t;
            t.put('\r');
            if (down != 0) t.put(cursor_relative(down > 0 ? down : -down, down > 0 ? 'B' : 'A').view());
            consider(t);
        }
        return best;
    }

    void place_cursor(int row, int column, int style) {
        move_to(row, column);
        if (shown_.cursor_style != style) {
            EscapeText t;
            if (settings_.linux_console) {  // its cursor always blinks: 6 a full block, 2 an underline
                t.put(style == 1 ? "\x1b[?6c" : "\x1b[?2c");
            } else {
                t.put("\x1b[");
                t.put_number(static_cast<unsigned>(style));
                t.put(" q");
            }
            out_.append(t.view());
            shown_.cursor_style = style;
        }
        if (shown_.cursor_visible != 1) {
            out_.append("\x1b[?25h");
            shown_.cursor_visible = 1;
        }
    }

    TerminalPicture& shown_;
    const WriterSettings& settings_;
    std::string& out_;
    std::array<WantedCell, CELLS> want_;
};

// Runs `body` between the synchronized-output markers, or leaves `out` as it was when the body
// adds nothing.
template <typename Body>
void synchronized(std::string& out, Body body) {
    const size_t start = out.size();
    out.append(SYNC_BEGIN);
    const size_t body_start = out.size();
    body();
    if (out.size() == body_start) {
        out.resize(start);
    } else {
        out.append(SYNC_END);
    }
}

}  // namespace

int cursor_style_for(const Frame& frame) {
    if (!frame.cursor_visible() || frame.cursor_row >= ROWS || frame.cursor_column >= COLUMNS) return 0;
    return frame.cursor_is_block() ? 1 : 3;
}

void ansi_update(TerminalPicture& shown, const Frame& frame, const WriterSettings& settings, std::string& out) {
    synchronized(out, [&] { Updater(shown, frame, settings, out).draw(frame, false); });
}

void ansi_repaint(TerminalPicture& shown, const Frame& frame, const WriterSettings& settings, std::string& out) {
    synchronized(out, [&] {
        shown.forget();
        if (!settings.whole_screen) {  // the terminal beyond the area is cleared to its default
            out.append("\x1b[0m\x1b[2J");
            shown.pen = {COLOUR_DEFAULT, COLOUR_DEFAULT, false};
        }
        Updater(shown, frame, settings, out).draw(frame, true);
    });
}
