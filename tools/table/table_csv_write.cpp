// The writer of CSV and TSV rows: a field quoted only where a reader needs it, so that a plain
// export shows each value as it is.
#include "tools/table/table_csv.h"

namespace {

bool needs_quotes(const std::string& field, char delimiter) {
    if (field.find_first_of("\"\r\n") != std::string::npos || field.find(delimiter) != std::string::npos) return true;
    // Leading or trailing blanks are kept in quotes, where no reader trims them.
    return !field.empty() && (field.front() == ' ' || field.back() == ' ');
}

std::string quoted(const std::string& field) {
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    return out + "\"";
}

std::string csv_field(const std::string& field, char delimiter, bool alone) {
    // A record of one empty field would be an empty line, which readers skip.
    return (alone && field.empty()) || needs_quotes(field, delimiter) ? quoted(field) : field;
}

// Backslashes, tabs and line ends escaped as Miller writes them; quoted only when it begins
// with a quote, which a reader would otherwise take for an opening one.
std::string tsv_field(const std::string& field, bool alone) {
    std::string out;
    for (char c : field) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out.push_back(c);
        }
    }
    return (alone && out.empty()) || out.starts_with('"') ? quoted(out) : out;
}

}  // namespace

std::string csv_write_row(const std::vector<std::string>& fields, CsvDialect dialect) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out.push_back(dialect.delimiter);
        const bool alone = fields.size() == 1;
        out += dialect.tsv ? tsv_field(fields[i], alone) : csv_field(fields[i], dialect.delimiter, alone);
    }
    out += dialect.tsv ? "\n" : "\r\n";
    return out;
}
