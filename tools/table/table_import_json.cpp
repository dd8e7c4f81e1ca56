// The JSON reader of the import: an array of objects, each with every column's key once,
// numbers as whole JSON numbers and texts as JSON strings; a document nested or sized far
// past an export (table_json_limits.h) refused before the parser builds it.
#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "tools/table/table_import.h"
#include "tools/table/table_json_limits.h"
#include "tools/table/table_json_numbers.h"
#include "tools/table/table_text.h"

namespace {

using nlohmann::json;

constexpr bool column_is_text(int c) { return c >= 3 && TABLE_FIELDS[static_cast<size_t>(c - 3)].is_text; }

int column_of(std::string_view key) {
    for (int c = 0; c < TABLE_COLUMN_COUNT; ++c)
        if (table_column_key(c) == key) return c;
    return -1;
}

// Thrown by the watch to stop the parser at once: its callback can only drop a value, and the
// parser would read on to the end of the text dropping each, slowly (after each object it
// closes it looks through the array holding it for a dropped one).
struct TooLarge {};

// What is open while the parser reads: each object's keys so far, for the ones given twice,
// and each array's or object's count of members.
struct Open {
    bool is_object = false;
    int members = 0;
    std::set<std::string> keys;
};

// Watches the parser's events for keys given twice in one object, which it would silently
// take the last of, and for a document far larger than an export, which it stops before it
// is built (TooLarge). Each problem is noted with the element it is in (with none for a place
// outside the array's elements).
struct JsonWatch {
    std::vector<Open> open;
    int element = 0;
    int values = 0;
    std::vector<ImportProblem> found;

    std::string where() const { return element > 0 ? "element " + std::to_string(element) : ""; }

    [[noreturn]] void refuse(std::string what) {
        found.push_back({where(), std::move(what)});
        throw TooLarge{};
    }

    // One more member of the innermost open array or object.
    void count_member() {
        if (open.empty()) return;
        Open& parent = open.back();
        if (open.size() == 1 && !parent.is_object) element = parent.members + 1;
        if (++parent.members <= (parent.is_object ? JSON_KEY_LIMIT : JSON_ELEMENT_LIMIT)) return;
        refuse(parent.is_object ? "an object of more than " + std::to_string(JSON_KEY_LIMIT) + " keys; a record has " +
                                      std::to_string(TABLE_COLUMN_COUNT)
                                : "an array of more than " + std::to_string(JSON_ELEMENT_LIMIT) +
                                      " values; the table has " + std::to_string(ENEMY_RECORD_COUNT) + " records");
    }

    // A scalar, array or object begins.
    void count_value() {
        if (++values > JSON_VALUE_LIMIT)
            refuse("more than " + std::to_string(JSON_VALUE_LIMIT) + " values in all; an export has " +
                   std::to_string(1 + ENEMY_RECORD_COUNT * (1 + TABLE_COLUMN_COUNT)));
        if (open.empty() || !open.back().is_object) count_member();  // an object counts its keys
    }

    void on_key(const std::string& key) {
        count_member();
        if (!open.back().keys.insert(key).second)
            found.push_back({where(), "key " + table_quote(key) + " is given twice"});
    }

    bool on_event(json::parse_event_t event, const json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            count_value();
            open.push_back({event == json::parse_event_t::object_start, 0, {}});
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end: open.pop_back(); break;
        case json::parse_event_t::key: on_key(parsed.get<std::string>()); break;
        case json::parse_event_t::value: count_value(); break;
        }
        return true;
    }
};

// "[json.exception.parse_error.101] parse error at line 2, column 5: ...; last read: '...'"
// without its bracket, with the text it quotes from the file (a string never closed, a number
// past a double's range: megabytes, maybe) cut as every quoted text is.
std::string parse_error_text(const json::exception& e) {
    std::string what = e.what();
    const size_t bracket = what.find("] ");
    if (what.starts_with("[json.exception") && bracket != std::string::npos) what.erase(0, bracket + 2);
    for (const std::string_view marker : {"last read: '", "parsing '"}) {
        size_t start = what.find(marker);
        if (start == std::string::npos) continue;
        start += marker.size();
        size_t end = what.rfind("'; expected ");
        if (end == std::string::npos || end < start) end = what.rfind('\'');
        if (end == std::string::npos || end < start) break;
        const std::string_view text(what);
        return "not JSON: " + table_safe_quote(text.substr(0, start)) +
               table_safe_cut(text.substr(start, end - start)) + table_safe_quote(text.substr(end));
    }
    return "not JSON: " + table_safe_quote(what);  // no text of the file's: as short as the parser's words
}

// In the words of the parser's messages, which come from the same text.
std::string too_deep_text(const JsonPlace& place, char bracket) {
    return "not JSON: too deeply nested at line " + std::to_string(place.line) + ", column " +
           std::to_string(place.column) + ": '" + bracket + "' opens level " + std::to_string(JSON_DEPTH_LIMIT + 1) +
           " of at most " + std::to_string(JSON_DEPTH_LIMIT) + " (an export is an array of objects, 2 levels)";
}

// The record number the object names, if it names one plainly.
std::optional<int> record_named(const json& object) {
    const auto it = object.find(RECORD_KEY);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    const auto n = it->get<long long>();
    if (n < 1 || n > ENEMY_RECORD_COUNT) return std::nullopt;
    return static_cast<int>(n);
}

// Where a cell's value comes from: the array member it is in, and the file's own numbers.
struct CellSource {
    JsonNumberTexts* numbers;
    int element;
};

std::string number_text(const json& value) {
    if (value.is_number_unsigned()) return std::to_string(value.get<unsigned long long>());
    return std::to_string(value.get<long long>());
}

// A value that is no whole number as the file has it: a number by its own text (5e0, not the
// 5.0 the parser made of it), a string quoted, anything else as JSON; each cut as quotes are.
std::string shown_value(const json& value, std::optional<std::string> number) {
    if (number) return table_safe_cut(*number);
    if (value.is_string()) return table_quote(value.get<std::string>());
    return table_safe_cut(value.dump());
}

bool all_digits(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

void read_cell(const json& value, int c, ImportRow* row, CellSource* source, std::vector<ImportProblem>* problems) {
    const auto i = static_cast<size_t>(c);
    const std::string key(table_column_key(c));
    const std::optional<std::string> number =
        value.is_number_float() ? source->numbers->find(source->element, key) : std::nullopt;
    if (column_is_text(c)) {
        if (value.is_string())
            row->cells[i] = value.get<std::string>();
        else
            problems->push_back({row->cell_where[i], key + " must be a string, not " + value.type_name()});
    } else if (value.is_number_integer()) {
        row->cells[i] = number_text(value);
    } else if (number && all_digits(*number)) {
        row->cells[i] = *number;  // past 64 bits: out of range, which the row's check says
    } else {
        problems->push_back({row->cell_where[i], key + " must be a whole number, not " + shown_value(value, number)});
    }
}

ImportRow read_object(const json& object, CellSource* source, bool partial, std::vector<ImportProblem>* problems) {
    ImportRow row;
    row.where = "element " + std::to_string(source->element);
    const std::optional<int> record = record_named(object);
    const std::string prefix = record ? "record " + std::to_string(*record) : row.where;
    for (int c = 0; c < TABLE_COLUMN_COUNT; ++c)
        row.cell_where[static_cast<size_t>(c)] = prefix + ", key " + std::string(table_column_key(c));
    for (const auto& [key, value] : object.items()) {
        const int c = column_of(key);
        if (c < 0)
            problems->push_back({prefix, "unknown key " + table_quote(key)});
        else
            read_cell(value, c, &row, source, problems);
    }
    for (int c = 0; c < TABLE_COLUMN_COUNT; ++c)
        if (!object.contains(table_column_key(c)) && (!partial || c == 0))
            problems->push_back({row.cell_where[static_cast<size_t>(c)],
                                 partial ? "the key is missing; a partial import finds each object's record by it"
                                         : "the key is missing",
                                 !partial});
    return row;
}

}  // namespace

ImportRows table_read_json(std::string_view text, bool partial) {
    ImportRows result;
    text = table_strip_bom(text);
    if (const std::optional<JsonPlace> deep = table_json_too_deep(text, JSON_DEPTH_LIMIT)) {
        result.problems.push_back({"", too_deep_text(*deep, text[deep->offset])});
        return result;
    }
    JsonWatch watch;
    json document;
    try {
        document = json::parse(text.begin(), text.end(), [&](int, json::parse_event_t event, json& parsed) {
            return watch.on_event(event, parsed);
        });
    } catch (const json::exception& e) {
        result.problems.push_back({"", parse_error_text(e)});
        return result;
    } catch (const TooLarge&) {
        result.problems.push_back(watch.found.back());
        return result;
    }
    result.problems = watch.found;
    if (!document.is_array()) {
        result.problems.push_back({"", "the file holds a JSON " + std::string(document.type_name()) +
                                           "; an array of one object per record is wanted"});
        return result;
    }
    JsonNumberTexts numbers(text);
    CellSource source{&numbers, 0};
    for (const json& item : document) {
        ++source.element;
        if (!item.is_object()) {
            result.problems.push_back({"element " + std::to_string(source.element),
                                       std::string("an object is wanted, not ") + item.type_name()});
            continue;
        }
        result.rows.push_back(read_object(item, &source, partial, &result.problems));
    }
    return result;
}
