// A terminal's screen as text, one glyph per cell, and the PC's 80x25 screen read at its place
// on it (centred in a larger terminal).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits UTF-8 text into its characters, one per cell.
std::vector<std::string> utf8_glyphs(std::string_view line);

// The terminal's screen as text, one glyph (UTF-8) per cell.
class ScreenText {
public:
    ScreenText() = default;
    ScreenText(int rows, int columns);
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    void set(int row, int column, std::string glyph);
    // `count` glyphs of `row` from `column` (to the end by default); blanks off the screen.
    std::string text(int row, int column = 0, int count = -1) const;
    std::string dump() const;

private:
    int rows_ = 0, columns_ = 0;
    std::vector<std::string> cells_;
};

// The 80x25 PC screen read at its place on the terminal: centred when the terminal is larger.
class PcText {
public:
    explicit PcText(const ScreenText& screen) : screen_(screen) {}
    int top() const;
    int left() const;
    std::string text(int row, int column = 0, int count = 80) const;
    std::string row_text(int row) const;  // without trailing blanks

private:
    const ScreenText& screen_;
};
