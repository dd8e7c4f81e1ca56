// Shared by the import fuzz targets: any text as an export of the sample table, read, checked
// and, when accepted, applied; the checks catch an accepted import whose result does not
// export and import back unchanged, and a refused one that changed something.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "tools/sample_table.h"
#include "tools/table/table_export.h"
#include "tools/table/table_import.h"

inline bool table_fuzz_same(const EnemyTable& a, const EnemyTable& b) {
    return std::memcmp(a.data(), b.data(), ENEMY_FILE_BYTES) == 0;
}

inline ImportRows table_fuzz_read(TableFormat format, std::string_view text) {
    return format == TableFormat::json ? table_read_json(text) : table_read_csv(text);
}

inline void table_fuzz_import(TableFormat format, std::string_view text) {
    static const auto sample = [] {
        auto table = std::make_unique<EnemyTable>();
        sample_fill_table(table.get());
        return table;
    }();
    const auto changes = std::make_unique<ImportChanges>(table_import_rows(*sample, table_fuzz_read(format, text)));
    if (!changes->problems.empty()) {
        if (changes->fields_changed != 0 || !table_fuzz_same(changes->table, *sample)) std::abort();
        return;
    }
    if ((changes->fields_changed == 0) != table_fuzz_same(changes->table, *sample)) std::abort();
    const auto again = std::make_unique<ImportChanges>(
        table_import_rows(changes->table, table_fuzz_read(format, table_export(changes->table, format))));
    if (!again->problems.empty() || again->fields_changed != 0 || !table_fuzz_same(again->table, changes->table))
        std::abort();
}
