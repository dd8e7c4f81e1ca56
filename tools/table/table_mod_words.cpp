#include "tools/table/table_mod_words.h"

#include <map>
#include <set>

#include "tools/table/table_describe.h"
#include "tools/table/table_text.h"

namespace {

std::string count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

const TableField& field_of(const ModField& field) { return TABLE_FIELDS[static_cast<size_t>(field.field)]; }

std::string monster_name(const EnemyTable& table, int record) {
    return table_quote(table_text_to_utf8(enemy_text_bytes(table[static_cast<size_t>(record)], EnemyTextField::name)));
}

std::string names_of(const ModField& field, const std::vector<Mod>& mods) {
    std::string names;
    for (const ModWant& want : field.wants)
        names += (names.empty() ? "" : ", ") + mods[static_cast<size_t>(want.mod)].name;
    return names;
}

// "the mods change it: a.json 450 -> 750; b.json 500 -> 800".
std::string wants_words(const ModField& field, const std::vector<Mod>& mods) {
    std::string words;
    for (const ModWant& want : field.wants)
        words += "; " + mods[static_cast<size_t>(want.mod)].name + " changes " +
                 table_mod_value_words(field_of(field), want.expects) + " -> " +
                 table_mod_value_words(field_of(field), want.sets);
    return words;
}

// The changes of one record, in column order: "gold 4 -> 1000, name \"A\" -> \"B\"".
std::string record_changes(const std::vector<const ModChange*>& changes) {
    std::string words;
    for (const ModChange* change : changes) {
        const TableField& field = TABLE_FIELDS[static_cast<size_t>(change->field)];
        words += (words.empty() ? "" : ", ") + std::string(field.key) + " " +
                 table_mod_value_words(field, change->from) + " -> " + table_mod_value_words(field, change->to);
    }
    return words;
}

// ", \"Cellar Mouse\"" from the table, or from the mod's own change of the name, or "".
std::string record_name(int record, const std::vector<const ModChange*>& changes, const EnemyTable* table) {
    if (table != nullptr) return ", " + monster_name(*table, record);
    for (const ModChange* change : changes)
        if (&TABLE_FIELDS[static_cast<size_t>(change->field)] == &enemy_field(EnemyTextField::name))
            return ", " + table_quote(table_text_to_utf8(change->from.text));
    return "";
}

void describe_info(const Mod& mod, std::vector<std::string>* lines) {
    if (!mod.info.title.empty()) lines->push_back("title: " + table_safe_quote(mod.info.title));
    if (!mod.info.author.empty()) lines->push_back("author: " + table_safe_quote(mod.info.author));
    if (mod.info.description.empty()) return;
    std::string_view rest = mod.info.description;
    for (bool first = true; !rest.empty() || first; first = false) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines->push_back((first ? "description: " : "  ") + table_safe_quote(line));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

}  // namespace

std::string table_mod_value_words(const TableField& field, const ModValue& value) {
    return field.is_text ? table_quote(table_text_to_utf8(value.text)) : std::to_string(value.number);
}

std::string table_mod_change_line(const ModField& field, const EnemyTable& before, const EnemyTable& after) {
    const auto r = static_cast<size_t>(field.record);
    return table_record_name(field.record) + " " + std::string(field_of(field).key) + ": " +
           table_field_value(before[r], field_of(field)) + " -> " + table_field_value(after[r], field_of(field));
}

std::string table_mod_already_line(const ModField& field, const std::vector<Mod>& mods, bool reverse) {
    return table_record_name(field.record) + " " + std::string(field_of(field).key) + ": " +
           (reverse ? "already back to " : "already ") + table_mod_value_words(field_of(field), field.held) + " (" +
           names_of(field, mods) + ")";
}

std::string table_mod_conflict_line(const ModField& field, const std::vector<Mod>& mods, const EnemyTable& before) {
    const std::string place = table_record_name(field.record) + " " + monster_name(before, field.record) + " " +
                              std::string(field_of(field).key);
    if (!field.written)
        return "conflict: " + place + ": the table holds " + table_mod_value_words(field_of(field), field.held) +
               wants_words(field, mods);
    const ModWant& last = field.wants.back();
    return "overwrote " + place + " with " + table_mod_value_words(field_of(field), last.sets) + " (" +
           mods[static_cast<size_t>(last.mod)].name + "): the table held " +
           table_mod_value_words(field_of(field), field.held) + wants_words(field, mods);
}

std::string table_mod_names(const std::vector<Mod>& mods) {
    std::string names;
    for (const Mod& mod : mods) names += (names.empty() ? "" : ", ") + mod.name;
    return names;
}

std::string table_mod_summary(const ModApplied& applied, const std::vector<Mod>& mods, const std::string& table,
                              const ModApplyOptions& options, bool dry_run) {
    if (applied.conflicts > 0 && !options.force)
        return count(applied.conflicts, "conflict", "conflicts") + "; nothing was changed (--force writes over " +
               (applied.conflicts == 1 ? "it)" : "them)");
    const std::string already = applied.already == 0
                                    ? ""
                                    : "; " + count(applied.already, "change", "changes") +
                                          (options.reverse ? " already taken out" : " already applied");
    const std::string forced =
        applied.conflicts == 0 ? "" : "; " + count(applied.conflicts, "conflict", "conflicts") + " forced";
    const std::string how = std::string(dry_run ? (options.reverse ? "taking out " : "applying ")
                                                : (options.reverse ? "took out " : "applied ")) +
                            table_mod_names(mods);
    if (applied.fields_changed == 0)
        return (applied.fields.empty() ? "the mods change nothing"
                : options.reverse      ? "every change is already taken out"
                                       : "every change is already applied") +
               std::string("; nothing written") + (dry_run ? " (--dry-run)" : "");
    const std::string changed =
        count(applied.fields_changed, "field", "fields") + " in " + count(applied.records_changed, "record", "records");
    if (dry_run)
        return "would change " + changed + " of " + table + " (" + how + ")" + already + forced +
               "; nothing written (--dry-run)";
    return "changed " + changed + " of " + table + " (" + how + ")" + already + forced;
}

std::vector<std::string> table_mod_describe(const Mod& mod, const EnemyTable* table) {
    std::map<int, std::map<int, std::vector<const ModChange*>>> by_level;  // level -> record -> changes
    std::set<int> fields;
    for (const ModChange& change : mod.changes) {
        by_level[table_record_place(change.record).level][change.record].push_back(&change);
        fields.insert(change.field);
    }
    int monsters = 0;
    for (const auto& [level, records] : by_level) monsters += static_cast<int>(records.size());
    std::string field_list;
    for (int f : fields)
        field_list += (field_list.empty() ? "" : ", ") + std::string(TABLE_FIELDS[static_cast<size_t>(f)].key);
    std::vector<std::string> lines;
    lines.push_back(mod.name + ": a mod of " +
                    (mod.changes.empty()
                         ? std::string("no changes")
                         : count(static_cast<int>(mod.changes.size()), "change", "changes") + " to " +
                               count(monsters, "monster", "monsters") + " in " +
                               count(static_cast<int>(by_level.size()), "level", "levels") + " (" + field_list + ")"));
    describe_info(mod, &lines);
    for (const auto& [level, records] : by_level) {
        lines.push_back("level " + std::to_string(level) + ", " +
                        count(static_cast<int>(records.size()), "monster", "monsters") + ":");
        for (const auto& [record, changes] : records)
            lines.push_back("  monster " + std::to_string(table_record_place(record).monster) + " (record " +
                            std::to_string(record + 1) + record_name(record, changes, table) +
                            "): " + record_changes(changes));
    }
    return lines;
}
