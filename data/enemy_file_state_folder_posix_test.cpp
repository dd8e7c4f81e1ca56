// The state folder, where a journal goes that cannot lie beside its table: never made in a
// folder of another user (root with the HOME of the user it came from, after su), and, when
// it cannot be used, named in what the failed save says.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "data/enemy_file_journal_test_util.h"

namespace enemy_file_test {
namespace {

class EnemyFileStateFolder : public EnemyFileJournal {
protected:
    void TearDown() override {
        if (home_before_.has_value())
            setenv("HOME", home_before_->c_str(), 1);
        else
            unsetenv("HOME");
        EnemyFileJournal::TearDown();
    }

    // A save of gold 555 into the first monster, and what its failure says.
    const std::optional<std::string> home_before_ = [] {
        const char* home = std::getenv("HOME");
        return home != nullptr ? std::optional<std::string>(home) : std::nullopt;
    }();

    static EnemyFileError save_gold(EnemyFile* file, std::string* said) {
        auto table = std::make_unique<EnemyTable>();
        if (const EnemyFileError e = enemy_file_read_table(file, table.get()); e.failed()) return e;
        enemy_file_store_number(&(*table)[0], EnemyNumberField::gold, 555);
        const EnemyFileError saved = enemy_file_save(file, table.get());
        if (saved.failed())
            *said =
                enemy_failure_text(enemy_file_describe_failure(saved, EnemyFailureWhen::save, file->failed_journal));
        return saved;
    }
};

// Root, with HOME still the other user's: a folder at the journal's place beside the table
// sends the journal to the state folder, which would be made in that user's home. It is not:
// the save fails, naming it, and the home is left as it was.
TEST_F(EnemyFileStateFolder, IsNeverMadeInAnotherUsersHome) {
    if (geteuid() != 0) GTEST_SKIP() << "a home of another user needs root to make";
    const std::string home = state_.path() + "/home";
    std::filesystem::create_directories(home);
    ASSERT_EQ(chown(home.c_str(), OTHER_USER, OTHER_USER), 0);
    ASSERT_EQ(chmod(home.c_str(), 0755), 0);
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", home.c_str(), 1);
    const Bytes image = monster_image();
    write_file(image);
    ASSERT_EQ(mkdir(beside().c_str(), 0700), 0);
    EnemyFile file;
    ASSERT_EQ(enemy_file_open(&file), EnemyFileError{});
    std::string said;
    const EnemyFileError saved = save_gold(&file, &said);
    EXPECT_EQ(saved, (EnemyFileError{ENEMY_FILE_DATA_ERROR, EnemyFileOperation::state_folder_foreign, 0}));
    const std::string folder = home + "/.local/state/vesk-edit";
    EXPECT_EQ(file.failed_journal, folder);
    EXPECT_EQ(said, "the journal cannot lie beside the table, and the state folder (" + folder +
                        ") would be made in another user's folder: it is not made there");
    EXPECT_FALSE(std::filesystem::exists(home + "/.local")) << "made in the other user's home";
    EXPECT_EQ(read_file(), image);
}

// The user's own save, after root made the state folder (or the folders above it) its own: the
// save fails, naming the folder, so that its user knows what to put right.
TEST_F(EnemyFileStateFolder, AStateFolderTheUserCannotUseIsNamedWhenTheSaveFails) {
    if (geteuid() != 0) GTEST_SKIP() << "folders of another user need root to make";
    write_file(monster_image());
    ASSERT_EQ(chmod(ENEMY_FILE_NAME, 0666), 0);  // the user may write the table, not its folder
    const std::string home = state_.path() + "/home";
    struct Case {
        const char* what;
        std::string state_home;  // XDG_STATE_HOME
        std::string root_made;   // a folder root made there
        std::string named;       // the folder the failure names
        EnemyFileOperation operation;
        int system_error;
        std::string said;
    };
    const std::string own = state_.path() + "/vesk-edit";
    const std::string under_root = home + "/.local/state/vesk-edit";
    const Case cases[] = {
        {"the state folder root made", state_.path(), own, own, EnemyFileOperation::state_folder_unsafe, 0,
         "the journal cannot lie beside the table, and the state folder (" + own +
             ") is not this user's own and closed to others: no journal is written there"},
        {"a folder above it root made", home + "/.local/state", home + "/.local", under_root,
         EnemyFileOperation::state_folder_foreign, 0,
         "the journal cannot lie beside the table, and the state folder (" + under_root +
             ") would be made in another user's folder: it is not made there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(home);
        ASSERT_EQ(chown(home.c_str(), OTHER_USER, OTHER_USER), 0);
        std::filesystem::create_directories(c.root_made);
        ASSERT_EQ(chmod(c.root_made.c_str(), 0700), 0);
        setenv("XDG_STATE_HOME", c.state_home.c_str(), 1);
        const int code = run_in_child(
            [&c] {
                if (access(".", W_OK) == 0) return CHILD_SKIP;
                EnemyFile file;
                if (enemy_file_open(&file).failed()) return 1;
                std::string said;
                const EnemyFileError saved = save_gold(&file, &said);
                if (saved != EnemyFileError{ENEMY_FILE_DATA_ERROR, c.operation, c.system_error}) return 2;
                if (file.failed_journal != c.named) return 3;
                return said == c.said ? 0 : 4;
            },
            true);
        if (code == CHILD_SKIP) GTEST_SKIP() << "cannot run as a user that permission bits bind";
        EXPECT_EQ(code, 0);
        EXPECT_EQ(get_number(read_file(), 0, GOLD_AT), get_number(monster_image(), 0, GOLD_AT));
        std::filesystem::remove_all(c.root_made);
        std::filesystem::remove_all(home);
    }
}

}  // namespace
}  // namespace enemy_file_test
