#include "terminal/size_notice.h"

#include <algorithm>
#include <iterator>

#include "pc/console.h"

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

// The last paragraph: what keys do meanwhile.
std::string keys_paragraph(NoticeHint hint) {
    switch (hint) {
    case NoticeHint::can_leave: return "Enlarge the window to go on, or press Esc to leave. Other keys are ignored.";
    case NoticeHint::grow_to_answer:
        return "There are unsaved changes: enlarge the window to answer the save question. Keys typed until "
               "then are ignored.";
    case NoticeHint::plain: break;
    }
    return "Enlarge the window to go on. Keys typed until then are ignored.";
}

}  // namespace

std::vector<std::string> size_notice_lines(int rows, int columns, NoticeHint hint) {
    const std::string needed = std::to_string(FRAME_COLUMNS) + "x" + std::to_string(FRAME_ROWS);
    const std::string found = std::to_string(columns) + "x" + std::to_string(rows);
    // In reading order; `rank` says which come first when the rows cannot hold them all.
    const struct {
        std::string text;
        int rank;
    } paragraphs[] = {
        {"The terminal is too small.", 2},
        {"Needed: " + needed + " (columns x rows)", 0},
        {"Found:  " + found, 1},
        {keys_paragraph(hint), 3},
    };
    const size_t width = static_cast<size_t>(std::max(columns, 1));
    std::vector<std::string> wrapped[std::size(paragraphs)];
    for (size_t i = 0; i < std::size(paragraphs); ++i) wrap(paragraphs[i].text, width, wrapped[i]);
    // The whole paragraphs that fit, taken by rank; the first one cut to the rows if need be.
    bool shown[std::size(paragraphs)] = {};
    size_t room = static_cast<size_t>(std::max(rows, 0));
    for (int rank = 0; rank < static_cast<int>(std::size(paragraphs)); ++rank)
        for (size_t i = 0; i < std::size(paragraphs); ++i)
            if (paragraphs[i].rank == rank && (wrapped[i].size() <= room || rank == 0)) {
                if (wrapped[i].size() > room) wrapped[i].resize(room);
                shown[i] = true;
                room -= wrapped[i].size();
            }
    std::vector<std::string> lines;
    for (size_t i = 0; i < std::size(paragraphs); ++i)
        if (shown[i]) lines.insert(lines.end(), wrapped[i].begin(), wrapped[i].end());
    return lines;
}

std::string size_notice(int rows, int columns, NoticeHint hint) {
    std::string s = "\x1b[0m\x1b[2J\x1b[?25l";
    int row = 1;
    for (const std::string& line : size_notice_lines(rows, columns, hint)) {
        s += "\x1b[" + std::to_string(row++) + "H";
        s += line;
    }
    return s;
}
