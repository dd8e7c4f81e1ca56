// Fuzz target for the mod reader: any bytes as a mod, applied to the sample table when it is
// read. A mod read must write back as a file that reads the same; applied without a conflict,
// applying it again must find every change already made.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "tools/sample_table.h"
#include "tools/table/table_mod_apply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto sample = [] {
        auto table = std::make_unique<EnemyTable>();
        sample_fill_table(table.get());
        return table;
    }();
    const ModRead read = table_mod_read("fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.problems.empty()) {
        if (!read.mod.changes.empty()) std::abort();
        return 0;
    }
    const ModRead again = table_mod_read("fuzz.json", table_mod_json(read.mod));
    if (!again.problems.empty() || !(again.mod.changes == read.mod.changes) || !(again.mod.info == read.mod.info))
        std::abort();
    for (const ModApplyOptions options :
         {ModApplyOptions{false, false}, ModApplyOptions{true, false}, ModApplyOptions{false, true}}) {
        const auto applied = std::make_unique<ModApplied>(table_mod_apply(*sample, {read.mod}, options));
        // (Forced, a field written over may still be neither what its change expects nor makes.)
        if (!applied->problems.empty() || applied->conflicts > 0) continue;
        const auto twice = std::make_unique<ModApplied>(table_mod_apply(applied->table, {read.mod}, options));
        if (twice->fields_changed != 0 || twice->already != static_cast<int>(read.mod.changes.size())) std::abort();
    }
    return 0;
}
