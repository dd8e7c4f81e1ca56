/*
 * Turns strace's log into numbered calls, cuts them down to one save and builds the options that
 * kill a later run at a chosen one. The numbers tie the runs together: a call's count among those
 * of its own name here becomes strace's `when=` there, so the later run has to make the same calls
 * in the same order.
 */
#include "tests/e2e/save_trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include "tests/e2e/file_bytes.h"

namespace {

// Lines that do not begin with a call's name and a parenthesis, such as strace's "--- SIG" and
// "+++ exited" lines, are passed over and not counted.
std::vector<TracedCall> calls_in_log(const std::string& log) {
    std::ifstream in(log);
    std::vector<TracedCall> calls;
    std::map<std::string, int> counts;
    const std::regex call(R"(^([a-z_0-9]+)\()");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        // A new name's count starts at 0, so openat, read, openat are numbered 1, 1, 2.
        if (std::regex_search(line, m, call)) calls.push_back({m[1], ++counts[m[1]], line});
    }
    return calls;
}

}  // namespace

std::vector<TracedCall> save_calls_in_trace(const std::string& log) {
    const std::vector<TracedCall> calls = calls_in_log(log);
    auto names = [](const TracedCall& c, const char* what) { return c.line.find(what) != std::string::npos; };
    size_t first = calls.size(), removal = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (first == calls.size() && calls[i].name != "execve" && names(calls[i], "VENEMY.DAT")) first = i;
        // The last match wins, and the prefix takes in unlinkat too.
        if (calls[i].name.rfind("unlink", 0) == 0 && names(calls[i], "journal\"")) removal = i;
    }
    // Without a removal this starts at the end, so the search finds nothing and the failure below
    // is reported.
    size_t last = removal;
    while (last < calls.size() && !names(calls[last], "F_UNLCK")) ++last;
    if (first >= calls.size() || last >= calls.size()) {
        ADD_FAILURE() << "no save found in the trace:\n" << read_file(log);
        return {};
    }
    return {calls.begin() + static_cast<long>(first), calls.begin() + static_cast<long>(last) + 2};
}

bool is_the_finish_mark(const TracedCall& call) {
    // As strace prints it: four bytes written at offset 68.
    return call.name.rfind("pwrite", 0) == 0 && call.line.find("\"DONE\", 4, 68") != std::string::npos;
}

std::vector<std::string> kill_before(const TracedCall& call) {
    return {"-e", "trace=" + call.name, "-e", "inject=" + call.name + ":signal=KILL:when=" + std::to_string(call.nth)};
}
