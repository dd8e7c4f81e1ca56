// A mod made from two tables, and written as its file.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <memory>

#include "tools/table/table_describe.h"
#include "tools/table/table_mod.h"
#include "tools/table/table_mod_apply.h"
#include "tools/table/table_text.h"

namespace {

using nlohmann::json;

bool same_bytes(const EnemyRecord& a, const EnemyRecord& b, ByteRange range) {
    return std::memcmp(a.bytes.data() + range.offset, b.bytes.data() + range.offset, static_cast<size_t>(range.size)) ==
           0;
}

std::string field_head(int record, const TableField& field) {
    return table_record_name(record) + " " + std::string(field.key) + ": ";
}

// The note for a changed text longer than the editor takes, which no mod may write.
void note_too_long(int record, const TableField& field, const ModValue& now, std::vector<ModNote>* notes) {
    const int limit = enemy_text_layout(field.text).limit;
    if (static_cast<int>(now.text.size()) <= limit) return;
    notes->push_back({field_head(record, field) + std::to_string(now.text.size()) + " characters; " +
                          std::string(field.key) + " takes at most " + std::to_string(limit) +
                          ", and a mod writes no longer text",
                      true});
}

// The notes for the fields that the mod, applied to `before`, leaves other than `after`: only
// the bytes after a text can differ (a text written twice since, or bytes set by other tools).
void note_inexact(const EnemyTable& before, const EnemyTable& after, const Mod& mod, std::vector<ModNote>* notes) {
    const auto applied = std::make_unique<ModApplied>(table_mod_apply(before, {mod}));
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r) {
        for (const TableField& field : TABLE_FIELDS) {
            const EnemyRecord& made = applied->table[static_cast<size_t>(r)];
            if (same_bytes(made, after[static_cast<size_t>(r)], table_field_bytes(field))) continue;
            const bool changed = table_mod_value(before[static_cast<size_t>(r)], field) != table_mod_value(made, field);
            notes->push_back({field_head(r, field) +
                              (changed ? "the new text, but not the bytes after it in the field"
                                       : "the same text, other bytes in the field beyond it") +
                              "; a mod carries texts, not those bytes"});
        }
    }
}

json value_json(const TableField& field, const ModValue& value) {
    if (field.is_text) return table_text_to_utf8(value.text);
    return value.number;
}

// One change a line: {"field": "gold", "from": 4, "record": 1, "to": 1000}.
std::string change_line(const ModChange& change) {
    const TableField& field = TABLE_FIELDS[static_cast<size_t>(change.field)];
    return "{\"field\": " + json(std::string(field.key)).dump() +
           ", \"from\": " + value_json(field, change.from).dump() +
           ", \"record\": " + std::to_string(change.record + 1) + ", \"to\": " + value_json(field, change.to).dump() +
           "}";
}

void put_text_key(std::string* out, const char* key, const std::string& value) {
    if (!value.empty()) *out += "  \"" + std::string(key) + "\": " + json(value).dump() + ",\n";
}

}  // namespace

ModValue table_mod_value(const EnemyRecord& record, const TableField& field) {
    if (field.is_text) return {0, std::string(enemy_text_bytes(record, field.text))};
    return {enemy_number(record, field.number), ""};
}

Mod table_mod_between(const EnemyTable& before, const EnemyTable& after, const ModInfo& info,
                      std::vector<ModNote>* notes) {
    Mod mod;
    mod.info = info;
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r) {
        const EnemyRecord& a = before[static_cast<size_t>(r)];
        const EnemyRecord& b = after[static_cast<size_t>(r)];
        for (int f = 0; f < TABLE_FIELD_COUNT; ++f) {
            const TableField& field = TABLE_FIELDS[static_cast<size_t>(f)];
            if (same_bytes(a, b, table_field_bytes(field))) continue;
            const ModValue was = table_mod_value(a, field), now = table_mod_value(b, field);
            if (was == now) continue;
            if (field.is_text) note_too_long(r, field, now, notes);
            mod.changes.push_back({r, f, was, now, 0});
        }
    }
    // A mod that no apply would take is not tried.
    if (std::none_of(notes->begin(), notes->end(), [](const ModNote& n) { return n.refuses; }))
        note_inexact(before, after, mod, notes);
    return mod;
}

std::string table_mod_json(const Mod& mod) {
    // The keys in sorted order: author, changes, description, format, title, version.
    std::string out = "{\n";
    put_text_key(&out, "author", mod.info.author);
    out += "  \"changes\": [";
    for (size_t i = 0; i < mod.changes.size(); ++i)
        out += (i == 0 ? "\n    " : ",\n    ") + change_line(mod.changes[i]);
    out += mod.changes.empty() ? "],\n" : "\n  ],\n";
    put_text_key(&out, "description", mod.info.description);
    out += "  \"format\": " + json(std::string(MOD_FORMAT)).dump() + ",\n";
    put_text_key(&out, "title", mod.info.title);
    out += "  \"version\": " + std::to_string(MOD_VERSION) + "\n}\n";
    return out;
}
