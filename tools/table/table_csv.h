// CSV as RFC 4180 has it: fields separated by commas, records by line ends, a field quoted
// with double quotes when it holds a comma, a quote or a line end, a quote inside a quoted
// field doubled. The reader also takes the LF and CR line ends other programs write, and a
// last record without a line end; the writer ends every record with CRLF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
    int line;  // where the row begins, from 1
    std::vector<std::string> fields;
};

struct CsvError {
    int line;
    std::string what;
};

// Splits the text into rows; empty lines between rows are skipped. False, with the first
// error, when the text is not well-formed CSV (a quote left open, a stray quote).
bool csv_read(std::string_view text, std::vector<CsvRow>* rows, CsvError* error);

// One record, quoted where it needs to be, ending in CRLF.
std::string csv_write_row(const std::vector<std::string>& fields);
