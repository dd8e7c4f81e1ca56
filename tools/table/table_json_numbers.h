// The numbers of a JSON export as the file writes them. The parser keeps a number that is no
// whole number only as a double ("5e0" as 5.0, "1e400" refused), and a message about it should
// quote what the user wrote; so the file is read once more, only when such a number is met.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class JsonNumberTexts {
public:
    // Pre: `text` outlives this, and is the text the document was parsed from.
    explicit JsonNumberTexts(std::string_view text) : text_(text) {}
    // The text of the number given as `key` in the `element`th member (from 1) of the
    // document's array, when it is one with a fraction or an exponent (the last, for a key given
    // twice).
    std::optional<std::string> find(int element, const std::string& key);

private:
    std::string_view text_;
    bool read_ = false;
    std::map<std::pair<int, std::string>, std::string> numbers_;
};
