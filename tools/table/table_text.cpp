#include "tools/table/table_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "pc/cp437.h"
#include "tools/table/table_utf8.h"

namespace {

char32_t glyph_of(uint8_t byte) { return byte == 0 ? TABLE_NUL_GLYPH : cp437_to_unicode(byte); }

// The byte whose glyph is `cp`, or -1. Only 20h comes back from a space.
int byte_of(char32_t cp) { return cp == TABLE_NUL_GLYPH ? 0 : cp437_from_unicode(cp); }

std::string code_point_name(char32_t cp) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// Line and paragraph separators, bidirectional marks and overrides, and the characters of no
// width: U+200B-U+200F, U+2028-U+202E, U+2060-U+2069, U+FEFF.
bool is_invisible(char32_t cp) {
    return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2069) ||
           cp == 0xFEFF;
}

// The bytes of the first `count` characters (an invalid byte counts as one).
size_t utf8_prefix_size(std::string_view utf8, int count) {
    size_t pos = 0;
    for (int i = 0; i < count && pos < utf8.size(); ++i) {
        char32_t cp = 0;
        const int length = utf8_decode(utf8, pos, &cp);
        // A length of 0 means invalid UTF-8; stepping one byte then keeps the loop moving.
        pos += length > 0 ? static_cast<size_t>(length) : 1;
    }
    return pos;
}

// What follows a text cut after its first `shown` bytes: "... (5000 characters)", or "".
std::string length_after_cut(std::string_view text, size_t shown) {
    return shown < text.size() ? "... (" + std::to_string(table_utf8_length(text)) + " characters)" : "";
}

}  // namespace

std::string table_text_to_utf8(std::string_view cp437) {
    std::string out;
    for (char c : cp437) utf8_append(&out, glyph_of(static_cast<uint8_t>(c)));
    return out;
}

bool table_text_from_utf8(std::string_view utf8, std::string* cp437, std::string* problem) {
    cp437->clear();
    int character = 1;
    for (size_t pos = 0; pos < utf8.size(); ++character) {
        char32_t cp = 0;
        const int length = utf8_decode(utf8, pos, &cp);
        if (length == 0) {
            *problem = "character " + std::to_string(character) + " is not valid UTF-8";
            return false;
        }
        const int byte = byte_of(cp);
        if (byte < 0) {
            std::string shown =
                is_control(cp) ? "" : " (" + std::string(utf8.substr(pos, static_cast<size_t>(length))) + ")";
            *problem = "character " + std::to_string(character) + ", " + code_point_name(cp) + shown +
                       ", is not in code page 437";
            return false;
        }
        cp437->push_back(static_cast<char>(byte));
        pos += static_cast<size_t>(length);
    }
    return true;
}

int table_utf8_length(std::string_view utf8) {
    int count = 0;
    for (size_t pos = 0; pos < utf8.size(); ++count) {
        char32_t cp = 0;
        const int length = utf8_decode(utf8, pos, &cp);
        pos += length > 0 ? static_cast<size_t>(length) : 1;
    }
    return count;
}

std::string table_safe_quote(std::string_view text) {
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const int length = utf8_decode(text, pos, &cp);
        char escape[16];
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[pos]));
            out += escape;
            ++pos;
            continue;
        }
        if (is_control(cp) || is_invisible(cp)) {
            // Controls, line separators and bidirectional overrides could move or hide what
            // the terminal shows after them; a character that shows as nothing (a byte-order
            // mark, a zero-width space) would make the quote seem to hold what it does not.
            std::snprintf(escape, sizeof escape, "\\u{%04X}", static_cast<unsigned>(cp));
            out += escape;
        } else if (cp == '\\') {
            out += "\\\\";
        } else {
            out.append(text.substr(pos, static_cast<size_t>(length)));
        }
        pos += static_cast<size_t>(length);
    }
    return out;
}

std::string table_safe_cut(std::string_view text) {
    const size_t shown = utf8_prefix_size(text, TABLE_QUOTE_LIMIT);
    return table_safe_quote(text.substr(0, shown)) + length_after_cut(text, shown);
}

std::string table_quote(std::string_view text) {
    const size_t shown = utf8_prefix_size(text, TABLE_QUOTE_LIMIT);
    return "\"" + table_safe_quote(text.substr(0, shown)) + "\"" + length_after_cut(text, shown);
}

std::string table_safe_cut_words(std::string_view text) {
    std::string out;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(' ', start), text.size());
        if (start > 0) out += ' ';
        out += table_safe_cut(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}
