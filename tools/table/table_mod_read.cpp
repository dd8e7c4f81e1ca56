// A mod's file read and checked: every problem is found and named before any of it is used.
#include <nlohmann/json.hpp>

#include <limits>
#include <map>
#include <set>
#include <utility>

#include "tools/table/table_mod.h"
#include "tools/table/table_mod_parse.h"
#include "tools/table/table_text.h"
#include "tools/table/table_utf8.h"

namespace {

using nlohmann::json;

// A value in a message: a string quoted, anything else as its JSON, both cut as table_quote
// cuts a long text.
std::string shown(const json& value) {
    if (value.is_string()) return table_quote(value.get_ref<const std::string&>());
    // table_quote puts its own quotes round the JSON, and they come off again here: 5 becomes "5"
    // and then 5. The closing quote is looked for from the end because the JSON of an array or
    // object may hold quotes itself, while the tail of a cut text has none and is kept.
    const std::string quoted = table_quote(value.dump());  // "\"...\"", perhaps with "... (N characters)"
    const size_t close = quoted.rfind('"');
    return quoted.substr(1, close - 1) + quoted.substr(close + 1);
}

// The place of the key in TABLE_FIELDS, found by exact comparison, or -1 when no field has it; the
// result must be tested before it indexes the table.
int field_index(std::string_view key) {
    for (int f = 0; f < TABLE_FIELD_COUNT; ++f)
        if (TABLE_FIELDS[static_cast<size_t>(f)].key == key) return f;
    return -1;
}

std::string field_names() {
    std::string names;
    for (const TableField& field : TABLE_FIELDS) names += (names.empty() ? "" : ", ") + std::string(field.key);
    return names;
}

// The checks of one change, each problem named by the change and its key.
class ChangeReader {
public:
    // The object is held by reference, so it must outlive the reader, and problems go to the end
    // of the caller's list. The place counts from 1, as the messages show it.
    ChangeReader(const json& object, int place, std::vector<ImportProblem>* problems)
        : object_(object), problems_(problems) {
        change_.place = place;
        where_ = "change " + std::to_string(place);
    }

    // The change, or nullopt when any of it is wrong.
    std::optional<ModChange> read() {
        // An unknown key refuses the change through failed_ but does not end the reading, so the
        // problems of the other keys are still listed after it.
        for (const auto& [key, value] : object_.items())
            if (key != "record" && key != "field" && key != "from" && key != "to")
                problem("", "unknown key \"" + table_safe_quote(key) + "\"; a change has record, field, from and to");
        // Both are read before either result is tested, so an object with neither key gets both
        // problems, record first.
        const bool record = read_record(), field = read_field();
        // From here on the messages and where() name the field too, as in "change 1 (record 1
        // gold)". The record is kept from 0, hence the + 1.
        if (record && field)
            where_ += " (record " + std::to_string(change_.record + 1) + " " +
                      std::string(TABLE_FIELDS[static_cast<size_t>(change_.field)].key) + ")";
        bool values = true;
        // A missing key is reported whatever the field, but a value is judged only when the field
        // is known, since the field decides between number and text.
        for (const char* key : {"from", "to"}) {
            if (!object_.contains(key)) {
                problem(key, "the key is missing");
                values = false;
            } else if (field) {
                const bool written = std::string_view(key) == "to";
                // The call stands before && values so that a wrong "from" does not keep "to" from
                // being checked.
                values = read_value(key, object_.at(key), written ? &change_.to : &change_.from, written) && values;
            }
        }
        // failed_ adds what the three flags do not tell: an unknown key in an otherwise good
        // change.
        if (!record || !field || !values || failed_) return std::nullopt;
        return change_;
    }

    const std::string& where() const { return where_; }

private:
    // Returns nothing, so the checks below use it in a comma expression that reports and yields
    // false in one return statement.
    void problem(std::string_view key, std::string what) {
        problems_->push_back({where_ + (key.empty() ? "" : ", key " + std::string(key)), std::move(what)});
        failed_ = true;
    }

    bool read_record() {
        const auto it = object_.find("record");
        if (it == object_.end()) return problem("record", "the key is missing"), false;
        if (!it->is_number_integer()) return problem("record", "must be a whole number, not " + shown(*it)), false;
        // The parser stores a whole number without a minus sign as unsigned and one with it as
        // signed, and each is compared in its own type. Read as long long, 18446744073709551615
        // would turn into -1.
        const bool in_range =
            it->is_number_unsigned()
                ? it->get<unsigned long long>() >= 1 && it->get<unsigned long long>() <= ENEMY_RECORD_COUNT
                : it->get<long long>() >= 1 && it->get<long long>() <= ENEMY_RECORD_COUNT;
        if (!in_range)
            return problem("record", "record " + it->dump() + " does not exist; the records are 1 to 131"), false;
        // The range check above makes the narrowing to int harmless; record 1 of the file becomes
        // index 0.
        change_.record = it->get<int>() - 1;
        return true;
    }

    bool read_field() {
        const auto it = object_.find("field");
        if (it == object_.end()) return problem("field", "the key is missing"), false;
        if (!it->is_string()) return problem("field", "must be a string, not " + shown(*it)), false;
        // An unknown name leaves -1 here. read() then gets false, so it neither indexes
        // TABLE_FIELDS with it nor returns the change.
        change_.field = field_index(it->get<std::string>());
        if (change_.field < 0)
            return problem("field", "unknown field " + table_quote(it->get<std::string>()) + "; the fields are " +
                                        field_names()),
                   false;
        return true;
    }

    // A `written` value is what an apply writes (not --reverse).
    bool read_value(const char* key, const json& value, ModValue* out, bool written) {
        // Needs the index of a read_field that succeeded; read() calls this only then.
        const TableField& field = TABLE_FIELDS[static_cast<size_t>(change_.field)];
        if (!field.is_text) return read_number(key, value, &out->number);
        if (!value.is_string())
            return problem(key, std::string(field.key) + " is a text: a string is wanted, not " + shown(value)), false;
        std::string why;
        // The text is turned into code page 437 before it is measured, so the length below counts
        // characters and not UTF-8 bytes: ☺ is three bytes in the file and one here.
        if (!table_text_from_utf8(value.get<std::string>(), &out->text, &why)) return problem(key, why), false;
        const EnemyTextLayout layout = enemy_text_layout(field.text);
        // What a mod writes must fit the editor's limit; what it finds may be any text the field
        // can hold (a table may hold a longer one, which the editor shows cut).
        const int most = written ? layout.limit : layout.capacity;
        // For a name the limit is 51 and the capacity 60: 52 characters are refused in "to" but
        // accepted in "from", where 61 is the first length refused.
        if (static_cast<int>(out->text.size()) > most)
            return problem(key, std::to_string(out->text.size()) + " characters; " + std::string(field.key) +
                                    (written ? " takes at most " : " holds at most ") + std::to_string(most)),
                   false;
        return true;
    }

    bool read_number(const char* key, const json& value, int32_t* out) {
        const std::string name(TABLE_FIELDS[static_cast<size_t>(change_.field)].key);
        // A fraction such as 4.5 is no integer to the library, and neither is a number too big for
        // 64 bits, which it parses as floating point. Both end here, before any get.
        if (!value.is_number_integer())
            return problem(key, name + " must be a whole number, not " + shown(value)), false;
        // An unsigned value needs only the upper bound, a signed one gets both: 2147483648 fails
        // in the first branch, -2147483649 in the second.
        const bool fits = value.is_number_unsigned()
                              ? value.get<unsigned long long>() <=
                                    static_cast<unsigned long long>(std::numeric_limits<int32_t>::max())
                              : value.get<long long>() >= std::numeric_limits<int32_t>::min() &&
                                    value.get<long long>() <= std::numeric_limits<int32_t>::max();
        if (!fits)
            return problem(key, value.dump() +
                                    " is out of the signed 32-bit range; a whole number from -2147483648 to "
                                    "2147483647 is wanted"),
                   false;
        *out = value.get<int32_t>();
        return true;
    }

    const json& object_;
    std::vector<ImportProblem>* problems_;
    ModChange change_;
    std::string where_;
    // Set by problem() and not cleared again, so a reader serves one change.
    bool failed_ = false;
};

// The format and version, which decide whether the rest is read at all.
bool read_format(const json& document, std::vector<ImportProblem>* problems) {
    const auto format = document.find("format");
    // The order of the tests matters: get<std::string> would throw on a format that is no string.
    if (format == document.end() || !format->is_string() || format->get<std::string>() != MOD_FORMAT) {
        problems->push_back({"", format == document.end()
                                     ? "no \"format\": \"vesk-mod\"; this is no mod"
                                     : "\"format\" is " + shown(*format) + ", not \"vesk-mod\"; this is no mod"});
        return false;
    }
    const auto version = document.find("version");
    if (version == document.end()) {
        problems->push_back({"", "the key \"version\" is missing"});
        return false;
    }
    if (!version->is_number_integer() || version->get<long long>() != MOD_VERSION) {
        problems->push_back({"", "version " + shown(*version) + "; this vesk-table reads mods of version " +
                                     std::to_string(MOD_VERSION)});
        return false;
    }
    return true;
}

void read_info_text(const json& document, const char* key, int limit, std::string* out,
                    std::vector<ImportProblem>* problems) {
    const auto it = document.find(key);
    // The key is optional: without it the text stays as it was and no problem is noted.
    if (it == document.end()) return;
    if (!it->is_string()) {
        problems->push_back({std::string("key ") + key, "must be a string, not " + shown(*it)});
        return;
    }
    const std::string& text = it->get_ref<const std::string&>();
    // A text of exactly the limit is taken; with a limit of 200, 201 characters are the first
    // refused, and the text is then not stored.
    if (const int length = table_utf8_length(text); length > limit) {
        problems->push_back({std::string("key ") + key,
                             std::to_string(length) + " characters; at most " + std::to_string(limit) + " are taken"});
        return;
    }
    *out = text;
}

void read_changes(const json& changes, Mod* mod, std::vector<ImportProblem>* problems) {
    std::map<std::pair<int, int>, int> seen;  // (record, field) -> the place that changes it
    int place = 0;
    for (const json& item : changes) {
        // Counted before any check, so a refused entry keeps its number and each message points to
        // the position in the array.
        ++place;
        if (!item.is_object()) {
            problems->push_back(
                {"change " + std::to_string(place), std::string("an object is wanted, not ") + item.type_name()});
            continue;
        }
        ChangeReader reader(item, place, problems);
        const std::optional<ModChange> change = reader.read();
        if (!change) continue;
        // emplace leaves an existing entry as it is, so a second or third change of a field is
        // reported against the first place. A change that failed its own checks is not entered.
        const auto [it, first] = seen.emplace(std::pair{change->record, change->field}, place);
        if (!first) {
            problems->push_back(
                {reader.where(), "the field is changed twice; also by change " + std::to_string(it->second)});
            continue;
        }
        mod->changes.push_back(*change);
    }
}

}  // namespace

// Judges by the first character after the byte order mark and JSON's four white space characters:
// a mod starts with {, an export's array with [. Nothing more is checked, so {} passes here and is
// refused by table_mod_read.
bool table_mod_looks_like(std::string_view text) {
    text = table_strip_bom(text);
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

// A failed parse, a document that is no object, and a wrong format or version each end the reading
// at once, with no changes in the result. After that, the problems of the keys, the info texts and
// the changes are gathered in one pass.
ModRead table_mod_read(std::string_view name, std::string_view text) {
    ModRead result;
    result.mod.name = name;
    std::vector<ImportProblem>& problems = result.problems;
    const std::optional<json> document = table_mod_parse(table_strip_bom(text), &problems);
    if (!document) return result;
    if (!document->is_object()) {
        problems.push_back({"", "the file holds a JSON " + std::string(document->type_name()) +
                                    "; a vesk-mod object is wanted" +
                                    (document->is_array() ? " (an export's array is read by import)" : "")});
        return result;
    }
    if (!read_format(*document, &problems)) return result;
    for (const auto& [key, value] : document->items()) {
        static const std::set<std::string> known = {"author", "changes", "description", "format", "title", "version"};
        if (!known.contains(key))
            problems.push_back({"", "unknown key \"" + table_safe_quote(key) +
                                        "\"; a mod has format, version, title, "
                                        "author, description and changes"});
    }
    read_info_text(*document, "title", MOD_TITLE_LIMIT, &result.mod.info.title, &problems);
    read_info_text(*document, "author", MOD_TITLE_LIMIT, &result.mod.info.author, &problems);
    read_info_text(*document, "description", MOD_DESCRIPTION_LIMIT, &result.mod.info.description, &problems);
    const auto changes = document->find("changes");
    if (changes == document->end())
        problems.push_back({"", "the key \"changes\" is missing"});
    else if (!changes->is_array())
        problems.push_back({"key changes", std::string("an array is wanted, not ") + changes->type_name()});
    else
        read_changes(*changes, &result.mod, &problems);
    // One problem anywhere empties the list, so the caller gets the changes of the whole mod or
    // none. Info texts that passed stay in the result.
    if (!problems.empty()) result.mod.changes.clear();
    return result;
}
