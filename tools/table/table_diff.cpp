/*
 * Compares the two tables record by record, and in each record field by field in the order of
 * TABLE_FIELDS, then adds at most one line for the tails. The raw bytes decide whether a field is
 * reported; its printed value only decides the wording. The lines therefore come in record order,
 * whatever the kind of difference.
 */
#include "tools/table/table_diff.h"

#include <cstring>

#include "tools/table/table_describe.h"

namespace {

bool same_bytes(const EnemyRecord& a, const EnemyRecord& b, ByteRange range) {
    return std::memcmp(a.bytes.data() + range.offset, b.bytes.data() + range.offset, static_cast<size_t>(range.size)) ==
           0;
}

void diff_record(int index, const EnemyRecord& a, const EnemyRecord& b, std::vector<std::string>* lines) {
    for (const TableField& field : TABLE_FIELDS) {
        if (same_bytes(a, b, table_field_bytes(field))) continue;
        const std::string head = table_record_name(index) + " " + std::string(field.key) + ": ";
        const std::string old_value = table_field_value(a, field);
        const std::string new_value = table_field_value(b, field);
        // Equal values with unequal bytes arise when, say, a byte after a text's NUL changes: both
        // sides print "T", yet the files differ.
        if (old_value != new_value)
            lines->push_back(head + old_value + " -> " + new_value);
        else
            lines->push_back(head + "the same text " + old_value + ", other bytes in the field beyond it");
    }
}

std::string byte_count(size_t n) { return n == 1 ? "1 byte" : std::to_string(n) + " bytes"; }

}  // namespace

std::vector<std::string> table_diff(const TableFile& a, const TableFile& b) {
    std::vector<std::string> lines;
    for (int i = 0; i < ENEMY_RECORD_COUNT; ++i)
        diff_record(i, a.table[static_cast<size_t>(i)], b.table[static_cast<size_t>(i)], &lines);
    // Content is compared only for tails of one size, so a change of length gives just the two
    // counts.
    if (a.tail.size() != b.tail.size())
        lines.push_back("after the table: " + byte_count(a.tail.size()) + " -> " + byte_count(b.tail.size()));
    else if (a.tail != b.tail)
        lines.push_back("after the table: " + byte_count(a.tail.size()) + " each, not the same");
    return lines;
}
