// The command line as UTF-8, for the table names it carries: on POSIX and in the page the
// arguments as given (arguments_unix.cpp); on Windows from the UTF-16 command line, since the
// char arguments hold only what the ANSI code page has (arguments_windows.cpp).
#pragma once

#include <string>
#include <vector>

class Utf8Arguments {
public:
    Utf8Arguments(int argc, char** argv);
    Utf8Arguments(const Utf8Arguments&) = delete;
    Utf8Arguments& operator=(const Utf8Arguments&) = delete;

    int argc() const { return static_cast<int>(texts_.size()); }
    // argv-style, null after the last.
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};
