#include "tools/table/table_mod_parse.h"

#include <set>
#include <utility>

#include "tools/table/table_json_limits.h"
#include "tools/table/table_mod.h"
#include "tools/table/table_text.h"

namespace {

using nlohmann::json;

// Levels of nesting: a mod has 3 (the object, its changes, each change); one more lets a value
// given as an array or an object be named in its message.
constexpr int MOD_DEPTH_LIMIT = 4;
constexpr int MOD_KEY_LIMIT = 20;  // of any object: a change has 4, the mod 6
constexpr int MOD_VALUE_LIMIT = 20 * MOD_CHANGE_LIMIT;

// Thrown by the watch to stop the parser at once (table_import_json.cpp says why).
struct TooLarge {};

struct Open {
    bool is_object = false;
    int members = 0;
    std::set<std::string> keys;
};

// Watches the parser's events for keys given twice in one object, which it would take the last
// of, and for a document far larger than a mod, which it stops.
struct ModWatch {
    std::vector<Open> open;
    int values = 0;
    std::vector<ImportProblem> found;

    [[noreturn]] void refuse(std::string what) {
        found.push_back({"", std::move(what)});
        throw TooLarge{};
    }

    void count_member() {
        if (open.empty()) return;
        Open& parent = open.back();
        if (++parent.members <= (parent.is_object ? MOD_KEY_LIMIT : MOD_CHANGE_LIMIT)) return;
        refuse(parent.is_object ? "an object of more than " + std::to_string(MOD_KEY_LIMIT) + " keys; a change has 4"
                                : "more than " + std::to_string(MOD_CHANGE_LIMIT) +
                                      " values in an array; a mod of every field of every record has " +
                                      std::to_string(ENEMY_RECORD_COUNT * TABLE_FIELD_COUNT) + " changes");
    }

    void count_value() {
        if (++values > MOD_VALUE_LIMIT)
            refuse("more than " + std::to_string(MOD_VALUE_LIMIT) + " values in all, far more than a mod");
        if (open.empty() || !open.back().is_object) count_member();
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
        case json::parse_event_t::key:
            count_member();
            if (!open.back().keys.insert(parsed.get<std::string>()).second)
                found.push_back(
                    {"", "key \"" + table_safe_quote(parsed.get<std::string>()) + "\" is given twice in one object"});
            break;
        case json::parse_event_t::value: count_value(); break;
        }
        return true;
    }
};

}  // namespace

std::optional<json> table_mod_parse(std::string_view text, std::vector<ImportProblem>* problems) {
    if (const std::optional<JsonPlace> deep = table_json_too_deep(text, MOD_DEPTH_LIMIT)) {
        problems->push_back({"", "not JSON: too deeply nested at line " + std::to_string(deep->line) + ", column " +
                                     std::to_string(deep->column) + ": '" + text[deep->offset] + "' opens level " +
                                     std::to_string(MOD_DEPTH_LIMIT + 1) + " of at most " +
                                     std::to_string(MOD_DEPTH_LIMIT) + " (a mod has 3)"});
        return std::nullopt;
    }
    ModWatch watch;
    try {
        json document = json::parse(text.begin(), text.end(), [&](int, json::parse_event_t event, json& parsed) {
            return watch.on_event(event, parsed);
        });
        problems->insert(problems->end(), watch.found.begin(), watch.found.end());
        return document;
    } catch (const json::exception& e) {
        std::string what = e.what();
        if (const size_t bracket = what.find("] "); what.starts_with("[json.exception") && bracket != std::string::npos)
            what.erase(0, bracket + 2);
        problems->push_back({"", "not JSON: " + table_safe_quote(what)});
    } catch (const TooLarge&) {
        problems->push_back(watch.found.back());
    }
    return std::nullopt;
}
