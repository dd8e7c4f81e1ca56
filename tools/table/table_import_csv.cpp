// The CSV and TSV reader of the import: a header row naming each column once (a partial import:
// `record` and any others), then one row per record; a file of far more rows or fields than an
// export refused at the first past the limit.
#include <string>

#include "tools/table/table_csv.h"
#include "tools/table/table_import.h"
#include "tools/table/table_text.h"

namespace {

// Parses delimited text into rows whose cells are keyed by table column, whatever order the header
// gave them. The header is resolved once into a list of positions, and each later row is read
// through that list, so an unknown or repeated column loses its own cells but not the rest of the
// row. Malformed or oversized text and an empty file end the read with one problem and no rows,
// while header and row-width problems are collected as reading goes on. Cell values stay text,
// left for the import's checks to parse.
std::string all_columns() {
    std::string names;
    for (int c = 0; c < TABLE_COLUMN_COUNT; ++c) {
        if (c > 0) names += ", ";
        names += table_column_key(c);
    }
    return names;
}

int column_of(std::string_view name) {
    for (int c = 0; c < TABLE_COLUMN_COUNT; ++c)
        if (table_column_key(c) == name) return c;
    return -1;
}

// A byte-order mark is taken from the file's start only: one more (as where two files were
// joined) stands before the first column's name, unseen, and is named.
std::string unknown_column(std::string_view name) {
    const std::string_view rest = table_strip_bom(name);
    if (rest.size() < name.size() && column_of(rest) >= 0)
        return "unknown column " + table_quote(name) +
               ": a byte-order mark (U+FEFF), which most editors do not show, "
               "stands before " +
               std::string(rest) + "; remove it";
    return "unknown column " + table_quote(name) + "; the columns are " + all_columns();
}

// The header's columns by position: the column each holds, or -1. Reports unknown, repeated
// and missing columns.
std::vector<int> read_header(const CsvRow& header, bool partial, std::vector<ImportProblem>* problems) {
    std::vector<int> columns;
    std::array<int, TABLE_COLUMN_COUNT> seen_at{};
    const std::string line = "line " + std::to_string(header.line);
    for (size_t i = 0; i < header.fields.size(); ++i) {
        const std::string& name = header.fields[i];
        const int c = column_of(name);
        const std::string where = line + ", column " + std::to_string(i + 1);
        if (c < 0) {
            problems->push_back({where, unknown_column(name)});
        } else if (seen_at[static_cast<size_t>(c)] != 0) {
            problems->push_back(
                {where, "column " + name + " is also column " + std::to_string(seen_at[static_cast<size_t>(c)])});
        } else {
            seen_at[static_cast<size_t>(c)] = static_cast<int>(i + 1);
        }
        columns.push_back(c < 0 || seen_at[static_cast<size_t>(c)] != static_cast<int>(i + 1) ? -1 : c);
    }
    for (int c = 0; c < TABLE_COLUMN_COUNT; ++c) {
        if (seen_at[static_cast<size_t>(c)] != 0 || (partial && c != 0)) continue;
        const std::string what = "column " + std::string(table_column_key(c)) + " is missing";
        problems->push_back(
            {line, partial ? what + "; a partial import finds each row's record by it" : what, !partial});
    }
    return columns;
}

ImportRow read_row(const CsvRow& row, const std::vector<int>& columns, std::vector<ImportProblem>* problems) {
    ImportRow out;
    out.where = "line " + std::to_string(row.line);
    for (int c = 0; c < TABLE_COLUMN_COUNT; ++c)
        out.cell_where[static_cast<size_t>(c)] = out.where + ", column " + std::string(table_column_key(c));
    if (row.fields.size() != columns.size()) {
        problems->push_back({out.where, "the row has " + std::to_string(row.fields.size()) +
                                            (row.fields.size() == 1 ? " field" : " fields") + ", the header " +
                                            std::to_string(columns.size())});
    }
    for (size_t i = 0; i < row.fields.size() && i < columns.size(); ++i)
        if (columns[i] >= 0) out.cells[static_cast<size_t>(columns[i])] = row.fields[i];
    return out;
}

// What a limit's message adds: what an export has.
std::string past_limit_note(CsvStop stop) {
    switch (stop) {
    case CsvStop::too_many_rows: return "; the table has " + std::to_string(ENEMY_RECORD_COUNT) + " records";
    case CsvStop::too_many_fields: return "; an export has " + std::to_string(TABLE_COLUMN_COUNT) + " columns";
    case CsvStop::malformed: break;
    }
    return "";
}

}  // namespace

ImportRows table_read_csv(std::string_view text, CsvDialect dialect, bool partial) {
    ImportRows result;
    std::vector<CsvRow> rows;
    CsvError error;
    if (!csv_read(table_strip_bom(text), &rows, &error, {CSV_ROW_LIMIT, CSV_FIELD_LIMIT}, dialect)) {
        result.problems.push_back({"line " + std::to_string(error.line), error.what + past_limit_note(error.stop)});
        return result;
    }
    if (rows.empty()) {
        result.problems.push_back(
            {"", "the file is empty; a header row of " + all_columns() + " and a row per record are wanted"});
        return result;
    }
    const std::vector<int> columns = read_header(rows.front(), partial, &result.problems);
    for (size_t r = 1; r < rows.size(); ++r) result.rows.push_back(read_row(rows[r], columns, &result.problems));
    return result;
}

ImportRows table_read_rows(std::string_view text, const ImportOptions& options) {
    switch (options.format) {
    case TableFormat::json: return table_read_json(text, options.partial);
    case TableFormat::tsv: return table_read_csv(text, TSV_DIALECT, options.partial);
    default: break;
    }
    // Formats other than JSON and TSV land here. A delimiter given in the options wins; otherwise
    // the header decides, looked at without a byte-order mark.
    const char delimiter = options.delimiter ? *options.delimiter : csv_header_delimiter(table_strip_bom(text));
    return table_read_csv(text, {delimiter, false}, options.partial);
}
