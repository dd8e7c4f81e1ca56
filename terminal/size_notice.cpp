#include "terminal/size_notice.h"

#include <algorithm>

#include "screen/pc/console.h"

namespace {

// `text` cut into rows of at most `columns` characters, at its last blank that fits, else
// right at the width. The blank where a row ends is dropped.
void wrap(const std::string& text, size_t columns, std::vector<std::string>& rows) {
    size_t at = 0;
    while (text.size() - at > columns) {
        size_t cut = text.rfind(' ', at + columns);
        const bool at_blank = cut != std::string::npos && cut > at;
        if (!at_blank) cut = at + columns;
        rows.push_back(text.substr(at, cut - at));
        at = cut;
        while (at_blank && at < text.size() && text[at] == ' ') ++at;
    }
    rows.push_back(text.substr(at));
}

}  // namespace

std::vector<std::string> size_notice_lines(int rows, int columns) {
    const std::string needed = std::to_string(FRAME_COLUMNS) + "x" + std::to_string(FRAME_ROWS);
    const std::string found = std::to_string(columns) + "x" + std::to_string(rows);
    const std::string paragraphs[] = {
        "The terminal is too small.",
        "Needed: " + needed + " (columns x rows)",
        "Found:  " + found,
        "Enlarge the window to go on. Keys typed until then are ignored.",
    };
    std::vector<std::string> lines;
    for (const std::string& p : paragraphs) wrap(p, static_cast<size_t>(std::max(columns, 1)), lines);
    return lines;
}

std::string size_notice(int rows, int columns) {
    std::string s = "\x1b[0m\x1b[2J\x1b[?25l";
    int row = 1;
    for (const std::string& line : size_notice_lines(rows, columns)) {
        if (row > rows) break;
        s += "\x1b[" + std::to_string(row++) + "H";
        s += line;
    }
    return s;
}
