// Texts a spreadsheet would not keep as they are. A cell that begins with =, +, - or @ is taken
// as a formula (LibreOffice Calc turns the name "=1+1" into 2), one that reads as a number as
// that number ("007" becomes 7, " 5" and "1e5" change too). `export --spreadsheet-safe` puts an
// apostrophe before such a text, which Calc and Excel keep as part of the text when they open
// a CSV file, and `import --spreadsheet-safe` drops it again. A text that begins with an
// apostrophe gets one too, so that the import can drop the first apostrophe of every text.
#pragma once

#include <string>
#include <string_view>

inline constexpr char SPREADSHEET_MARK = '\'';

// Whether a UTF-8 text begins with =, +, -, @, the apostrophe, a digit, a period or a blank.
bool table_spreadsheet_would_change(std::string_view text);
// The text with the apostrophe before it when it needs one, else as it is.
std::string table_spreadsheet_mark(std::string_view text);
// A cell without its first apostrophe, if it has one.
std::string_view table_spreadsheet_unmark(std::string_view cell);
