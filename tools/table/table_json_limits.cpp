#include "tools/table/table_json_limits.h"

namespace {

constexpr bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the scan is: inside a string or not, its nesting, and the line it is on.
struct Scan {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;  // the byte before was the backslash of an escape
    JsonPlace place;

    void skip_in_string(char c) {
        if (escaped)
            escaped = false;
        else if (c == '\\')
            escaped = true;
        else if (c == '"')
            in_string = false;
    }
};

}  // namespace

std::optional<JsonPlace> table_json_too_deep(std::string_view text, int limit) {
    Scan scan;
    size_t line_start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {  // inside strings too, as the parser counts them
            ++scan.place.line;
            line_start = i + 1;
        }
        if (scan.in_string) {
            scan.skip_in_string(c);
        } else if (c == '[' || c == '{') {
            if (++scan.depth > limit) {
                scan.place.offset = i;
                scan.place.column = static_cast<int>(i - line_start) + 1;
                return scan.place;
            }
        } else if (c == ']' || c == '}') {
            if (--scan.depth <= 0) return std::nullopt;
        } else if (c == '"') {
            scan.in_string = true;
        }
        if (scan.depth == 0 && !is_space(c)) return std::nullopt;  // a scalar, a string, or garbage
    }
    return std::nullopt;
}
