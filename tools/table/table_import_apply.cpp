// The checks of the import's rows and the changes they make: every row is checked before
// anything is applied, and every problem is listed.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "tools/table/table_import.h"
#include "tools/table/table_number.h"
#include "tools/table/table_spreadsheet.h"
#include "tools/table/table_text.h"

namespace {

constexpr const char* RANGE_TEXT = "a whole number from -2147483648 to 2147483647";

// A cell's number, or a problem. `what` names what is wanted.
std::optional<int32_t> number_cell(const ImportRow& row, int c, std::vector<ImportProblem>* problems) {
    const auto i = static_cast<size_t>(c);
    // An absent cell is no problem here. Since nullopt also follows a reported problem, callers
    // treat both alike, as no value to use.
    if (!row.cells[i]) return std::nullopt;
    int32_t value = 0;
    switch (table_parse_number(*row.cells[i], &value)) {
    case NumberParse::ok: return value;
    case NumberParse::not_a_number:
        problems->push_back(
            {row.cell_where[i], table_quote(*row.cells[i]) + " is not a whole number; " + RANGE_TEXT + " is wanted"});
        break;
    case NumberParse::out_of_range:
        problems->push_back({row.cell_where[i], table_safe_cut(*row.cells[i]) + " is out of the signed 32-bit range; " +
                                                    RANGE_TEXT + " is wanted"});
        break;
    }
    return std::nullopt;
}

// The index (0-130) of the record the row names, after checking that its level and monster
// agree with it; nullopt when the row names none plainly.
std::optional<int> record_of(const ImportRow& row, std::vector<ImportProblem>* problems) {
    // All three cells are parsed before the first return, so a bad level or monster is reported
    // even when the record cell is unusable.
    const std::optional<int32_t> record = number_cell(row, 0, problems);
    const std::optional<int32_t> level = number_cell(row, 1, problems);
    const std::optional<int32_t> monster = number_cell(row, 2, problems);
    if (!record) return std::nullopt;
    if (*record < 1 || *record > ENEMY_RECORD_COUNT) {
        problems->push_back(
            {row.cell_where[0], "record " + std::to_string(*record) + " does not exist; the records are 1 to 131"});
        return std::nullopt;
    }
    // The file counts records from 1, the table from 0: record 1 is index 0 and record 131 is
    // index 130.
    const RecordPlace place = table_record_place(*record - 1);
    const std::string is = "record " + std::to_string(*record) + " is level " + std::to_string(place.level) +
                           ", monster " + std::to_string(place.monster);
    if (level && *level != place.level)
        problems->push_back({row.cell_where[1], "level " + std::to_string(*level) + " does not match: " + is});
    if (monster && *monster != place.monster)
        problems->push_back({row.cell_where[2], "monster " + std::to_string(*monster) + " does not match: " + is});
    // A level or monster that disagrees does not stop the row: its index is still returned, so the
    // other cells are checked and the record counts as present. The reported problem is enough to
    // discard the changes at the end.
    return *record - 1;
}

// Stores the bytes as the editor commits a text: the characters, a NUL after them, the length
// byte; the area's later bytes keep what they held. Pre: bytes.size() <= the field's limit.
void store_text(EnemyRecord* record, EnemyTextField field, const std::string& bytes) {
    const EnemyTextLayout layout = enemy_text_layout(field);
    // The length byte stands at the layout's offset and the characters start one byte later: a
    // text of 3 bytes fills offset+1 to offset+3, with its NUL at offset+4.
    uint8_t* area = record->bytes.data() + layout.offset + 1;
    std::copy(bytes.begin(), bytes.end(), area);
    area[bytes.size()] = 0;
    record->bytes[static_cast<size_t>(layout.offset)] = static_cast<uint8_t>(bytes.size());
}

// Whether a changed text is the stored one behind the apostrophe of export --spreadsheet-safe:
// such a file imported without the option would put the apostrophe into the table.
bool is_marked_copy(std::string_view cell, const EnemyRecord& record, EnemyTextField field) {
    const std::string stored = table_text_to_utf8(enemy_text_bytes(record, field));
    // The last condition limits the refusal to stored texts that the safe export would alter; an
    // apostrophe put before another text is an ordinary edit.
    return cell.size() == stored.size() + 1 && table_spreadsheet_unmark(cell) == stored &&
           table_spreadsheet_would_change(stored);
}

// Checks one field of a row and applies it to `record` when it differs; true when it did.
bool apply_field(const ImportRow& row, int c, bool spreadsheet_safe, EnemyRecord* record,
                 std::vector<ImportProblem>* problems) {
    const auto i = static_cast<size_t>(c);
    // Columns 0 to 2 are record, level and monster, which record_of checks, so column 3 is the
    // first entry of TABLE_FIELDS. Pre: c is at least 3.
    const TableField& field = TABLE_FIELDS[i - 3];
    if (!field.is_text) {
        const std::optional<int32_t> value = number_cell(row, c, problems);
        if (!value || *value == enemy_number(*record, field.number)) return false;
        enemy_file_store_number(record, field.number, *value);
        return true;
    }
    if (!row.cells[i]) return false;
    const std::string_view cell = spreadsheet_safe ? table_spreadsheet_unmark(*row.cells[i]) : *row.cells[i];
    std::string bytes, problem;
    if (!table_text_from_utf8(cell, &bytes, &problem)) {
        problems->push_back({row.cell_where[i], problem});
        return false;
    }
    // Comparing before the limit check lets a stored text that is already over the limit pass
    // through unchanged; only a changed text has to fit.
    if (bytes == enemy_text_bytes(*record, field.text)) return false;
    if (!spreadsheet_safe && is_marked_copy(cell, *record, field.text)) {
        problems->push_back({row.cell_where[i], table_quote(cell) +
                                                    " begins with the apostrophe of export "
                                                    "--spreadsheet-safe; import with --spreadsheet-safe to drop it"});
        return false;
    }
    // The limit is held against the converted bytes, the form that is stored, not against the
    // length of the UTF-8 cell.
    const int limit = enemy_text_layout(field.text).limit;
    if (static_cast<int>(bytes.size()) > limit) {
        problems->push_back({row.cell_where[i], std::to_string(bytes.size()) + " characters; " +
                                                    std::string(field.key) + " takes at most " +
                                                    std::to_string(limit)});
        return false;
    }
    store_text(record, field.text, bytes);
    return true;
}

// Takes indexes from 0 with both ends included and words them from 1: 4 and 6 give "records 5 to 7
// are missing".
std::string record_range(int first, int last) {
    if (first == last) return "record " + std::to_string(first + 1) + " is missing";
    return "records " + std::to_string(first + 1) + " to " + std::to_string(last + 1) + " are missing";
}

// Joins each run of unseen records into one problem: if only record 1 was given, i = 1 runs on to
// last = 130 and the single message names records 2 to 131.
void report_missing(const std::vector<const ImportRow*>& seen, std::vector<ImportProblem>* problems) {
    for (int i = 0; i < ENEMY_RECORD_COUNT;) {
        if (seen[static_cast<size_t>(i)] != nullptr) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < ENEMY_RECORD_COUNT && seen[static_cast<size_t>(last + 1)] == nullptr) ++last;
        // The final true marks the problem as one a partial import would not have, which
        // table_import_missing_any looks for.
        problems->push_back({"", record_range(i, last), true});
        i = last + 1;
    }
}

}  // namespace

std::string_view table_strip_bom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

TableFormat table_guess_format(std::string_view name, std::string_view text) {
    std::string lower(name);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of a UTF-8 name can be where char is signed.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.ends_with(".json")) return TableFormat::json;
    if (lower.ends_with(".tsv")) return TableFormat::tsv;
    if (lower.ends_with(".csv")) return TableFormat::csv;
    // The content counts only when the ending settles nothing. A byte-order mark has to go first,
    // or it would hide the bracket behind it; blank text falls through to CSV.
    text = table_strip_bom(text);
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && (text[first] == '[' || text[first] == '{')) return TableFormat::json;
    return TableFormat::csv;
}

ImportChanges table_import_rows(const EnemyTable& current, const ImportRows& rows, const ImportOptions& options) {
    ImportChanges out;
    // Starting from the reader's problems means that a fault of form alone blocks the import, even
    // if every row it did deliver is right.
    out.problems = rows.problems;
    out.table = current;
    out.rows = static_cast<int>(rows.rows.size());
    // By record index, the first row that named it. The pointers lead into `rows`, which outlives
    // this call's use of them.
    std::vector<const ImportRow*> seen(ENEMY_RECORD_COUNT, nullptr);
    for (const ImportRow& row : rows.rows) {
        // Columns are noted before the row is judged, so a row that names no valid record still
        // counts here.
        for (size_t c = 0; c < out.given.size(); ++c) out.given[c] = out.given[c] || row.cells[c].has_value();
        const std::optional<int> index = record_of(row, &out.problems);
        if (!index) continue;
        // A reference to the slot in `seen`, so that assigning `first` below records this row for
        // later duplicates and for report_missing.
        const ImportRow*& first = seen[static_cast<size_t>(*index)];
        EnemyRecord scratch = current[static_cast<size_t>(*index)];
        EnemyRecord* record = &out.table[static_cast<size_t>(*index)];
        if (first != nullptr) {
            out.problems.push_back(
                {row.where, "record " + std::to_string(*index + 1) + " is given twice, also at " + first->where});
            record = &scratch;  // its cells are still checked, against the record as it was
        } else {
            first = &row;
        }
        int changed = 0;
        for (int c = 3; c < TABLE_COLUMN_COUNT; ++c)
            changed += apply_field(row, c, options.spreadsheet_safe, record, &out.problems);
        // Changes made to a duplicate's scratch record are counted too, but the duplicate is
        // itself a problem, so the counts are zeroed below.
        out.fields_changed += changed;
        out.records_changed += changed > 0;
    }
    // When the reader reported problems and delivered no rows, its own messages stand alone,
    // without a further one that records 1 to 131 are missing. A file that read cleanly but held
    // no rows does get that message.
    if (!options.partial && (rows.problems.empty() || !rows.rows.empty())) report_missing(seen, &out.problems);
    // All or nothing: one problem anywhere restores the whole table and both counts, while `given`
    // and `rows` still describe what the file held.
    if (!out.problems.empty()) {
        out.table = current;
        out.fields_changed = out.records_changed = 0;
    }
    return out;
}
