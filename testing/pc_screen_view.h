// The emulated PC's 80x25 screen as the terminal shows it: centred in a larger terminal, so read
// here in the PC's own 0-based rows and columns wherever it stands.
#pragma once

#include <algorithm>
#include <string>

#include "testing/vterm_screen.h"

inline constexpr int PC_COLUMNS = 80;
inline constexpr int PC_ROWS = 25;

class PcScreenView {
public:
    explicit PcScreenView(const VtermScreen& screen) : screen_(screen) {}

    int top() const { return std::max(0, (screen_.rows() - PC_ROWS) / 2); }
    int left() const { return std::max(0, (screen_.columns() - PC_COLUMNS) / 2); }

    CellView cell(int row, int column) const { return screen_.cell(top() + row, left() + column); }
    std::string text(int row, int column = 0, int count = PC_COLUMNS) const {
        return screen_.text(top() + row, left() + column, std::min(count, PC_COLUMNS - column));
    }
    // The row's glyphs with trailing blanks removed.
    std::string row_text(int row) const {
        std::string s = text(row);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    CursorView cursor() const {
        CursorView c = screen_.cursor();
        c.row -= top();
        c.column -= left();
        return c;
    }

private:
    const VtermScreen& screen_;
};
