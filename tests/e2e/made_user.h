// A user of the test's own, made with useradd for the test and removed after it: someone who
// may write a shared folder, or read a table, and do what an attacker would there. Needs root.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/other_user_posix.h"
#include "testing/piped_run.h"

class MadeUser {
public:
    // Made when the process may (root, with useradd); made() says whether it was, why_not why not.
    explicit MadeUser(const std::string& what) : name_("vesk-" + what + "-" + std::to_string(getpid())) {
        if (geteuid() != 0) {
            why_not_ = "making users needs root";
            return;
        }
        const PipedResult added =
            run_piped("/usr/sbin/useradd", {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", name_});
        const passwd* user = getpwnam(name_.c_str());
        if (user == nullptr) {
            why_not_ = "useradd failed: " + added.err;
            return;
        }
        uid_ = user->pw_uid;
        gid_ = user->pw_gid;
    }
    ~MadeUser() {
        if (made()) run_piped("/usr/sbin/userdel", {name_});
    }
    MadeUser(const MadeUser&) = delete;
    MadeUser& operator=(const MadeUser&) = delete;

    bool made() const { return uid_ != 0; }
    const std::string& why_not() const { return why_not_; }
    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }

    // A program of the system's run as this user (setpriv, no groups), in `folder`.
    PipedResult run(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& folder = "") const {
        std::vector<std::string> words = {"--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                                          "--clear-groups", system_program(program)};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return run_piped(system_program("setpriv"), words, folder);
    }
    // In a child of the test: becomes this user, with no supplementary groups.
    bool become() const {
        return setgroups(0, nullptr) == 0 && setresgid(gid_, gid_, gid_) == 0 && setresuid(uid_, uid_, uid_) == 0;
    }

private:
    std::string name_;
    std::string why_not_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};
