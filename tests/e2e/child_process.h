// Programs the real-terminal tests start: the X server, the terminal emulators and the X tools
// that type at them, each from an argument vector (no shell reads a path or a key name), in an
// environment the test builds.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// The full path of `name` found in PATH, or empty.
std::string find_program(const std::string& name);

// An environment to start a program in: the test's own, with some names changed.
class Environment {
public:
    Environment();  // a copy of this process's environment
    void set(const std::string& name, const std::string& value) { vars_[name] = value; }
    void unset(const std::string& name) { vars_.erase(name); }
    std::vector<std::string> entries() const;  // "NAME=value"

private:
    std::map<std::string, std::string> vars_;
};

struct Spawned {
    pid_t pid = -1;
    std::string error;  // why it could not be started
};

// Starts `argv` in `directory` (empty: here) with `env`, in a process group of its own, its
// standard input from /dev/null and its output to `log_path` (empty: /dev/null).
Spawned spawn(const std::vector<std::string>& argv, const Environment& env, const std::string& directory,
              const std::string& log_path);

// Kills the process group of a spawned program (SIGKILL) and reaps its leader.
void kill_group(pid_t pid);

struct CommandResult {
    bool finished = false;  // false: could not start, or killed at the timeout
    int status = -1;        // the exit status when it exited
    std::string out;        // standard output
    std::string err;        // standard error
};
// Runs `argv` to its end, at most `timeout_ms`, collecting what it prints.
CommandResult run_command(const std::vector<std::string>& argv, const Environment& env, int timeout_ms);
