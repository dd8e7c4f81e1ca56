// How mods and their applying are put in words, the same by vesk-table and by the web page.
#pragma once

#include <string>
#include <vector>

#include "tools/table/table_mod_apply.h"

// A field's value in a message: a number in decimal, a text quoted (table_quote).
std::string table_mod_value_words(const TableField& field, const ModValue& value);

// "record 12 (level 2, monster 1) gold: 500 -> 750", the words of vesk-table diff for the
// field as it was in `before` and is in `after`.
std::string table_mod_change_line(const ModField& field, const EnemyTable& before, const EnemyTable& after);
// "record 12 (level 2, monster 1) gold: already 750 (marsh.json)" (or "already back to").
std::string table_mod_already_line(const ModField& field, const std::vector<Mod>& mods, bool reverse);
// "conflict: record 12 (level 2, monster 1) \"Reed Lurker\" gold: the table holds 500;
// marsh.json changes 450 -> 750; gold.json changes 500 -> 800", or after --force "overwrote
// ... with 800 (gold.json): the table held 500; ...". `before` names the monster.
std::string table_mod_conflict_line(const ModField& field, const std::vector<Mod>& mods, const EnemyTable& before);

// "marsh.json, gold.json" (or "marsh.json").
std::string table_mod_names(const std::vector<Mod>& mods);
// What the apply came to, after its lines: "changed 3 fields in 2 records of VENEMY.DAT
// (applied marsh.json); 1 already applied", "would change ... (--dry-run)", "2 conflicts;
// nothing was changed (--force writes over them)", "every change is already applied; nothing
// written". `table` is the table's name as messages give it.
std::string table_mod_summary(const ModApplied& applied, const std::vector<Mod>& mods, const std::string& table,
                              const ModApplyOptions& options, bool dry_run);

// What a mod holds, in words, a line each: its title, author and description, then its changes
// monster by monster, level by level. A monster is named from `table` when given, else by the
// mod's own change of its name, if any.
std::vector<std::string> table_mod_describe(const Mod& mod, const EnemyTable* table = nullptr);
