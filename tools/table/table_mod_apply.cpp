#include "tools/table/table_mod_apply.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Pre: bytes.size() < the field's character area.
void store_text(EnemyRecord* record, EnemyTextField field, const std::string& bytes, bool clear_replaced) {
    const EnemyTextLayout layout = enemy_text_layout(field);
    const size_t replaced = table_text_bytes(*record, field).size();
    uint8_t* area = record->bytes.data() + layout.offset + 1;
    std::copy(bytes.begin(), bytes.end(), area);
    area[bytes.size()] = 0;
    if (clear_replaced && replaced > bytes.size()) {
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
            field.wants.push_back({static_cast<int>(m), change.place, reverse ? change.to : change.from,
                                   reverse ? change.from : change.to});
        }
    }
    for (auto& [key, field] : fields)
        field.held = table_mod_value(current[static_cast<size_t>(field.record)], TABLE_FIELDS[static_cast<size_t>(field.field)]);
    return fields;
}

ModFieldKind judge(const ModField& field) {
    const ModValue& sets = field.wants.front().sets;
    for (const ModWant& want : field.wants) {
        if (want.sets != sets) return ModFieldKind::conflict;
        if (field.held != want.expects && field.held != want.sets) return ModFieldKind::conflict;
    }
    return field.held == sets ? ModFieldKind::already : ModFieldKind::change;
}

// What --reverse would write must fit the editor's limit, as `to` must (table_mod_read).
void check_reversed(const std::vector<Mod>& mods, std::vector<std::string>* problems) {
    for (const Mod& mod : mods) {
        for (const ModChange& change : mod.changes) {
            const TableField& field = TABLE_FIELDS[static_cast<size_t>(change.field)];
            if (!field.is_text) continue;
            const int limit = enemy_text_layout(field.text).limit;
            if (static_cast<int>(change.from.text.size()) <= limit) continue;
            problems->push_back(mod.name + ", change " + std::to_string(change.place) + " (record " +
                                std::to_string(change.record + 1) + " " + std::string(field.key) + "), key from: " +
                                std::to_string(change.from.text.size()) + " characters; " + std::string(field.key) +
                                " takes at most " + std::to_string(limit) + ", and --reverse would write it");
        }
    }
}

}  // namespace

ModApplied table_mod_apply(const EnemyTable& current, const std::vector<Mod>& mods, const ModApplyOptions& options) {
    ModApplied out;
    out.table = current;
    if (options.reverse) check_reversed(mods, &out.problems);
    if (!out.problems.empty()) return out;
    std::vector<bool> record_changed(ENEMY_RECORD_COUNT, false);
    for (auto& [key, field] : gather(current, mods, options.reverse)) {
        field.kind = judge(field);
        out.already += field.kind == ModFieldKind::already;
        out.conflicts += field.kind == ModFieldKind::conflict;
        // Forced, the last mod named has the last word.
        const ModValue& sets = field.wants.back().sets;
        field.written = field.held != sets && (field.kind == ModFieldKind::change || options.force);
        if (field.written) {
            store(&out.table[static_cast<size_t>(field.record)], TABLE_FIELDS[static_cast<size_t>(field.field)], sets,
                  options.reverse);
            ++out.fields_changed;
            record_changed[static_cast<size_t>(field.record)] = true;
        }
        out.fields.push_back(std::move(field));
    }
    out.records_changed = static_cast<int>(std::count(record_changed.begin(), record_changed.end(), true));
    if (out.conflicts > 0 && !options.force) {
        out.table = current;
        out.fields_changed = out.records_changed = 0;
        for (ModField& field : out.fields) field.written = false;
    }
    return out;
}
