// Tests that run as another user, one whom permission bits bind when the tests run as root: a
// child of the test that becomes that user, and programs started as that user through setpriv.
// Such a program must lie where that user can reach it, and the build tree may not: a clone in
// a home folder that only its owner may enter (root's /root, mode 0700) keeps every other user
// out. So the program started is a copy of the built one, in a temporary folder that user can
// enter. Header-only and free of any test framework, like temp_dir.h; POSIX only.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "testing/temp_dir.h"

// nobody: its user and group id.
inline constexpr int OTHER_USER = 65534;

// The exit code of a child whose precondition could not be set up.
inline constexpr int CHILD_SKIP = 77;

// In a child of the test: becomes the other user, with no supplementary groups.
inline bool become_other_user() {
    const gid_t group = OTHER_USER;
    const uid_t user = OTHER_USER;
    return setgroups(0, nullptr) == 0 && setresgid(group, group, group) == 0 && setresuid(user, user, user) == 0;
}

// Runs `body` in a child process and returns its exit code (-1 if it did not exit). With
// `as_other_user`, a child of root first becomes the other user (ending with CHILD_SKIP when it
// cannot), so that permission bits bind it; `body` checks that they do and returns CHILD_SKIP
// otherwise.
inline int run_in_child(const std::function<int()>& body, bool as_other_user = false) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (as_other_user && geteuid() == 0 && !become_other_user()) _exit(CHILD_SKIP);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A program of the system's (in /usr/bin, /bin, /usr/sbin or /sbin), or empty.
inline std::string system_program(const std::string& name) {
    for (const char* folder : {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"}) {
        std::string path = folder + name;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}

// What starts a program as the other user: setpriv with its ids and no groups, then the
// program's own words.
inline std::vector<std::string> as_other_user_words() {
    const std::string id = std::to_string(OTHER_USER);
    return {system_program("setpriv"), "--reuid=" + id, "--regid=" + id, "--clear-groups"};
}

namespace other_user_detail {

// A folder of copies, removed when the process that made it ends (a forked child that ends
// through exit() leaves it to its parent).
class CopyFolder {
public:
    explicit CopyFolder(const std::filesystem::path& base) : dir_(std::make_unique<TempDir>("for-other-user", base)) {
        std::filesystem::permissions(dir_->path(), std::filesystem::perms(0755));
    }
    ~CopyFolder() {
        if (getpid() != owner_) (void)dir_.release();
    }
    CopyFolder(const CopyFolder&) = delete;
    CopyFolder& operator=(const CopyFolder&) = delete;
    const std::string& path() const { return dir_->path(); }

private:
    pid_t owner_ = getpid();
    std::unique_ptr<TempDir> dir_;
};

// Whether the other user may run `path`, asked as that user.
inline bool other_user_can_run(const std::string& path) {
    return run_in_child([&path] { return access(path.c_str(), X_OK) == 0 ? 0 : 1; }, true) == 0;
}

// `program` copied into a new folder under `base`, if the other user can run it there.
inline std::unique_ptr<CopyFolder> copy_under(const std::filesystem::path& base, const std::string& program) {
    std::error_code failed;
    if (!std::filesystem::is_directory(base, failed)) return nullptr;
    std::unique_ptr<CopyFolder> folder;
    try {
        folder = std::make_unique<CopyFolder>(base);
    } catch (const std::exception&) {
        return nullptr;
    }
    const std::filesystem::path copy =
        std::filesystem::path(folder->path()) / std::filesystem::path(program).filename();
    std::filesystem::copy_file(program, copy, failed);
    if (failed) return nullptr;
    std::filesystem::permissions(copy, std::filesystem::perms(0755), failed);
    if (failed || !other_user_can_run(copy.string())) return nullptr;
    return folder;
}

// `program` copied under the first of the system's temporary folders where that works.
inline std::unique_ptr<CopyFolder> reachable_copy(const std::string& program) {
    std::error_code no_tmpdir;
    const std::filesystem::path bases[] = {std::filesystem::temp_directory_path(no_tmpdir), "/tmp", "/var/tmp",
                                           "/dev/shm"};
    for (const std::filesystem::path& base : bases)
        if (auto folder = base.empty() ? nullptr : copy_under(base, program)) return folder;
    return nullptr;
}

}  // namespace other_user_detail

// A copy of `program` that the other user can run, made the first time this process asks for
// it, in the first temporary folder of the system's that the user can enter ($TMPDIR, /tmp,
// /var/tmp, /dev/shm), and removed when the process ends. Empty, with the reason in `why_not`,
// where this process cannot start programs as another user or no such folder exists.
inline std::string copy_for_other_user(const std::string& program, std::string* why_not) {
    if (geteuid() != 0) {
        *why_not = "running as another user needs root";
        return {};
    }
    if (system_program("setpriv").empty()) {
        *why_not = "setpriv is not installed (util-linux)";
        return {};
    }
    static std::map<std::string, std::unique_ptr<other_user_detail::CopyFolder>> copies;
    auto& folder = copies[program];
    if (folder == nullptr) folder = other_user_detail::reachable_copy(program);
    if (folder == nullptr) {
        *why_not = "no temporary folder here lets the user " + std::to_string(OTHER_USER) + " reach a copy of " +
                   program + " ($TMPDIR, /tmp, /var/tmp and /dev/shm tried)";
        return {};
    }
    return folder->path() + "/" + std::filesystem::path(program).filename().string();
}
