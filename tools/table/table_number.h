// Decimal numbers of the formats: an optional sign and digits, nothing else, within the
// signed 32-bit range the table stores.
#pragma once

#include <cstdint>
#include <string_view>

enum class NumberParse { ok, not_a_number, out_of_range };

NumberParse table_parse_number(std::string_view text, int32_t* value);
