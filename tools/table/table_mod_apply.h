// Mods applied to a table in memory: each change's `from` must be what the table holds (or its
// `to` already, and then it is already applied); anything else, or two mods that make a field
// different values, is a conflict, and nothing is applied unless forced. The caller saves the
// table that comes out (table_command_mod.cpp, through the journalled save) or shows it.
#pragma once

#include <string>
#include <vector>

#include "tools/table/table_mod.h"

struct ModApplyOptions {
    bool reverse = false;  // take the mods back out: each `to` back to its `from`
    bool force = false;    // write over conflicts: the value of the last mod named that changes the field
};

// One mod's change of a field, the way round the apply takes it.
struct ModWant {
    int mod = 0;       // its index among the mods given
    int place = 0;     // the change's place in its file
    ModValue expects;  // what the table must hold: `from` (`to` when reversed)
    ModValue sets;     // what the mod makes it
};

enum class ModFieldKind { change, already, conflict };

// A field some mod changes, and what became of it.
struct ModField {
    int record = 0;  // 0-130
    int field = 0;   // in TABLE_FIELDS
    ModFieldKind kind = ModFieldKind::change;
    ModValue held;               // the table's value before the apply
    std::vector<ModWant> wants;  // each mod's change of it, in the order the mods came
    bool written = false;        // a change made, or a conflict written over
};

struct ModApplied {
    // Lines naming a mod and its change: what --reverse would write is too long for the editor
    // (a table may hold such a text; a mod may not write one). With any, nothing is applied.
    std::vector<std::string> problems;
    std::vector<ModField> fields;  // every field a mod changes, in record and column order
    // With the changes; as it was after a problem, or after a conflict unless forced.
    EnemyTable table{};
    int fields_changed = 0;
    int records_changed = 0;
    int already = 0;
    int conflicts = 0;
};

// A text is written as the editor writes one: its characters, a NUL, its length byte, with the
// bytes after the NUL as they were; so a mod of the editor's changes makes the very bytes the
// editor saved. Reversed, the characters of the text it replaces that lie past the new NUL are
// cleared too: a table whose texts have nothing after them comes back byte for byte.
ModApplied table_mod_apply(const EnemyTable& current, const std::vector<Mod>& mods,
                           const ModApplyOptions& options = {});
