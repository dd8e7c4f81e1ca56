#include "tools/table/table_csv.h"

#include <array>

namespace {

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// The cursor over the text, with the line it stands on and the dialect it reads.
struct Reader {
    std::string_view text;
    CsvDialect dialect;
    size_t pos = 0;
    int line = 1;

    bool at_end() const { return pos >= text.size(); }
    char peek() const { return text[pos]; }
    bool at_field_end() const { return at_end() || peek() == dialect.delimiter || is_line_end(peek()); }
    // Pre: at a line end. Steps over CRLF, LF or CR.
    void skip_line_end() {
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        ++pos;
        ++line;
    }
};

// TSV's escapes undone: \\, \t, \n and \r; any other backslash stays, as Miller reads it.
std::string tsv_unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        const char next = i + 1 < field.size() ? field[i + 1] : '\0';
        const char* escaped = field[i] != '\\' ? nullptr
                              : next == '\\'   ? "\\"
                              : next == 't'    ? "\t"
                              : next == 'n'    ? "\n"
                              : next == 'r'    ? "\r"
                                               : nullptr;
        if (escaped == nullptr) {
            out.push_back(field[i]);
            continue;
        }
        out += escaped;
        ++i;
    }
    return out;
}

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
            if (r->at_field_end()) return true;
            *error = {r->line,
                      "a quoted field goes on after its closing quote (a quote inside "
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

// A field that does not begin with a quote. In CSV a quote inside it is an error; TSV, which
// quotes nothing, takes it as it is.
bool read_plain(Reader* r, std::string* field, CsvError* error) {
    while (!r->at_field_end()) {
        if (r->peek() == '"' && !r->dialect.tsv) {
            *error = {r->line,
                      "a quote in a field that does not begin with one (such a field "
                      "is quoted whole, with its quotes written twice)"};
            return false;
        }
        field->push_back(r->peek());
        ++r->pos;
    }
    return true;
}

// A field and nothing after it. TSV quotes nothing itself: a field that begins with a quote
// but is not a whole quoted one is taken as it stands.
bool read_field(Reader* r, std::string* field, CsvError* error) {
    if (r->at_end() || r->peek() != '"') return read_plain(r, field, error);
    const Reader start = *r;
    if (read_quoted(r, field, error)) return true;
    if (!r->dialect.tsv) return false;
    *r = start;
    field->clear();
    return read_plain(r, field, error);
}

// Pre: the reader stands at the start of a row, not on a line end. Reads the row and the line
// end after it, or stops at a malformed field or before a field past the limit.
bool read_row(Reader* r, size_t field_limit, CsvRow* row, CsvError* error) {
    for (;;) {
        std::string field;
        if (!read_field(r, &field, error)) return false;
        row->fields.push_back(r->dialect.tsv ? tsv_unescape(field) : std::move(field));
        if (r->at_end()) return true;
        if (r->peek() != r->dialect.delimiter) {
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

bool csv_read(std::string_view text, std::vector<CsvRow>* rows, CsvError* error, CsvLimits limits, CsvDialect dialect) {
    rows->clear();
    Reader r{text, dialect};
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

char csv_header_delimiter(std::string_view text) {
    constexpr std::array<char, 3> candidates = {',', ';', '\t'};
    std::array<int, 3> counts{};
    const size_t start = text.find_first_not_of("\r\n");
    bool quoted = false;
    for (size_t i = start; i < text.size() && (quoted || !is_line_end(text[i])); ++i) {
        if (text[i] == '"') quoted = !quoted;
        for (size_t c = 0; c < candidates.size() && !quoted; ++c) counts[c] += text[i] == candidates[c];
    }
    size_t best = 0;
    for (size_t c = 1; c < candidates.size(); ++c)
        if (counts[c] > counts[best]) best = c;
    return candidates[best];
}
