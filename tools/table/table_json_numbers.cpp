/*
 * Walks the JSON text with the library's event parser and keeps the source text of numbers read as
 * doubles. NumberNotes follows depth and member count as the events arrive and writes straight
 * into the map of JsonNumberTexts; find starts that walk on its first call and afterwards only
 * looks things up.
 */
#include "tools/table/table_json_numbers.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Notes each number that the parser reads as a double, by the array member and the key it
// is in; everything else is passed over.
struct NumberNotes : nlohmann::json_sax<json> {
    std::map<std::pair<int, std::string>, std::string>* numbers;
    int depth = 0;
    int element = 0;
    std::string current_key;

    explicit NumberNotes(std::map<std::pair<int, std::string>, std::string>* found) : numbers(found) {}

    bool value() {
        if (depth == 1) ++element;
        return true;
    }
    bool open() {
        // Must come before depth rises: afterwards the outer array would count as member 1 and the
        // objects in it not at all.
        value();
        ++depth;
        return true;
    }
    bool close() {
        --depth;
        return true;
    }

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t& text) override {
        // Depth 2 is a value of a member's own key; the 1.5 of a cell {"min": 1.5} is at depth 3
        // and passed over.
        if (depth == 2) (*numbers)[{element, current_key}] = text;
        return value();
    }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(); }
    bool key(string_t& name) override {
        current_key = name;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

}  // namespace

std::optional<std::string> JsonNumberTexts::find(int element, const std::string& key) {
    if (!read_) {
        // Set before the parse, so a text that fails is not read again; what was noted up to the
        // failure stays.
        read_ = true;
        NumberNotes notes(&numbers_);
        json::sax_parse(text_.begin(), text_.end(), &notes);
    }
    const auto it = numbers_.find({element, key});
    if (it == numbers_.end()) return std::nullopt;
    return it->second;
}
