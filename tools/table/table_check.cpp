/*
 * Finds what is unusual in a monster table and words it as lines of text, changing nothing.
 * table_check_records goes through the records and, in each, the fields of TABLE_FIELDS. A text
 * field goes to check_text, which looks at the length byte and the NUL and then has scan_text
 * collect control bytes and colour codes; a number field is only tested for being negative.
 * Findings go onto one list, so they come out in record and field order. table_check_size stands
 * apart and needs only a byte count.
 */
#include "tools/table/table_check.h"

#include <cstdio>
#include <string_view>

#include "tools/table/table_describe.h"
#include "tools/table/table_fields.h"

namespace {

constexpr std::string_view ACCENT_CODES = "1234567890!@#$%";

// Capitals only: @1F@ is a code, @1f@ is plain text.
bool is_colour_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The length of the colour code at `i` ("@1F@" or a grave accent and its character), or 0;
// the printer tries the at-code first.
int colour_code_at(std::string_view text, size_t i) {
    // The length test comes before text[i + 3] is read; an at-sign among the last three characters
    // opens no code.
    if (text[i] == '@' && i + 3 < text.size() && text[i + 3] == '@' && is_colour_digit(text[i + 1]) &&
        is_colour_digit(text[i + 2]))
        return 4;
    if (text[i] == '`' && i + 1 < text.size() && ACCENT_CODES.find(text[i + 1]) != std::string_view::npos) return 2;
    return 0;
}

std::string hex_byte(uint8_t byte) {
    char s[8];
    std::snprintf(s, sizeof s, "%02Xh", byte);
    return s;
}

// "control bytes 01h at 3, 1Bh at 9" and "colour codes @0F@ at 1"; empty when there are none.
void scan_text(std::string_view text, std::string* controls, std::string* codes) {
    for (size_t i = 0; i < text.size();) {
        // Unsigned, since a plain char may be signed: bytes from 80h up would then be negative and
        // count as below 20h.
        const auto byte = static_cast<uint8_t>(text[i]);
        const int code = colour_code_at(text, i);
        const std::string at = " at " + std::to_string(i + 1);
        if (code > 0) {
            *codes += (codes->empty() ? "" : ", ") + std::string(text.substr(i, static_cast<size_t>(code))) + at;
            // The whole code is stepped over, so its closing at-sign cannot open another: @0F@1F@
            // gives one code, at 1.
            i += static_cast<size_t>(code);
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) *controls += (controls->empty() ? "" : ", ") + hex_byte(byte) + at;
        ++i;
    }
}

void check_text(const std::string& head, const EnemyRecord& record, const TableField& field,
                std::vector<std::string>* lines) {
    const EnemyTextLayout layout = enemy_text_layout(field.text);
    const int length = enemy_text_length(record, field.text);
    if (length > layout.limit)
        lines->push_back(
            head + "length byte " + std::to_string(length) + " is over the limit of " + std::to_string(layout.limit) +
            (length > layout.capacity ? ", past the " + std::to_string(layout.capacity) + "-byte area" : ""));
    // The length byte is at layout.offset and the text follows it, so a text of n bytes has its
    // NUL at offset + 1 + n. A length equal to the capacity puts that index past the area, hence
    // this test before the read.
    if (length >= layout.capacity)
        lines->push_back(head + "no room for a NUL after the text");
    else if (record.bytes[static_cast<size_t>(layout.offset + 1 + length)] != 0)
        lines->push_back(head + "no NUL after the text");
    std::string controls, codes;
    scan_text(enemy_text_bytes(record, field.text), &controls, &codes);
    if (!controls.empty()) lines->push_back(head + "control bytes " + controls);
    if (!codes.empty()) lines->push_back(head + "colour codes " + codes);
}

}  // namespace

std::string table_check_size(uint64_t size) {
    const std::string head = "size: " + std::to_string(size) + " bytes, ";
    // The short case goes first so that neither unsigned difference wraps: 100 bytes against 31309
    // gives 31209 short.
    if (size < static_cast<uint64_t>(ENEMY_FILE_BYTES))
        return head + std::to_string(ENEMY_FILE_BYTES - size) + " bytes short of a table";
    if (size == static_cast<uint64_t>(ENEMY_FILE_BYTES)) return head + "one table exactly";
    return head + std::to_string(size - ENEMY_FILE_BYTES) + " bytes after the table";
}

std::vector<std::string> table_check_records(const EnemyTable& table) {
    std::vector<std::string> lines;
    for (int i = 0; i < ENEMY_RECORD_COUNT; ++i) {
        const EnemyRecord& record = table[static_cast<size_t>(i)];
        for (const TableField& field : TABLE_FIELDS) {
            const std::string head = table_record_name(i) + " " + std::string(field.key) + ": ";
            if (field.is_text) {
                check_text(head, record, field, &lines);
            } else if (enemy_number(record, field.number) < 0) {
                lines.push_back(head + "negative number " + table_field_value(record, field));
            }
        }
    }
    return lines;
}
