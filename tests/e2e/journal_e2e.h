// What the journal's end-to-end tests share: journals made by hand for a table, and a folder
// with the programs run on its table.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/enemy_file.h"
#include "data/enemy_file_internal.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/table_run.h"

// What a journal names its table by: the file's device and inode.
inline EnemyFileIdentity identity_of(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The journal a forger can make from what stat and the format give away: whole, of this
// table, and putting back an empty table (the table cut to 0 bytes).
inline std::string forged_journal(const std::string& table) {
    const std::string nothing(ENEMY_FILE_BYTES, '\0');
    const auto* written = reinterpret_cast<const uint8_t*>(nothing.data());
    return enemy_journal_encode(enemy_journal_header_for(identity_of(table), 0, written), nullptr, written);
}

// A whole journal of an unfinished save of the table, putting back `old`; its save was writing
// the table as it is now.
inline std::string journal_of(const std::string& table, const std::string& old) {
    std::string now(ENEMY_FILE_BYTES, '\0');
    std::FILE* in = std::fopen(table.c_str(), "rb");
    if (in != nullptr) {
        now.resize(std::fread(now.data(), 1, now.size(), in));
        now.resize(ENEMY_FILE_BYTES, '\0');
        std::fclose(in);
    }
    const auto* written = reinterpret_cast<const uint8_t*>(now.data());
    return enemy_journal_encode(enemy_journal_header_for(identity_of(table), static_cast<int64_t>(old.size()), written),
                                reinterpret_cast<const uint8_t*>(old.data()), written);
}

// A table folder of the test's own, and the programs run on its table.
class JournalE2e : public ::testing::Test {
protected:
    std::string journal() const { return folder_.beside_journal(); }
    PipedResult table(const std::vector<std::string>& arguments, const TableRunOptions& options = {}) {
        return run_table_on(folder_, arguments, options);
    }
    // An editor that changes the first monster's gold to 42 and saves.
    void edit_and_save(const EditorRunOptions& options, const char* notice, std::string* screen) {
        EditorRun run(folder_, options);
        if (notice != nullptr) {
            ASSERT_TRUE(ok(run.wait_row(8, notice)));
            ASSERT_TRUE(ok(run.wait_notice_then_main_screen()));
        } else {
            ASSERT_TRUE(ok(run.wait_main_screen(1, 1)));
        }
        ExitStatus status;
        ASSERT_TRUE(ok(run.edit_gold_and_save(42, &status)));
        EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
        *screen = run.session().screen().dump();
    }

    TableFolder folder_;
};
