// What other processes leave on or hold of a table, for vesk-table's tests: the journal of a
// save that was killed part way, and an editor's "in use" lock.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "data/enemy_file_internal.h"
#include "tools/table/table_test_util.h"

namespace table_test {

// A save of `path` killed after its journal was written and the first half of the new table's
// pages: the table holds the first 16,384 bytes of `new_bytes`; the journal (beside the table)
// holds `old_bytes` and what the save was writing, `new_bytes` with one more change in the
// table's last byte, which it had not reached. A `journal_cut` makes the journal torn, as one
// killed while it was being written.
inline void leave_interrupted_save(const std::string& path, const Bytes& old_bytes, const Bytes& new_bytes,
                                   size_t journal_cut = 0) {
    Bytes torn = old_bytes;
    std::copy_n(new_bytes.begin(), 16384, torn.begin());
    write_file(path, torn);
    Bytes writing(new_bytes.begin(), new_bytes.begin() + ENEMY_FILE_BYTES);
    writing.back() ^= 0x20;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    const EnemyJournalHeader header =
        enemy_journal_header_for({st.st_dev, st.st_ino}, static_cast<int64_t>(old_bytes.size()), writing.data());
    std::string journal = enemy_journal_encode(header, old_bytes.data(), writing.data());
    journal.resize(journal.size() - journal_cut);
    std::ofstream(path + "-journal", std::ios::binary) << journal;
}

// Another process holding the table's "in use" lock, as an editor does from its load to its
// end, until the object goes.
class EditorHolding {
public:
    explicit EditorHolding(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) return;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(release_[1]);  // the parent's end: its close is the child's cue
            EnemyFile file;
            const char said = enemy_file_open(path, &file).failed() ? 'n' : 'y';
            (void)!write(ready[1], &said, 1);
            char ignored;
            (void)!read(release_[0], &ignored, 1);
            _exit(0);
        }
        char said = 'n';
        close(release_[0]);
        close(ready[1]);
        held_ = read(ready[0], &said, 1) == 1 && said == 'y';
        close(ready[0]);
    }
    ~EditorHolding() {
        close(release_[1]);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    EditorHolding(const EditorHolding&) = delete;
    EditorHolding& operator=(const EditorHolding&) = delete;
    bool held() const { return held_; }
    pid_t pid() const { return pid_; }

private:
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool held_ = false;
};

}  // namespace table_test
