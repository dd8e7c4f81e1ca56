/*
 * Turns single values into strings for markup: text is escaped character by character, coordinates
 * are rounded to tenths in integer arithmetic, and whole numbers get commas.
 */
#include "tools/table/table_html.h"

#include <cmath>

std::string html_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string svg_number(double value) {
    const long long tenths = std::llround(value * 10);
    const long long whole = tenths / 10, part = tenths % 10;
    // Integer division loses the sign between -1 and 0: -0.5 gives tenths -5, whole 0 and part -5,
    // hence "-0.5".
    std::string out = tenths < 0 && whole == 0 ? "-0" : std::to_string(whole);
    if (part != 0) out += "." + std::to_string(part < 0 ? -part : part);
    return out;
}

std::string grouped_number(int64_t value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains: 1234567 becomes 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
