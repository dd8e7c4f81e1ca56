// The console demo's key echo in a pseudo-terminal: for each family of terminals, the byte
// sequences it sends give the PC keystroke of the same key; text, odd sequences and a lone Esc.
#include <cstdint>
#include <string>
#include <vector>

#include "testing/wait_result_gtest.h"
#include "tests/e2e/console_demo_layout.h"
#include "tests/e2e/demo_session.h"

namespace {

// ---- Keys ------------------------------------------------------------------------------------

// KeyCodes of the keys the editor names.
// clang-format off
enum : uint16_t {
    // Keys that have a character carry its code, so Ctrl-Y is 0x19. The others are 0x100 plus the
    // PC BIOS extended code: F1 is 0x100 + 0x3B = 0x13B, and Alt-1 is 0x100 + 0x78 = 0x178.
    BACKSPACE = 0x08, TAB = 0x09, ENTER = 0x0D, CTRL_Y = 0x19, ESC = 0x1B,
    F1 = 0x13B, F5 = 0x13F, F6 = 0x140, F7 = 0x141, F10 = 0x144,
    HOME = 0x147, UP = 0x148, PGUP = 0x149, LEFT = 0x14B, RIGHT = 0x14D, END = 0x14F,
    DOWN = 0x150, PGDN = 0x151, INS = 0x152, DEL = 0x153, CTRL_LEFT = 0x173, CTRL_RIGHT = 0x174,
    ALT_1 = 0x178, ALT_2 = 0x179, ALT_3 = 0x17A,
};
// clang-format on

struct KeyCase {
    // Ends at the first zero byte, both when typed and when printed, so a case cannot contain a
    // NUL.
    const char* bytes;
    uint16_t key;
};

struct TerminalFamily {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // The TERM value the demo starts with. Several families share xterm-256color, so the demo
    // cannot tell those apart by TERM and must accept each one's sequences under that name.
    const char* term;
    std::vector<KeyCase> keys;
};

// What every family sends alike.
const std::vector<KeyCase> COMMON_KEYS = {
    {"\x1b[A", UP},    {"\x1b[B", DOWN},  {"\x1b[C", RIGHT}, {"\x1b[D", LEFT}, {"\x1b[2~", INS},
    {"\x1b[3~", DEL},  {"\x1b[5~", PGUP}, {"\x1b[6~", PGDN}, {"\x1b[17~", F6}, {"\x1b[18~", F7},
    {"\x1b[21~", F10}, {"\r", ENTER},     {"\t", TAB},       {"\x19", CTRL_Y}, {"\x1b", ESC},
};

// Each family's own sequences, as those terminals send them.
const std::vector<KeyCase> APPLICATION_CURSOR = {{"\x1bOA", UP}, {"\x1bOB", DOWN}, {"\x1bOC", RIGHT}, {"\x1bOD", LEFT}};
// Home and End appear both as CSI and as SS3 because the form depends on the cursor key mode. In
// 1;5 the 5 is xterm's modifier parameter, 1 plus 4 for Ctrl.
const std::vector<KeyCase> XTERM_STYLE = {{"\x1b[1;5D", CTRL_LEFT}, {"\x1b[1;5C", CTRL_RIGHT}, {"\x1b[H", HOME},
                                          {"\x1bOH", HOME},         {"\x1b[F", END},           {"\x1bOF", END},
                                          {"\x1b[15~", F5}};
const std::vector<KeyCase> SS3_F1 = {{"\x1bOP", F1}};
// The literals are split because a hex escape takes every hex digit that follows: written as one
// literal, "\x1b1" would be a single escape with the value 0x1b1, not ESC and the digit 1.
const std::vector<KeyCase> META_DIGITS = {{"\x1b"
                                           "1",
                                           ALT_1},
                                          {"\x1b"
                                           "2",
                                           ALT_2},
                                          {"\x1b"
                                           "3",
                                           ALT_3}};
const std::vector<KeyCase> DEL_BACKSPACE = {{"\x7f", BACKSPACE}};
// xterm's form for modified ordinary keys: 3 is 1 plus 2 for Alt, and 49 is the character code of
// the digit 1.
const std::vector<KeyCase> XTERM_ONLY = {{"\x1b[27;3;49~", ALT_1}};
// The sequences ending in u carry a character code and an optional modifier. So 121;5 is y with
// Ctrl, which must come out as 0x19, and 49;3 is the digit 1 with Alt.
const std::vector<KeyCase> KITTY_ONLY = {{"\x1b[P", F1},      {"\x1b[27u", ESC},     {"\x1b[127u", BACKSPACE},
                                         {"\x1b[13u", ENTER}, {"\x1b[49;3u", ALT_1}, {"\x1b[121;5u", CTRL_Y}};
const std::vector<KeyCase> VT_HOME_END = {{"\x1b[1~", HOME}, {"\x1b[4~", END}};
const std::vector<KeyCase> TMUX_ONLY = {{"\x1b[1;5D", CTRL_LEFT}, {"\x1b[1;5C", CTRL_RIGHT}, {"\x1b[15~", F5}};
// The second bracket is all that separates F1 here from Up, ESC [ A. A decoder that took that
// bracket as the end of the sequence would leave the A behind as typed text.
const std::vector<KeyCase> LINUX_ONLY = {{"\x1b[[A", F1}, {"\x1b[[E", F5}};
// Case matters: ESC O d is Ctrl-Left, while ESC O D in APPLICATION_CURSOR is plain Left.
const std::vector<KeyCase> RXVT_ONLY = {{"\x1bOd", CTRL_LEFT}, {"\x1bOc", CTRL_RIGHT}, {"\x1b[7~", HOME},
                                        {"\x1b[8~", END},      {"\x1b[11~", F1},       {"\x1b[15~", F5}};
// Joined with DEL_BACKSPACE in the WindowsTerminal family, so there both 0x08 and 0x7f must give
// BACKSPACE.
const std::vector<KeyCase> WINDOWS_ONLY = {{"\x08", BACKSPACE}};

// Takes pointers so that the initializer list does not copy whole vectors. Order is kept and
// duplicates stay, so a sequence present in two parts would be typed twice.
std::vector<KeyCase> join(std::initializer_list<const std::vector<KeyCase>*> parts) {
    std::vector<KeyCase> all;
    for (const auto* p : parts) all.insert(all.end(), p->begin(), p->end());
    return all;
}

// Built at program start from the vectors above, which are initialized in the order they are
// defined. They must stay above this array, or join would read vectors not yet constructed.
const TerminalFamily FAMILIES[] = {
    {"xterm", "xterm-256color",
     join({&COMMON_KEYS, &APPLICATION_CURSOR, &XTERM_STYLE, &SS3_F1, &META_DIGITS, &DEL_BACKSPACE, &XTERM_ONLY})},
    {"VTE", "xterm-256color",
     join({&COMMON_KEYS, &APPLICATION_CURSOR, &XTERM_STYLE, &SS3_F1, &META_DIGITS, &DEL_BACKSPACE})},
    {"kitty", "xterm-kitty", join({&COMMON_KEYS, &XTERM_STYLE, &DEL_BACKSPACE, &KITTY_ONLY})},
    {"tmux", "tmux-256color",
     join({&COMMON_KEYS, &APPLICATION_CURSOR, &VT_HOME_END, &SS3_F1, &META_DIGITS, &DEL_BACKSPACE, &TMUX_ONLY})},
    {"screen", "screen", join({&COMMON_KEYS, &APPLICATION_CURSOR, &VT_HOME_END, &SS3_F1, &DEL_BACKSPACE})},
    {"LinuxConsole", "linux", join({&COMMON_KEYS, &VT_HOME_END, &DEL_BACKSPACE, &LINUX_ONLY})},
    {"rxvt", "rxvt-unicode-256color",
     join({&COMMON_KEYS, &APPLICATION_CURSOR, &META_DIGITS, &DEL_BACKSPACE, &RXVT_ONLY})},
    {"WindowsTerminal", "xterm-256color",
     join({&COMMON_KEYS, &XTERM_STYLE, &SS3_F1, &META_DIGITS, &DEL_BACKSPACE, &WINDOWS_ONLY})},
};

// Makes a sequence readable in a failure message: "\x1b[A" gives "ESC [ A " and 0x7f gives "\x7f
// ". The trailing space is relied on by the messages, which go straight on with "gave". The cast
// to unsigned char keeps UTF-8 bytes from turning negative and indexing outside the digit string.
std::string printable(const char* bytes) {
    std::string s;
    for (const char* p = bytes; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == 0x1b)
            s += "ESC ";
        else if (c < 0x20 || c >= 0x7f)
            s += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15] + " ";
        else
            s += std::string(1, static_cast<char>(c)) + " ";
    }
    return s;
}

class TerminalKeys : public testing::TestWithParam<TerminalFamily> {};

// A family's keys all go to one running demo, so a sequence that leaves the decoder in a wrong
// state also shows up in the cases after it.
TEST_P(TerminalKeys, EachSequenceGivesItsPcKey) {
    const TerminalFamily& family = GetParam();
    DemoSession d({.term = family.term, .colorterm = ""});
    ASSERT_TRUE(ok(d.reach(demo::STEP_READY)));
    for (const KeyCase& k : family.keys) {
        std::vector<uint16_t> keys;
        // Waits for the echo before the next sequence is sent. The lone ESC in COMMON_KEYS depends
        // on this: bytes sent right behind it could be read as the rest of its sequence. A missing
        // echo ends the test, while a wrong key is reported and the loop goes on.
        ASSERT_TRUE(ok(d.type(k.bytes, 1, &keys))) << printable(k.bytes);
        EXPECT_EQ(keys, std::vector<uint16_t>{k.key})
            << family.name << ": " << printable(k.bytes) << "gave " << hex_keys(keys);
    }
    // Nothing more came after the last one.
    std::vector<uint16_t> keys;
    // A surplus key still on its way would be echoed ahead of the z, and the result would no
    // longer be z alone.
    ASSERT_TRUE(ok(d.type("z", 1, &keys)));
    EXPECT_EQ(keys, std::vector<uint16_t>{'z'}) << hex_keys(keys);
}

INSTANTIATE_TEST_SUITE_P(Families, TerminalKeys, testing::ValuesIn(FAMILIES),
                         [](const testing::TestParamInfo<TerminalFamily>& info) {
                             return std::string(info.param.name);
                         });

// Typed text, and what the decoder does with sequences that name no key.
TEST(ConsoleDemoKeys, TextAndOddSequences) {
    struct Case {
        const char* what;
        const char* bytes;
        std::vector<uint16_t> keys;
    };
    // A dropped sequence echoes nothing that could be waited for, so these cases add ordinary
    // letters. In ESC [ 42;7yz the y ends the sequence and z is text; had the sequence leaked, its
    // characters would be in the log before the z.
    const Case cases[] = {
        {"a printable letter", "A", {'A'}},
        {"a control letter", "\x01", {0x01}},
        {"UTF-8 e acute, code page 437 byte 82h", "\xc3\xa9", {0x82}},
        {"UTF-8 box drawing, byte C4h", "\xe2\x94\x80", {0xC4}},
        {"a character code page 437 lacks is dropped",
         "\xe2\x82\xac"
         "z",
         {'z'}},
        {"an unknown CSI sequence is dropped whole", "\x1b[99~z", {'z'}},
        {"an unknown CSI with parameters is dropped whole", "\x1b[42;7yz", {'z'}},
        {"bracketed paste markers are dropped", "\x1b[200~ab\x1b[201~", {'a', 'b'}},
        {"Shift-Tab", "\x1b[Z", {0x10F}},
        {"keypad Enter", "\x1bOM", {ENTER}},
        {"Escape then a letter typed apart",
         "\x1b[A"
         "q",
         {UP, 'q'}},
    };
    DemoSession d;
    ASSERT_TRUE(ok(d.reach(demo::STEP_READY)));
    for (const Case& c : cases) {
        std::vector<uint16_t> keys;
        // The number of expected keys is also the number of echoes to wait for, so a case with an
        // empty key list would return without waiting for anything.
        ASSERT_TRUE(ok(d.type(c.bytes, c.keys.size(), &keys))) << c.what;
        EXPECT_EQ(keys, c.keys) << c.what << ": " << printable(c.bytes) << "gave " << hex_keys(keys);
    }
}

TEST(ConsoleDemoKeys, LoneEscapeArrivesAfterTheTimeout) {
    DemoSession d;
    ASSERT_TRUE(ok(d.reach(demo::STEP_READY)));
    std::vector<uint16_t> keys;
    // No byte follows the ESC, so the echo can come only once the demo stops waiting for the rest
    // of a sequence.
    ASSERT_TRUE(ok(d.type("\x1b", 1, &keys)));
    EXPECT_EQ(keys, std::vector<uint16_t>{ESC});
    // And ESC with a digit in one go is Alt and the digit, not Esc and a digit.
    ASSERT_TRUE(
        ok(d.type("\x1b"
                  "2",
                  1, &keys)));
    // Waiting for one key is enough: if the pair were split, Esc would be echoed first and the
    // comparison would fail.
    EXPECT_EQ(keys, std::vector<uint16_t>{ALT_2});
}

}  // namespace
