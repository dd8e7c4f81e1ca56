// The JSON reader of the import: an array of objects, each with every column's key once,
// numbers as whole JSON numbers and texts as JSON strings.
#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "tools/table/table_import.h"
#include "tools/table/table_text.h"

namespace {

using nlohmann::json;

constexpr bool column_is_text(int c) { return c >= 3 && TABLE_FIELDS[static_cast<size_t>(c - 3)].is_text; }

int column_of(std::string_view key) {
    for (int c = 0; c < TABLE_COLUMN_COUNT; ++c)
        if (table_column_key(c) == key) return c;
    return -1;
}

// Keys given twice in one object, which the parser would silently take the last of: noted by
// the element they are in (0 for an object outside the array's elements).
struct DuplicateKeys {
    std::vector<std::set<std::string>> open;  // the keys of each object being read
    int depth = 0;
    int element = 0;
    std::vector<ImportProblem> found;

    bool on_event(json::parse_event_t event, const json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
            if (depth == 1) ++element;
            ++depth;
            open.emplace_back();
            break;
        case json::parse_event_t::array_start:
            if (depth == 1) ++element;
            ++depth;
            open.emplace_back();
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            --depth;
            open.pop_back();
            break;
        case json::parse_event_t::key:
            if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second)
                found.push_back({"element " + std::to_string(element),
                                 "key \"" + table_safe_quote(parsed.get<std::string>()) +
                                     "\" is given twice"});
            break;
        case json::parse_event_t::value: break;
        }
        return true;
    }
};

std::string parse_error_text(const json::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..."
    const size_t bracket = what.find("] ");
    if (what.starts_with("[json.exception") && bracket != std::string::npos) what.erase(0, bracket + 2);
    return "not JSON: " + table_safe_quote(what);
}

// The record number the object names, if it names one plainly.
std::optional<int> record_named(const json& object) {
    const auto it = object.find(RECORD_KEY);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    const auto n = it->get<long long>();
    if (n < 1 || n > ENEMY_RECORD_COUNT) return std::nullopt;
    return static_cast<int>(n);
}

std::string number_text(const json& value) {
    if (value.is_number_unsigned()) return std::to_string(value.get<unsigned long long>());
    return std::to_string(value.get<long long>());
}

void read_cell(const json& value, int c, ImportRow* row, std::vector<ImportProblem>* problems) {
    const auto i = static_cast<size_t>(c);
    const std::string key(table_column_key(c));
    if (column_is_text(c)) {
        if (value.is_string())
            row->cells[i] = value.get<std::string>();
        else
            problems->push_back({row->cell_where[i], key + " must be a string, not " + value.type_name()});
    } else if (value.is_number_integer()) {
        row->cells[i] = number_text(value);
    } else {
        problems->push_back({row->cell_where[i], key + " must be a whole number, not " +
                                                     table_safe_quote(value.dump())});
    }
}

ImportRow read_object(const json& object, int element, std::vector<ImportProblem>* problems) {
    ImportRow row;
    row.where = "element " + std::to_string(element);
    const std::optional<int> record = record_named(object);
    const std::string prefix = record ? "record " + std::to_string(*record) : row.where;
    for (int c = 0; c < TABLE_COLUMN_COUNT; ++c)
        row.cell_where[static_cast<size_t>(c)] = prefix + ", key " + std::string(table_column_key(c));
    for (const auto& [key, value] : object.items()) {
        const int c = column_of(key);
        if (c < 0)
            problems->push_back({prefix, "unknown key \"" + table_safe_quote(key) + "\""});
        else
            read_cell(value, c, &row, problems);
    }
    for (int c = 0; c < TABLE_COLUMN_COUNT; ++c)
        if (!object.contains(table_column_key(c)))
            problems->push_back({row.cell_where[static_cast<size_t>(c)], "the key is missing"});
    return row;
}

}  // namespace

ImportRows table_read_json(std::string_view text) {
    ImportRows result;
    text = table_strip_bom(text);
    DuplicateKeys duplicates;
    json document;
    try {
        document = json::parse(text.begin(), text.end(),
                               [&](int, json::parse_event_t event, json& parsed) {
                                   return duplicates.on_event(event, parsed);
                               });
    } catch (const json::exception& e) {
        result.problems.push_back({"", parse_error_text(e)});
        return result;
    }
    result.problems = duplicates.found;
    if (!document.is_array()) {
        result.problems.push_back({"", "the file holds a JSON " + std::string(document.type_name()) +
                                           "; an array of one object per record is wanted"});
        return result;
    }
    int element = 0;
    for (const json& item : document) {
        ++element;
        if (!item.is_object()) {
            result.problems.push_back({"element " + std::to_string(element),
                                       std::string("an object is wanted, not ") + item.type_name()});
            continue;
        }
        result.rows.push_back(read_object(item, element, &result.problems));
    }
    return result;
}
