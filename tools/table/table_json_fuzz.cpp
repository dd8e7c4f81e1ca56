// Fuzz target for the JSON import: any bytes as a JSON export (checks in
// table_import_fuzz_support.h).
#include <cstdint>
#include <string_view>

#include "tools/table/table_import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    table_fuzz_import(TableFormat::json, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
