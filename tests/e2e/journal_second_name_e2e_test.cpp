// The journal against a table with two names, with the built vesk-table: a symbolic link
// (mods/VENEMY.DAT -> ../VENEMY.DAT) or a hard link. An import through the second name is
// killed, a later import through the table's own name completes; whatever name is recovered
// next, the completed import stays. Once at the moment (just before the table's
// write), then at every system call of the killed import (strace's injection).
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "tests/e2e/file_bytes.h"
#include "tests/e2e/journal_e2e.h"
#include "tests/e2e/save_trace.h"

namespace {

constexpr const char* SECOND_NAME = "mods/VENEMY.DAT";
constexpr const char* UNDONE = "an interrupted save was undone";

enum class LinkKind { symbolic, hard };

std::string link_kind_name(const ::testing::TestParamInfo<LinkKind>& info) {
    return info.param == LinkKind::symbolic ? "SymbolicLink" : "HardLink";
}

// `table` with the first monster's gold set to `gold`.
std::string with_gold(std::string table, int32_t gold) {
    for (int i = 0; i < 4; ++i)
        table[65 + static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(gold) >> (8 * i));
    return table;
}

class SecondName : public JournalE2e, public ::testing::WithParamInterface<LinkKind> {
protected:
    void SetUp() override {
        std::filesystem::create_directory(folder_.path() + "/mods");
        const std::string second = folder_.path() + "/" + SECOND_NAME;
        if (GetParam() == LinkKind::symbolic)
            ASSERT_EQ(symlink("../VENEMY.DAT", second.c_str()), 0);
        else
            ASSERT_EQ(link(folder_.table().c_str(), second.c_str()), 0);
        killed_changes_ = folder_.state() + "/killed.csv";
        later_changes_ = folder_.state() + "/later.csv";
        write_export(with_gold(new_table_bytes(), 777), killed_changes_);
        write_export(with_gold(old_table_bytes(), 555), later_changes_);
    }
    // The killed import, through the second name, under strace with `options`.
    PipedResult import_killed(const std::vector<std::string>& options, const std::string& log = "/dev/null") {
        TableRunOptions run;
        run.strace = {"-E", "ASAN_OPTIONS=detect_leaks=0", "-o", log};
        run.strace.insert(run.strace.end(), options.begin(), options.end());
        return table({"import", killed_changes_, SECOND_NAME}, run);
    }
    // The later import, through the table's own name: it completes, and the table is then what
    // it wrote.
    std::string import_later() {
        const PipedResult later = table({"import", later_changes_, "VENEMY.DAT"});
        EXPECT_TRUE(later.status.exited && later.status.code == 0) << describe(later.status) << later.err;
        std::string saved = read_file(folder_.table());
        EXPECT_EQ(saved.substr(65, 4), with_gold(old_table_bytes(), 555).substr(65, 4)) << later.err;
        return saved;
    }
    // vesk-table recover through each name: neither undoes the later import.
    void recover_through_each_name(const std::string& saved) {
        for (const char* name : {SECOND_NAME, "VENEMY.DAT"}) {
            SCOPED_TRACE(std::string("recovered through ") + name);
            const PipedResult recovered = table({"recover", name});
            EXPECT_TRUE(recovered.status.exited && recovered.status.code == 0)
                << describe(recovered.status) << recovered.err;
            EXPECT_EQ(recovered.err.find(UNDONE), std::string::npos) << recovered.err;
            EXPECT_EQ(read_file(folder_.table()), saved) << "the completed import was undone";
        }
    }
    // Back to the table as made, without journals.
    void reset() {
        folder_.reset();
        std::filesystem::remove(folder_.path() + "/" + SECOND_NAME + "-journal");
        std::filesystem::remove(folder_.beside_journal());
    }

    std::string killed_changes_, later_changes_;
};

// The case: killed just before its write of the table (the import's second pwrite64;
// the journal is its first).
TEST_P(SecondName, AnImportKilledThroughOneNameNeverUndoesALaterOneThroughTheOther) {
    const PipedResult killed = import_killed({"-e", "trace=pwrite64", "-e", "inject=pwrite64:signal=KILL:when=2"});
    ASSERT_TRUE(killed.status.signalled) << describe(killed.status) << killed.err;
    ASSERT_TRUE(std::filesystem::exists(folder_.beside_journal()) ||
                std::filesystem::exists(folder_.path() + "/" + SECOND_NAME + "-journal"));
    recover_through_each_name(import_later());
    if (GetParam() == LinkKind::hard) {
        // Beside the second name lies the stale journal, said at each open through it.
        const PipedResult listed = table({"list", SECOND_NAME});
        EXPECT_NE(
            listed.err.find("mods/VENEMY.DAT-journal: the journal of an earlier save, but the table has changed since"),
            std::string::npos)
            << listed.err;
    }
}

// Killed before each system call of the import through the second name, from its open of the
// table to the end of its save; after each kill the later import through the table's own name
// completes, and recovering through either name keeps it.
TEST_P(SecondName, KilledAtEverySystemCallThenALaterImportIsNeverUndone) {
    const std::string log = folder_.state() + "/trace.log";
    const PipedResult traced = import_killed({"-e", "trace=all"}, log);
    ASSERT_TRUE(traced.status.exited && traced.status.code == 0) << describe(traced.status) << traced.err;
    const std::vector<TracedCall> steps = save_calls_in_trace(log);
    std::filesystem::remove(log);
    ASSERT_FALSE(steps.empty());
    reset();
    int left = 0;
    for (const TracedCall& step : steps) {
        SCOPED_TRACE("killed before " + step.line);
        const PipedResult killed = import_killed(kill_before(step));
        EXPECT_TRUE(killed.status.signalled) << "the kill did not happen: " << describe(killed.status) << killed.err;
        recover_through_each_name(import_later());
        left += std::filesystem::exists(folder_.path() + "/" + SECOND_NAME + "-journal");
        reset();
    }
    std::cout << steps.size() << " kills of an import through a " << link_kind_name({GetParam(), 0})
              << " to the table, each followed by a completed import through its own name and a recover through "
                 "each name; "
              << left << " times a stale journal was left beside the link\n";
}

INSTANTIATE_TEST_SUITE_P(Links, SecondName, ::testing::Values(LinkKind::symbolic, LinkKind::hard), link_kind_name);

}  // namespace
