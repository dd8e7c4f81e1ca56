#include "tools/table/table_csv.h"

namespace {

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// The cursor over the text, with the line it stands on.
struct Reader {
    std::string_view text;
    size_t pos = 0;
    int line = 1;

    bool at_end() const { return pos >= text.size(); }
    char peek() const { return text[pos]; }
    // Pre: at a line end. Steps over CRLF, LF or CR.
    void skip_line_end() {
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        ++pos;
        ++line;
    }
};

// Pre: the reader stands on the opening quote.
bool read_quoted(Reader* r, std::string* field, CsvError* error) {
    const int opened = r->line;
    ++r->pos;
    for (;;) {
        if (r->at_end()) {
            *error = {opened, "a quoted field is not closed"};
            return false;
        }
        const char c = r->peek();
        if (c == '"') {
            if (r->pos + 1 < r->text.size() && r->text[r->pos + 1] == '"') {
                field->push_back('"');
                r->pos += 2;
                continue;
            }
            ++r->pos;
            if (r->at_end() || r->peek() == ',' || is_line_end(r->peek())) return true;
            *error = {r->line, "a quoted field goes on after its closing quote (a quote inside "
                               "quotes is written twice)"};
            return false;
        }
        if (is_line_end(c)) {
            // Kept as it is (CRLF stays CRLF), so the value is what the field held.
            field->push_back(c);
            if (c == '\n') ++r->line;
            if (c == '\r' && !(r->pos + 1 < r->text.size() && r->text[r->pos + 1] == '\n')) ++r->line;
            ++r->pos;
            continue;
        }
        field->push_back(c);
        ++r->pos;
    }
}

bool read_plain(Reader* r, std::string* field, CsvError* error) {
    while (!r->at_end() && r->peek() != ',' && !is_line_end(r->peek())) {
        if (r->peek() == '"') {
            *error = {r->line, "a quote in a field that does not begin with one (such a field "
                               "is quoted whole, with its quotes written twice)"};
            return false;
        }
        field->push_back(r->peek());
        ++r->pos;
    }
    return true;
}

bool needs_quotes(const std::string& field) {
    if (field.find_first_of(",\"\r\n") != std::string::npos) return true;
    // Leading or trailing blanks are kept in quotes, where no reader trims them.
    return !field.empty() && (field.front() == ' ' || field.back() == ' ');
}

// Pre: the reader stands at the start of a row, not on a line end. Reads the row and the line
// end after it, or stops at a malformed field or before a field past the limit.
bool read_row(Reader* r, size_t field_limit, CsvRow* row, CsvError* error) {
    for (;;) {
        std::string field;
        const bool ok = !r->at_end() && r->peek() == '"' ? read_quoted(r, &field, error)
                                                         : read_plain(r, &field, error);
        if (!ok) return false;
        row->fields.push_back(std::move(field));
        if (r->at_end()) return true;
        if (r->peek() != ',') {
            r->skip_line_end();
            return true;
        }
        if (row->fields.size() >= field_limit) {
            *error = {row->line, "a row of more than " + std::to_string(field_limit) + " fields",
                      CsvStop::too_many_fields};
            return false;
        }
        ++r->pos;
    }
}

}  // namespace

bool csv_read(std::string_view text, std::vector<CsvRow>* rows, CsvError* error, CsvLimits limits) {
    rows->clear();
    Reader r{text};
    while (!r.at_end()) {
        if (is_line_end(r.peek())) {  // an empty line
            r.skip_line_end();
            continue;
        }
        if (rows->size() >= limits.rows) {
            *error = {r.line, "more than " + std::to_string(limits.rows) + " rows", CsvStop::too_many_rows};
            return false;
        }
        CsvRow row{r.line, {}};
        if (!read_row(&r, limits.fields, &row, error)) return false;
        rows->push_back(std::move(row));
    }
    return true;
}

std::string csv_write_row(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out.push_back(',');
        const std::string& field = fields[i];
        // A record of one empty field would be an empty line, which readers skip.
        const bool lone_empty = fields.size() == 1 && field.empty();
        if (!lone_empty && !needs_quotes(field)) {
            out += field;
            continue;
        }
        out.push_back('"');
        for (char c : field) {
            if (c == '"') out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    out += "\r\n";
    return out;
}
