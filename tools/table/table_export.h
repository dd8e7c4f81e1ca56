// The table as text: CSV (a header row, then one row per record) or JSON (an array of one
// object per record, one key a line). Both carry every record in record order with its record
// number, level and monster, and the seven fields: texts as UTF-8 (table_text.h), numbers as
// the stored signed 32-bit values in decimal.
#pragma once

#include <string>

#include "data/enemy_file.h"

enum class TableFormat { csv, json };

std::string table_export_csv(const EnemyTable& table);
std::string table_export_json(const EnemyTable& table);
std::string table_export(const EnemyTable& table, TableFormat format);
