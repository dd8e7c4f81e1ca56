// Fuzz target for the CSV reader and writer and the CSV import: any bytes as CSV. Rows that
// read must write and read back as the same rows; the import's checks are in
// table_import_fuzz_support.h.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/table/table_csv.h"
#include "tools/table/table_import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<CsvRow> rows;
    CsvError error;
    if (csv_read(text, &rows, &error)) {
        std::string written;
        for (const CsvRow& row : rows) written += csv_write_row(row.fields);
        std::vector<CsvRow> again;
        if (!csv_read(written, &again, &error) || again.size() != rows.size()) std::abort();
        for (size_t i = 0; i < rows.size(); ++i)
            if (again[i].fields != rows[i].fields) std::abort();
    }
    table_fuzz_import(TableFormat::csv, text);
    return 0;
}
