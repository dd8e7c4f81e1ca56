// Whether a table still holds what the save of a journal found there or was writing: only then
// is the journal put back. A journal lies beside one name of its table; a save made through
// another name (a hard link), or one made while the journal was moved away by someone who may
// write its folder, does not see it, and putting it back afterwards would undo that save. Such
// a later save writes its own table, which is, somewhere, neither the old bytes nor the new
// ones of the journal's save.
//
// What a stopped save can leave is finer than "old" or "new", though. A kill stops the write
// between pages, a power cut keeps some sectors and loses others: every block of 512 bytes is
// then wholly old or wholly new. A save whose own write failed part way, and whose putting
// back failed too, marks its journal "cut": the table may then turn from new to old at any
// byte, and each byte is judged alone. Past the end of a table that the save found shorter
// than a whole one, "old" is nothing at all, or the zeros a power cut can leave in a file made
// longer.
//
// A journal of an earlier version holds no new table: it is put back only where the table
// still holds every old byte, which undoes nothing but removes it. Anything else could be a
// later save as well as a torn one, and is left for its owner to see.
#include <algorithm>
#include <cstring>

#include "data/enemy_file_internal.h"

namespace {

struct Sides {
    const uint8_t* old_bytes;  // `old_count` of them
    size_t old_count;
    const uint8_t* new_table;  // 31,309 bytes, or null before version 3
    const uint8_t* now;        // `count` of them
    size_t count;
};

// The table's bytes at [from, to) are what the save found there: the old bytes, then, past the
// old end, nothing or zeros.
bool holds_old(const Sides& s, size_t from, size_t to) {
    const size_t old_to = std::min(to, s.old_count);
    if (from < old_to && std::memcmp(s.now + from, s.old_bytes + from, old_to - from) != 0) return false;
    for (size_t i = std::max(from, s.old_count); i < std::min(to, s.count); ++i)
        if (s.now[i] != 0) return false;
    return true;
}

// The table's bytes at [from, to) are all there and what the save was writing.
bool holds_new(const Sides& s, size_t from, size_t to) {
    return s.new_table != nullptr && s.count >= to && std::memcmp(s.now + from, s.new_table + from, to - from) == 0;
}

bool held_block_by_block(const Sides& s, size_t block) {
    for (size_t from = 0; from < static_cast<size_t>(ENEMY_FILE_BYTES); from += block) {
        const size_t to = std::min(from + block, static_cast<size_t>(ENEMY_FILE_BYTES));
        if (!holds_old(s, from, to) && !holds_new(s, from, to)) return false;
    }
    return true;
}

}  // namespace

bool enemy_journal_held_by(const std::string& journal, const EnemyJournalHeader& header, size_t data_at,
                           const uint8_t* now, size_t count) {
    const auto* old_bytes = reinterpret_cast<const uint8_t*>(journal.data()) + data_at;
    const uint8_t* new_table = header.version >= 3 ? old_bytes + header.length : nullptr;
    const Sides sides{old_bytes, static_cast<size_t>(header.length), new_table, now, count};
    if (new_table == nullptr) return holds_old(sides, 0, ENEMY_FILE_BYTES);
    const bool cut = header.mark == EnemyJournalMark::cut;
    return held_block_by_block(sides, cut ? 1 : JOURNAL_BLOCK_BYTES);
}
