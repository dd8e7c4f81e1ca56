// The journal against the built programs: a journal planted by another user in a sticky
// folder, where the table's owner runs both programs. Neither may change the table by it, and
// both must say whose file they left alone.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/other_user_posix.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/journal_e2e.h"

namespace {

// A user of the test's own, who may write the folder but not the table.
class PlantedJournal : public JournalE2e {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "making users needs root";
        // The table's owner is the other user, and runs both programs.
        std::string why_not;
        if (copy_for_other_user(VESK_TABLE, &why_not).empty() || copy_for_other_user(VESK_EDIT, &why_not).empty())
            GTEST_SKIP() << why_not;
        name_ = "vesk-planter-" + std::to_string(getpid());
        const PipedResult added =
            run_piped("/usr/sbin/useradd", {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", name_});
        const passwd* user = getpwnam(name_.c_str());
        if (user == nullptr) GTEST_SKIP() << "useradd failed: " << added.err;
        uid_ = user->pw_uid;
        gid_ = user->pw_gid;
        // The owner is the other user; the folder is everyone's, sticky, as /tmp or a shared game folder.
        ASSERT_EQ(chown(folder_.table().c_str(), OTHER_USER, OTHER_USER), 0);
        ASSERT_EQ(chmod(folder_.table().c_str(), 0644), 0);
        ASSERT_EQ(chmod(folder_.path().c_str(), 01777), 0);
    }
    void TearDown() override {
        if (uid_ != 0) run_piped("/usr/sbin/userdel", {name_});
    }
    // The other user writes `bytes` at the journal's place.
    void plant(const std::string& bytes) {
        const std::string source = folder_.state() + "/forged";
        write_file(source, bytes);
        chmod(source.c_str(), 0644);
        const PipedResult r =
            run_piped(system_program("setpriv"), {"--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                                                  "--clear-groups", "cp", source, journal()});
        ASSERT_TRUE(r.status.exited && r.status.code == 0) << r.err;
    }
    std::string left_line(const char* program) const {
        return std::string(program) + ": VENEMY.DAT-journal: a file of another user (user id " + std::to_string(uid_) +
               "), not put back; left as it is";
    }

    std::string name_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

TEST_F(PlantedJournal, NeverChangesTheTableAndIsLeftForItsOwnerToSee) {
    plant(forged_journal(folder_.table()));
    const std::string planted = read_file(journal());
    const std::string table_before = read_file(folder_.table());
    TableRunOptions as_owner;
    as_owner.as_other_user = true;
    const struct {
        std::vector<std::string> arguments;
        int status;
    } commands[] = {{{"check"}, 1}, {{"list"}, 0}, {{"export"}, 0}, {{"recover"}, 0}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.arguments[0]);
        const PipedResult r = table(c.arguments, as_owner);
        EXPECT_TRUE(r.status.exited && r.status.code == c.status) << describe(r.status) << r.err;
        EXPECT_EQ(r.err, left_line("vesk-table") + "\n");
        EXPECT_EQ(read_file(folder_.table()), table_before);
        EXPECT_EQ(read_file(journal()), planted);
    }

    // The owner's editor says so, and saves with its journal in the state folder.
    EditorRunOptions editor;
    editor.run_as = RunAs::other_user;
    std::string screen;
    edit_and_save(editor, "A file at the journal's place was left alone.", &screen);
    EXPECT_NE(screen.find("vesk-edit: VENEMY.DAT-journal: a file of another user"), std::string::npos) << screen;
    EXPECT_NE(screen.find("vesk-edit: saved VENEMY.DAT"), std::string::npos) << screen;
    EXPECT_EQ(read_file(folder_.table()), new_table_bytes());
    EXPECT_EQ(read_file(journal()), planted);
}

}  // namespace
