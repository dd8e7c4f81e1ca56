// The examples of vesk-table(1), run as they stand on the sample table: each "$ " line is a
// command, the lines under it what it must print.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tools/table/table_test_util.h"

namespace {

using namespace table_test;

struct Example {
    std::string command;
    std::string output;
};

// Undoes the roff escapes the examples use.
std::string unroff(std::string line) {
    const std::pair<const char*, const char*> escapes[] = {{"\\-", "-"}, {"\\&", ""}, {"\\e", "\\"}};
    for (const auto& [from, to] : escapes)
        for (size_t at; (at = line.find(from)) != std::string::npos;) line.replace(at, 2, to);
    return line;
}

std::vector<Example> examples(const std::string& page) {
    std::vector<Example> all;
    std::istringstream in(page);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == ".EX")
            inside = true;
        else if (line == ".EE")
            inside = false;
        else if (inside && line.starts_with("$ "))
            all.push_back({unroff(line.substr(2)), ""});
        else if (inside && !all.empty())
            all.back().output += unroff(line) + "\n";
    }
    return all;
}

using TableManTest = TableFolderTest;

TEST_F(TableManTest, EveryExampleRunsAndPrintsWhatThePageShows) {
    write_file(ENEMY_FILE_NAME, sample_image());
    const std::vector<Example> all = examples(read_text(VESK_TABLE_MAN));
    ASSERT_GE(all.size(), 5u);
    const std::string bin = std::filesystem::path(VESK_TABLE).parent_path();
    for (const Example& e : all) {
        const std::string command = "PATH='" + bin + "':\"$PATH\"; " + e.command + " >out.txt";
        const int status = std::system(command.c_str());
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // diff and check say what they found with status 1.
        const bool finds = e.command.starts_with("vesk-table diff") || e.command.starts_with("vesk-table check");
        EXPECT_TRUE(code == 0 || (finds && code == 1)) << e.command << ": status " << code;
        if (!e.output.empty()) {
            EXPECT_EQ(read_text("out.txt"), e.output) << e.command;
        }
    }
}

}  // namespace
