/*
 * Reads a whole text as a signed 32-bit number. One leading plus is dropped, what follows must be
 * digits with at most one minus before them, and *value is written only when the result is ok.
 */
#include "tools/table/table_number.h"

#include <charconv>

NumberParse table_parse_number(std::string_view text, int32_t* value) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // from_chars accepts a minus, so without this "+-5" would lose its plus and pass as -5.
        if (text.starts_with('-')) return NumberParse::not_a_number;
    }
    const bool negative = text.starts_with('-');
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return NumberParse::not_a_number;
    int32_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error == std::errc::result_out_of_range) return NumberParse::out_of_range;
    if (error != std::errc{} || end != text.data() + text.size()) return NumberParse::not_a_number;
    *value = parsed;
    return NumberParse::ok;
}
