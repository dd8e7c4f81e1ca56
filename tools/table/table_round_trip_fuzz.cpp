// Fuzz target for the round trip: any bytes as a table (cut or padded with zeros to 31,309),
// exported as CSV, JSON, TSV and spreadsheet-safe CSV and imported back: no problem, no
// field changed, the table byte for byte the same. The listing, the check and the diff of
// the table with itself run too, and the diff must be empty.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tools/table/table_check.h"
#include "tools/table/table_diff.h"
#include "tools/table/table_import_fuzz_support.h"
#include "tools/table/table_list.h"

namespace {

void round_trip(const EnemyTable& table, TableFormat format, bool spreadsheet_safe = false) {
    const std::string text = table_export(table, ExportOptions{format, ',', spreadsheet_safe});
    const ImportOptions options{format, std::nullopt, false, spreadsheet_safe};
    const auto changes =
        std::make_unique<ImportChanges>(table_import_rows(table, table_read_rows(text, options), options));
    if (!changes->problems.empty() || changes->fields_changed != 0 || !table_fuzz_same(changes->table, table))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = std::make_unique<TableFile>();
    if (size > 0) std::memcpy(file->table.data(), data, size < ENEMY_FILE_BYTES ? size : ENEMY_FILE_BYTES);
    file->size = size;
    if (size > static_cast<size_t>(ENEMY_FILE_BYTES)) file->tail.assign(data + ENEMY_FILE_BYTES, data + size);
    round_trip(file->table, TableFormat::csv);
    round_trip(file->table, TableFormat::json);
    round_trip(file->table, TableFormat::tsv);
    round_trip(file->table, TableFormat::csv, true);
    if (!table_diff(*file, *file).empty()) std::abort();
    table_list(file->table, static_cast<int>(size % 13));
    table_check_records(file->table);
    return 0;
}
