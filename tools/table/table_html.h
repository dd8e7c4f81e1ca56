// The few pieces of HTML and SVG the balance report writes by hand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text for an HTML element or a quoted attribute: & < > " ' as entities, the rest as it is.
// Pre: `text` is UTF-8 without control characters (the table's texts as table_text.h gives them).
std::string html_text(std::string_view text);
// A coordinate with one decimal, "12.5", "-3", whatever the locale.
std::string svg_number(double value);
// A whole number with its thousands grouped: "-2,147,483,648".
std::string grouped_number(int64_t value);
