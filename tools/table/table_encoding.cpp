/*
 * Raw import bytes either become UTF-8 text or end in a single reported problem. A UTF-16 mark is
 * refused first, whatever encoding was named. A named Windows-1252 text is then converted byte by
 * byte, unless a UTF-8 mark sends it to the check that unnamed files get, which decodes the whole
 * text before it is copied. Both conversions place the offending byte by its line, and the JSON
 * test only chooses the wording of the advice.
 */
#include "tools/table/table_encoding.h"

#include <array>
#include <cstdio>

#include "tools/table/table_utf8.h"

namespace {

// Windows-1252's bytes 80h to 9Fh; 0 where it has no character. The others are Latin-1's.
constexpr std::array<char16_t, 32> CP1252_80 = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The line (from 1) of the byte at `pos`, counting LF, CRLF and CR alike.
int line_of(std::string_view text, size_t pos) {
    int line = 1;
    for (size_t i = 0; i < pos; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    return line;
}

std::string hex_byte(char c) {
    char name[8];
    // Where char is signed, E9h without the cast would be widened to FFFFFFE9h.
    std::snprintf(name, sizeof name, "%02Xh", static_cast<unsigned char>(c));
    return name;
}

constexpr bool is_space(unsigned c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether the text's first character after any byte-order mark and blanks opens a JSON array or
// object, in UTF-16 (either order) or in bytes: whose advice the file gets.
bool looks_like_json(std::string_view raw) {
    const bool little = raw.starts_with("\xFF\xFE"), big = raw.starts_with("\xFE\xFF");
    const size_t unit = little || big ? 2 : 1;
    size_t pos = unit == 2 ? 2 : raw.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (; pos + unit <= raw.size(); pos += unit) {
        // A "[" is 5Bh 00h in little-endian and 00h 5Bh in big-endian; `low` is the 5Bh in both. A
        // lone last byte of UTF-16 never gets here, as the loop needs a whole unit.
        const auto low = static_cast<unsigned char>(raw[pos + (big ? 1 : 0)]);
        const auto high = unit == 1 ? 0 : static_cast<unsigned char>(raw[pos + (big ? 0 : 1)]);
        if (high == 0 && is_space(low)) continue;
        return high == 0 && (low == '[' || low == '{');
    }
    return false;
}

// True means a problem was found and written; on false `problem` is left as it was.
bool not_utf8(std::string_view text, ImportProblem* problem) {
    size_t first = std::string_view::npos;
    int count = 0;
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const int length = utf8_decode(text, pos, &cp);
        // `first` is set only while `count` is still 0. The scan then goes on one byte further, so
        // later bad bytes are counted too: three in all read as "nor are 2 more".
        if (length == 0 && count++ == 0) first = pos;
        pos += length > 0 ? static_cast<size_t>(length) : 1;
    }
    if (count == 0) return false;
    const std::string others = count == 1   ? ""
                               : count == 2 ? " (nor is 1 more)"
                                            : " (nor are " + std::to_string(count - 1) + " more)";
    const char* advice = looks_like_json(text)
                             ? ", as in a file saved in Windows-1252 (cp1252): save it as UTF-8 JSON, "
                             : ", as in a file a spreadsheet saved in Windows-1252 (cp1252): save it as CSV UTF-8, ";
    *problem = {
        "line " + std::to_string(line_of(text, first)),
        "byte " + hex_byte(text[first]) + " is not UTF-8" + others + advice + "or import it with --encoding cp1252"};
    return true;
}

bool from_cp1252(std::string_view text, std::string* utf8, ImportProblem* problem) {
    utf8->clear();
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        char32_t cp = byte;
        // 80h takes entry 0 and becomes U+20AC; 81h takes entry 1, which is 0, and is refused
        // below. `utf8` then keeps what was converted before that byte.
        if (byte >= 0x80 && byte < 0xA0) cp = CP1252_80[byte - 0x80];
        if (cp == 0) {
            *problem = {"line " + std::to_string(line_of(text, pos)),
                        "byte " + hex_byte(text[pos]) + " is no character of Windows-1252 (cp1252)"};
            return false;
        }
        utf8_append(utf8, cp);
    }
    return true;
}

}  // namespace

bool table_input_to_utf8(std::string_view raw, TableEncoding encoding, std::string* utf8, ImportProblem* problem) {
    // Tested before the named encoding, because FFh and FEh are characters of Windows-1252 too.
    // The place is empty as the problem is the whole file's.
    if (raw.starts_with("\xFF\xFE") || raw.starts_with("\xFE\xFF")) {
        *problem = {"", looks_like_json(raw)
                            ? "the file is UTF-16, as Windows PowerShell's > writes it; save it as UTF-8 JSON"
                            : "the file is UTF-16, as a spreadsheet's \"Unicode Text\" saves it; save it as CSV UTF-8"};
        return false;
    }
    if (encoding == TableEncoding::cp1252 && !raw.starts_with("\xEF\xBB\xBF")) return from_cp1252(raw, utf8, problem);
    if (not_utf8(raw, problem)) return false;
    *utf8 = std::string(raw);
    return true;
}
