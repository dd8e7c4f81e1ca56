// The commands' shared ways of saying what went wrong.
#pragma once

#include <ostream>
#include <string>

inline constexpr const char* TABLE_PROGRAM = "vesk-table";

// "vesk-table: message" on its own line.
inline void table_report(std::ostream& err, const std::string& message) {
    err << TABLE_PROGRAM << ": " << message << "\n";
}
