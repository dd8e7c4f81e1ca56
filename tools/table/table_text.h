// Record texts between code page 437 and UTF-8. Every byte is shown as the glyph the editor
// shows for it (01h as ☺, 7Fh as ⌂, FFh as a no-break space), so a converted text never holds
// a control character. The one exception is 00h: the editor shows it as a blank like 20h, but
// a blank would come back as 20h, so it is written as ␀ (U+2400), which no other byte uses.
#pragma once

#include <string>
#include <string_view>

inline constexpr char32_t TABLE_NUL_GLYPH = U'\u2400';

std::string table_text_to_utf8(std::string_view cp437);

// The code page 437 bytes of a UTF-8 text; false, with `problem` saying what is wrong, for
// text that is not UTF-8 or holds a character code page 437 lacks.
bool table_text_from_utf8(std::string_view utf8, std::string* cp437, std::string* problem);

// How many characters a UTF-8 text shows (its code points; invalid bytes count one each).
int table_utf8_length(std::string_view utf8);

// Outside text (a CSV value, a JSON key) made safe to quote in a message: valid UTF-8 stays,
// control characters, characters that show as nothing (U+FEFF, U+200B...) and bytes that are
// not UTF-8 are written as \xNN or \u{NNNN}.
std::string table_safe_quote(std::string_view text);

// Outside text in double quotes for a message, made safe as table_safe_quote does. A text of
// more than TABLE_QUOTE_LIMIT characters is quoted by its first ones, then "..." and its length
// ("\"abc\"... (5000 characters)"): any text a field holds (100 characters at most) is quoted
// whole, while a cell of megabytes, 8 times as large once every byte is escaped, does not make
// a message far larger than the file it came from.
inline constexpr int TABLE_QUOTE_LIMIT = 100;
std::string table_quote(std::string_view text);
// The same without the quotes, for a message that gives outside text as it stands (a JSON
// value, a parser's words): "abc... (5000 characters)".
std::string table_safe_cut(std::string_view text);
// Words of others (a command-line parser's) that may quote outside text anywhere: made safe,
// and each word of more than TABLE_QUOTE_LIMIT characters cut as table_safe_cut does.
std::string table_safe_cut_words(std::string_view text);
