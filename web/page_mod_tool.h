// The page's mods and balance report: the changes since the table was opened saved as a mod,
// a mod's file applied to the open table, and the balance report of the table against the
// table as opened, all with vesk-table's code and in its words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/enemy_file.h"
#include "web/page_table_tool.h"  // PageImport

// The refusal of a mod's file `name` of `size` bytes before any of it is read, in vesk-table
// apply's words: its lines for a file over the input cap, none for one that may be read.
std::vector<std::string> page_mod_too_large(std::string_view name, double size);

// The mod's file `name` holding `raw`, applied to `current` as vesk-table apply applies it to
// the table named `table_name`: every problem or conflict is a line, and then nothing is taken;
// a mod whose changes are all there already changes nothing either.
PageImport page_mod_apply(const EnemyTable& current, std::string_view name, std::string_view raw,
                          std::string_view table_name);

struct PageModSave {
    std::string name;                // the file it is offered as: "VENEMY-mod.json"
    std::string json;                // its bytes; empty when there is nothing to offer
    std::vector<std::string> lines;  // what the page says of it, one line each
};
// The mod of the fields changed from `opened` to `now` in the table named `table_name`, as
// vesk-table diff --mod makes it, offered under the table's name. A table no mod can carry (a
// text too long for its field) or one without a change gives lines and no mod.
PageModSave page_mod_save(const EnemyTable& opened, const EnemyTable& now, std::string_view table_name);

// vesk-table report's page of `now`, against `opened` ("VENEMY.DAT as opened") once a field
// differs.
std::string page_balance(const EnemyTable& opened, const EnemyTable& now, std::string_view table_name);
