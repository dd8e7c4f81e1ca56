// CSV as RFC 4180 has it: fields separated by commas, records by line ends, a field quoted
// with double quotes when it holds a comma, a quote or a line end, a quote inside a quoted
// field doubled; or separated by semicolons or tabs, as spreadsheets write it in much of Europe
// and `csvformat -T` writes it. The reader also takes the LF and CR line ends other programs
// write, and a last record without a line end; the writer ends every record with CRLF.
//
// TSV as Miller and PostgreSQL write it is a dialect of its own: tab-separated, a backslash
// written as \\ and a tab or line end in a value as \t, \n or \r, a quote special only at the
// start of a field (what spreadsheets quote, the reader takes), records ending in LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CsvDialect {
    char delimiter = ',';
    bool tsv = false;  // the backslash escapes, quotes only at a field's start, LF
};
inline constexpr CsvDialect CSV_DIALECT{',', false};
inline constexpr CsvDialect TSV_DIALECT{'\t', true};

struct CsvRow {
    int line;  // where the row begins, from 1
    std::vector<std::string> fields;
};

// Why the reader stopped: text that is not CSV, or a limit the caller set.
enum class CsvStop { malformed, too_many_rows, too_many_fields };

struct CsvError {
    int line;
    std::string what;
    CsvStop stop = CsvStop::malformed;
};

// How much the reader takes: rows in all (empty lines are none) and fields in any one row
// (quoted commas and line ends are none). It stops at the first row or field past them,
// before reading it, so that a file of millions of tiny rows or fields costs nothing more
// than the ones within.
struct CsvLimits {
    size_t rows = SIZE_MAX;
    size_t fields = SIZE_MAX;
};

// Splits the text into rows; empty lines between rows are skipped. False, with the first
// error, when the text is not well-formed CSV (a quote left open, a stray quote) or goes past
// a limit; the error's line is where the row past it begins ("more than 1000 rows", "a row
// of more than 100 fields").
bool csv_read(std::string_view text, std::vector<CsvRow>* rows, CsvError* error, CsvLimits limits = {},
              CsvDialect dialect = CSV_DIALECT);

// The separator of the file's header row, the first line that is not empty: the comma, the
// semicolon or the tab, whichever it holds most of outside quotes (the comma when none).
char csv_header_delimiter(std::string_view text);

// One record, quoted (and in TSV escaped) where it needs to be, ending in CRLF (TSV: LF).
std::string csv_write_row(const std::vector<std::string>& fields, CsvDialect dialect = CSV_DIALECT);
