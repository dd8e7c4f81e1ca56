// Mods: a table's changes as a file of their own, which travels without the table. A mod is a
// small UTF-8 JSON object,
//
//   {
//     "author": "Ann",
//     "changes": [
//       {"field": "gold", "from": 4, "record": 1, "to": 1000},
//       {"field": "name", "from": "Cellar Mouse", "record": 1, "to": "Cellar Rat"}
//     ],
//     "format": "vesk-mod",
//     "title": "Rich mice",
//     "version": 1
//   }
//
// with one change for each field that differs: its record (1-131), its field (the tool's column
// names), and its value before and after, texts as the export writes them (table_text.h) and
// numbers as stored. Nothing of the unchanged table is in it. The keys are written sorted and
// the changes in record and column order, one a line, so that two versions of a mod diff well.
//
// Everything here works on bytes and tables in memory: the commands (table_command_mod.cpp) and
// the web page read and write the files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/enemy_file.h"
#include "tools/table/table_fields.h"
#include "tools/table/table_import.h"  // ImportProblem

inline constexpr std::string_view MOD_FORMAT = "vesk-mod";
inline constexpr int MOD_VERSION = 1;
// A mod of every field of every record has 917 changes; a file with more is no mod.
inline constexpr int MOD_CHANGE_LIMIT = 1000;
// The words around the changes, in characters: a line for the title and the author, a few
// paragraphs for the description.
inline constexpr int MOD_TITLE_LIMIT = 200;
inline constexpr int MOD_DESCRIPTION_LIMIT = 4000;

// A field's value: a number, or a text as its code page 437 bytes.
struct ModValue {
    int32_t number = 0;
    std::string text;
    bool operator==(const ModValue&) const = default;
};

struct ModChange {
    int record = 0;  // the record's index, 0-130
    int field = 0;   // its index in TABLE_FIELDS
    ModValue from, to;
    int place = 0;  // the change's place in its file, from 1 (0 for one not read from a file)
    bool operator==(const ModChange& other) const {
        return record == other.record && field == other.field && from == other.from && to == other.to;
    }
};

struct ModInfo {
    std::string title, author, description;  // UTF-8; empty when not given
    bool operator==(const ModInfo&) const = default;
};

struct Mod {
    std::string name;  // the file as messages name it
    ModInfo info;
    std::vector<ModChange> changes;  // in record and column order when made by table_mod_between
};

// A difference of two tables that a mod does not carry: bytes of a field beyond its text,
// which it leaves out (the mod applied gives the fields' values, but not those bytes), or a
// text longer than the editor takes, which no mod may write.
struct ModNote {
    std::string line;  // "record 3 (level 1, monster 3) name: ..."
    bool refuses = false;
};

// The mod that makes `before` into `after`, one change for each field whose value differs, and
// a note for each field the mod, applied to `before`, would not make byte for byte what it is
// in `after`. Applied, a mod writes texts as the editor does (table_mod_apply.h): a table whose
// changed fields were each written once since `before` comes out byte for byte.
Mod table_mod_between(const EnemyTable& before, const EnemyTable& after, const ModInfo& info,
                      std::vector<ModNote>* notes);

// The mod as its file: UTF-8 JSON, keys sorted, one change a line, LF line ends.
std::string table_mod_json(const Mod& mod);

// The mod in `text` (the file `name`), or every problem found in it: not JSON, not a vesk-mod
// of this version, a key it does not know, a record that does not exist, a field not named, a
// value of the wrong kind, a text not in code page 437 or too long for its field, a number
// outside the signed 32-bit range, a field changed twice, more than MOD_CHANGE_LIMIT changes.
// The size limit of the file is its reader's (TABLE_INPUT_LIMIT).
struct ModRead {
    Mod mod;
    std::vector<ImportProblem> problems;  // none when the mod can be used
};
ModRead table_mod_read(std::string_view name, std::string_view text);

// Whether a file's text is a mod's rather than a table's: its first character, after a
// byte-order mark and blanks, opens a JSON object (a table's first byte is a name's length).
bool table_mod_looks_like(std::string_view text);

// A field of a record, as the mod and the table hold it.
ModValue table_mod_value(const EnemyRecord& record, const TableField& field);
