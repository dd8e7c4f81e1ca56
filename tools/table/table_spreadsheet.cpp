/*
 * Judges a text by its first character alone: "7up" and ".5" get the mark, "a=1" and an empty text
 * do not.
 */
#include "tools/table/table_spreadsheet.h"

bool table_spreadsheet_would_change(std::string_view text) {
    if (text.empty()) return false;
    const char first = text.front();
    return std::string_view("=+-@'. ").find(first) != std::string_view::npos || (first >= '0' && first <= '9');
}

std::string table_spreadsheet_mark(std::string_view text) {
    if (!table_spreadsheet_would_change(text)) return std::string(text);
    return SPREADSHEET_MARK + std::string(text);
}

// Drops one mark at most, so "''a" gives "'a"; the result points into the cell's own characters.
std::string_view table_spreadsheet_unmark(std::string_view cell) {
    if (cell.starts_with(SPREADSHEET_MARK)) cell.remove_prefix(1);
    return cell;
}
