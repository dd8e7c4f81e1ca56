/*
 * Holds a terminal's screen as a grid of UTF-8 glyphs and reads lines of it back as strings.
 * PcText keeps no text of its own: it shifts its coordinates by the centring margins and asks the
 * ScreenText it refers to, which must outlive it.
 */
#include "tests/e2e/real_screen_text.h"

#include <algorithm>

std::vector<std::string> utf8_glyphs(std::string_view line) {
    std::vector<std::string> out;
    for (size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        // The lead byte gives the length: é starts with 0xC3 and takes 2 bytes, │ starts with 0xE2
        // and takes 3.
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.emplace_back(line.substr(i, n));
        i += n;
    }
    return out;
}

ScreenText::ScreenText(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows * columns), " ") {}

void ScreenText::set(int row, int column, std::string glyph) {
    if (row >= 0 && row < rows_ && column >= 0 && column < columns_)
        cells_[static_cast<size_t>(row * columns_ + column)] = std::move(glyph);
}

std::string ScreenText::text(int row, int column, int count) const {
    if (count < 0) count = columns_ - column;
    std::string s;
    for (int c = column; c < column + count; ++c) {
        const bool on = row >= 0 && row < rows_ && c >= 0 && c < columns_;
        s += on ? cells_[static_cast<size_t>(row * columns_ + c)] : " ";
    }
    return s;
}

std::string ScreenText::dump() const {
    std::string s = "screen " + std::to_string(columns_) + "x" + std::to_string(rows_) + ":\n";
    for (int r = 0; r < rows_; ++r) {
        std::string line = text(r);
        // On a blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
        // line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        s += "|" + line + "\n";
    }
    return s;
}

// On a 100x31 terminal the margins are (31 - 25) / 2 = 3 rows and (100 - 80) / 2 = 10 columns.
int PcText::top() const { return std::max(0, (screen_.rows() - 25) / 2); }
int PcText::left() const { return std::max(0, (screen_.columns() - 80) / 2); }

std::string PcText::text(int row, int column, int count) const {
    // Cut at PC column 80, so a centred screen's right margin is not read as part of the row.
    return screen_.text(top() + row, left() + column, std::min(count, 80 - column));
}

std::string PcText::row_text(int row) const {
    std::string s = text(row);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}
