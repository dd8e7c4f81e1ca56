// What the mod commands share with report --mod: the mods read from their files.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/table/table_mod.h"

// The mods in `paths` ("-" is standard input), or nullopt after a line for every problem each
// one holds and the line that counts them, ending in `refusal` ("; nothing was changed").
std::optional<std::vector<Mod>> table_command_read_mods(const std::vector<std::string>& paths, std::ostream& err,
                                                        const std::string& refusal);
