#pragma once
// vesk-table's --help texts, each line within 80 columns: CLI11's layout (the names in a column,
// the descriptions beside them) with every description, the tool's and the commands' texts and
// the footer wrapped at word boundaries.

#include <CLI/CLI.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

constexpr std::size_t TABLE_HELP_COLUMNS = 80;

// TEXT's words (its line breaks taken as spaces) in lines of at most WIDTH columns, joined by
// '\n'; a word longer than WIDTH stands alone on its line.
std::string table_help_wrap(std::string_view text, std::size_t width);

// The formatter vesk-table and its commands print their help with.
std::shared_ptr<CLI::Formatter> table_help_formatter();
