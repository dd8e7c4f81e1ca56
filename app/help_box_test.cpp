// The help box's lines: each fits inside the box with a blank on either side, and together they
// name every key of the main screen, the fields and the exit question.
#include <string>

#include "app/editor_test_util.h"

namespace editor_test {
namespace {

// The cells a markup line takes: its characters without the @XX@ colour codes.
std::string visible(const char* markup) {
    std::string shown;
    for (const char* p = markup; *p; ++p) {
        if (p[0] == '@' && p[1] && p[2] && p[3] == '@') {
            p += 3;
            continue;
        }
        shown += *p;
    }
    return shown;
}

TEST(HelpBox, LinesFitInsideTheBoxAndItsRows) {
    constexpr size_t INSIDE_WIDTH = 76 - 4 - 1;  // between the sides at columns 4 and 76
    constexpr int INSIDE_ROWS = 23 - 2 - 1;      // between the edges at rows 2 and 23
    ASSERT_LE(EDITOR_HELP_LINE_COUNT, INSIDE_ROWS);
    for (int i = 0; i < EDITOR_HELP_LINE_COUNT; ++i)
        EXPECT_LE(1 + visible(EDITOR_HELP_LINES[i]).size() + 1, INSIDE_WIDTH) << visible(EDITOR_HELP_LINES[i]);
}

TEST(HelpBox, NamesEveryKey) {
    std::string all;
    for (int i = 0; i < EDITOR_HELP_LINE_COUNT; ++i) all += visible(EDITOR_HELP_LINES[i]) + "\n";
    // clang-format off
    for (const char* key :
         {"\x18 + =", "\x19 - _", "\x10 > .", "\x11 < ,", "PgUp PgDn", "1 ... 7", "S", "F1",
          "Esc Ctrl-C", "Enter", "Ins", "Home End", "Ctrl-\x11 Ctrl-\x10", "Backspace Del", "F6",
          "Ctrl-Y", "Alt-1 Alt-2 Alt-3", "Y", "N", "C Esc", "Tab Shift-Tab", "Enter Space", "O B L"})
        EXPECT_NE(all.find(key), std::string::npos) << key;
    // clang-format on
}

}  // namespace
}  // namespace editor_test
