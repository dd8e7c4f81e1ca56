// A mod's JSON parsed, with a document far larger or deeper than a mod stopped before the
// parser builds it (as the import's reader stops one far larger than an export), and keys
// given twice in an object, which the parser would take the last of, found.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <vector>

#include "tools/table/table_import.h"  // ImportProblem

// The document, with a problem for each key given twice; or nullopt after its one problem (not
// JSON, too deep, too large).
std::optional<nlohmann::json> table_mod_parse(std::string_view text, std::vector<ImportProblem>* problems);
