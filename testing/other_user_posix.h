// Tests that run as another user, one whom permission bits bind when the tests run as root: a
// child of the test that becomes that user, and the words that start a program as that user
// (setpriv). Header-only and free of any test framework, like temp_dir.h; POSIX only.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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
        const std::string path = folder + name;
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
