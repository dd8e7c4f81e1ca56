/*
 * Checks both outcomes: a single prefixed line for refused values, null for accepted ones.
 */
#include "terminal/terminal_type.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalType, RefusesADumbOrUnnamedTerminalInOneLine) {
    for (const char* term : {static_cast<const char*>(nullptr), "", "dumb"}) {
        const char* refusal = terminal_type_refusal(term);
        ASSERT_NE(refusal, nullptr) << (term ? term : "(unset)");
        const std::string line = refusal;
        EXPECT_TRUE(line.starts_with("vesk-edit: ")) << line;
        // The first newline must be the last character, so a missing or second one fails.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    }
    // "dumber" shows that a mere prefix match is not refused.
    for (const char* term : {"xterm-256color", "linux", "screen", "tmux-256color", "vt100", "dumber"})
        EXPECT_EQ(terminal_type_refusal(term), nullptr) << term;
}

}  // namespace
