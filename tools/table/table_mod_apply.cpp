/*
 * Applies mods to a copy of the table: gather groups the changes by field, judge weighs each group
 * against what the table holds, and store writes the fields that are to change. Reversing swaps
 * from and to while gathering, so judge works the same both ways. Fields are written into the copy
 * one by one as they are judged, and a problem or an unforced conflict puts the original table
 * back at the end.
 */
#include "tools/table/table_mod_apply.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Pre: bytes.size() < the field's character area.
void store_text(EnemyRecord* record, EnemyTextField field, const std::string& bytes, bool clear_replaced) {
    const EnemyTextLayout layout = enemy_text_layout(field);
    // Measured before the copy below, which overwrites the text being measured.
    const size_t replaced = enemy_text_bytes(*record, field).size();
    uint8_t* area = record->bytes.data() + layout.offset + 1;
    std::copy(bytes.begin(), bytes.end(), area);
    area[bytes.size()] = 0;
    if (clear_replaced && replaced > bytes.size()) {
        // "Rat" over "Ratling" puts the NUL at 3 and clears 4 to 7, the old "ing" and its NUL. The
        // bound keeps the fill inside the field when the old text filled it.
        const size_t end = std::min(replaced + 1, static_cast<size_t>(layout.capacity));
        std::fill(area + bytes.size() + 1, area + end, uint8_t{0});
    }
    record->bytes[static_cast<size_t>(layout.offset)] = static_cast<uint8_t>(bytes.size());
}

void store(EnemyRecord* record, const TableField& field, const ModValue& value, bool reverse) {
    if (field.is_text)
        store_text(record, field.text, value.text, reverse);
    else
        enemy_file_store_number(record, field.number, value.number);
}

// Every field the mods change, with each mod's want of it, in record and column order.
std::map<std::pair<int, int>, ModField> gather(const EnemyTable& current, const std::vector<Mod>& mods, bool reverse) {
    std::map<std::pair<int, int>, ModField> fields;
    for (size_t m = 0; m < mods.size(); ++m) {
        for (const ModChange& change : mods[m].changes) {
            ModField& field = fields[{change.record, change.field}];
            field.record = change.record;
            field.field = change.field;
            // Pushed in the order of the mods, so wants.back() is the last mod's, the one a forced
            // apply writes.
            field.wants.push_back({static_cast<int>(m), change.place, reverse ? change.to : change.from,
                                   reverse ? change.from : change.to});
        }
    }
    for (auto& [key, field] : fields)
        field.held =
            table_mod_value(current[static_cast<size_t>(field.record)], TABLE_FIELDS[static_cast<size_t>(field.field)]);
    return fields;
}

// Needs at least one want, which gather ensures. With 4 held, 4 -> 10 and 7 -> 10 agree on the end
// but still conflict, as the second finds neither of its values.
ModFieldKind judge(const ModField& field) {
    const ModValue& sets = field.wants.front().sets;
    for (const ModWant& want : field.wants) {
        if (want.sets != sets) return ModFieldKind::conflict;
        if (field.held != want.expects && field.held != want.sets) return ModFieldKind::conflict;
    }
    return field.held == sets ? ModFieldKind::already : ModFieldKind::change;
}

// What --reverse would write must fit the editor's limit, as a `to` must (table_mod_read):
// the line that says it does not, or "".
std::string too_long(const std::vector<Mod>& mods, const ModField& field, const ModWant& want) {
    const TableField& table_field = TABLE_FIELDS[static_cast<size_t>(field.field)];
    if (!table_field.is_text) return "";
    const int limit = enemy_text_layout(table_field.text).limit;
    if (static_cast<int>(want.sets.text.size()) <= limit) return "";
    return mods[static_cast<size_t>(want.mod)].name + ", change " + std::to_string(want.place) + " (record " +
           std::to_string(field.record + 1) + " " + std::string(table_field.key) +
           "), key from: " + std::to_string(want.sets.text.size()) + " characters; " + std::string(table_field.key) +
           " takes at most " + std::to_string(limit) + ", and --reverse would write it";
}

}  // namespace

ModApplied table_mod_apply(const EnemyTable& current, const std::vector<Mod>& mods, const ModApplyOptions& options) {
    ModApplied out;
    out.table = current;
    std::vector<bool> record_changed(ENEMY_RECORD_COUNT, false);
    for (auto& [key, field] : gather(current, mods, options.reverse)) {
        field.kind = judge(field);
        out.already += field.kind == ModFieldKind::already;
        out.conflicts += field.kind == ModFieldKind::conflict;
        // Forced, the last mod named has the last word.
        const ModValue& sets = field.wants.back().sets;
        // A forced conflict whose last value is already held is not written and does not count as
        // changed.
        field.written = field.held != sets && (field.kind == ModFieldKind::change || options.force);
        if (const std::string problem = field.written ? too_long(mods, field, field.wants.back()) : "";
            !problem.empty()) {
            // The loop goes on, so that the caller gets the problems of the later fields too.
            out.problems.push_back(problem);
            field.written = false;
        }
        if (field.written) {
            store(&out.table[static_cast<size_t>(field.record)], TABLE_FIELDS[static_cast<size_t>(field.field)], sets,
                  options.reverse);
            ++out.fields_changed;
            record_changed[static_cast<size_t>(field.record)] = true;
        }
        // The move comes last because sets refers into field.wants.
        out.fields.push_back(std::move(field));
    }
    out.records_changed = static_cast<int>(std::count(record_changed.begin(), record_changed.end(), true));
    // Force overrides conflicts but not problems. The kinds and the counts of conflicts and
    // already stay, for the messages.
    if (!out.problems.empty() || (out.conflicts > 0 && !options.force)) {
        out.table = current;
        out.fields_changed = out.records_changed = 0;
        for (ModField& field : out.fields) field.written = false;
    }
    return out;
}
