// How the diff and the check name a record and show a field's value.
#pragma once

#include <string>

#include "data/enemy_file.h"
#include "tools/table/table_fields.h"

// "record 12 (level 2, monster 1)" for index 11.
std::string table_record_name(int index);
// A text in double quotes, its glyphs as UTF-8, with " and \ escaped; a number in decimal.
std::string table_field_value(const EnemyRecord& record, const TableField& field);
