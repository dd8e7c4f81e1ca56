#include "keys/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Keystrokes print as {ascii,scan} in failure messages (found by argument lookup).
static void PrintTo(const PcKeystroke& k, std::ostream* os) {
    char text[16];
    snprintf(text, sizeof text, "{%02X,%02X}", k.ascii, k.scan);
    *os << text;
}

namespace {

using Keys = std::vector<PcKeystroke>;

constexpr PcKeystroke K(uint8_t ascii, uint8_t scan) { return {ascii, scan}; }
constexpr PcKeystroke EXT(uint8_t scan) { return {0x00, scan}; }

// PC keystrokes the cases below expect, by the name of their key.
constexpr PcKeystroke BACKSPACE = K(0x08, 0x0E), TAB = K(0x09, 0x0F), ENTER = K(0x0D, 0x1C), CTRL_Y = K(0x19, 0x15),
                      ESC = K(0x1B, 0x01);
constexpr PcKeystroke F1 = EXT(0x3B), F2 = EXT(0x3C), F3 = EXT(0x3D), F4 = EXT(0x3E), F5 = EXT(0x3F), F6 = EXT(0x40),
                      F7 = EXT(0x41), F8 = EXT(0x42), F9 = EXT(0x43), F10 = EXT(0x44);
constexpr PcKeystroke HOME = EXT(0x47), UP = EXT(0x48), PGUP = EXT(0x49), LEFT = EXT(0x4B), RIGHT = EXT(0x4D),
                      END = EXT(0x4F), DOWN = EXT(0x50), PGDN = EXT(0x51), INS = EXT(0x52), DEL = EXT(0x53),
                      CTRL_LEFT = EXT(0x73), CTRL_RIGHT = EXT(0x74), ALT_1 = EXT(0x78), ALT_2 = EXT(0x79),
                      ALT_3 = EXT(0x7A);

// Feeds `bytes` in the given splits (each split fed on its own call), then the timeout.
Keys decode(const std::string& bytes, size_t split = 0, bool with_timeout = true) {
    KeyDecoder decoder;
    std::deque<PcKeystroke> out;
    if (split == 0) {
        decoder.feed(bytes, out);
    } else {
        for (size_t i = 0; i < bytes.size(); i += split) decoder.feed(std::string_view(bytes).substr(i, split), out);
    }
    if (with_timeout) decoder.timeout(out);
    return {out.begin(), out.end()};
}

struct Case {
    const char* family;
    std::string bytes;
    Keys expected;
};

class EveryTerminalFamily : public testing::TestWithParam<Case> {};

TEST_P(EveryTerminalFamily, DecodesToThePcKeystrokes) {
    const Case& c = GetParam();
    EXPECT_EQ(decode(c.bytes), c.expected) << c.family;
    // The same bytes one at a time: a read may end anywhere in a sequence.
    EXPECT_EQ(decode(c.bytes, 1), c.expected) << c.family << " (split)";
}

const Case CASES[] = {
    // Keys every terminal sends alike in raw mode.
    {"all", "\x7f", {BACKSPACE}},
    {"all", "\x08", {BACKSPACE}},
    {"all", "\t", {TAB}},
    {"all", "\r", {ENTER}},
    {"all", "\x19", {CTRL_Y}},
    {"all", "\x1b", {ESC}},
    {"all", "\x03", {K(0x03, 0x2E)}},  // Ctrl-C is a key, as on the PC
    {"all", "\x1b[2~", {INS}},
    {"all", "\x1b[3~", {DEL}},
    {"all", "\x1b[5~", {PGUP}},
    {"all", "\x1b[6~", {PGDN}},
    {"all", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {F6, F7, F8, F9, F10}},
    {"all", "\x1b[Z", {EXT(0x0F)}},  // Shift-Tab
    // xterm, VTE, Windows Terminal
    {"xterm", "\x1b[A\x1b[B\x1b[C\x1b[D", {UP, DOWN, RIGHT, LEFT}},
    {"xterm", "\x1bOA\x1bOB\x1bOC\x1bOD", {UP, DOWN, RIGHT, LEFT}},  // application cursor mode
    {"xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {HOME, END, HOME, END}},
    {"xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~", {F1, F2, F3, F4, F5}},
    {"xterm", "\x1b[1;5D\x1b[1;5C", {CTRL_LEFT, CTRL_RIGHT}},
    {"xterm", "\x1b[1;2D\x1b[1;2A", {LEFT, UP}},  // Shift changes nothing on the grey keys
    {"xterm", "\x1b[1;6C", {CTRL_RIGHT}},         // Ctrl-Shift-Right
    {"xterm", "\x1b[1;3D", {}},                   // Alt-Left: no PC keystroke
    {"xterm", "\x1b[1;5A", {}},                   // Ctrl-Up: none either
    {"xterm", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~", {EXT(0x77), EXT(0x75), EXT(0x84), EXT(0x76)}},
    {"xterm", "\x1b[17;2~\x1b[17;5~\x1b[17;3~", {EXT(0x59), EXT(0x63), EXT(0x6D)}},  // Shift/Ctrl/Alt-F6
    {"xterm", "\x1b[1;2P\x1b[1;5S", {EXT(0x54), EXT(0x61)}},                         // Shift-F1, Ctrl-F4
    {"xterm",
     "\x1b"
     "1\x1b"
     "2\x1b"
     "3",
     {ALT_1, ALT_2, ALT_3}},
    {"xterm", "\x1b[27;3;49~", {ALT_1}},  // modifyOtherKeys
    {"xterm", "\x1b[27;5;121~", {CTRL_Y}},
    {"xterm", "\x1b[23~\x1b[24~", {}},                     // F11, F12: the PC keyboard service drops them
    {"xterm", "\x1b[5D\x1b[5C", {CTRL_LEFT, CTRL_RIGHT}},  // older settings
    {"xterm", "\x1bOM", {ENTER}},                          // keypad Enter
    // VTE is xterm-compatible for these; tmux and screen
    {"tmux", "\x1b[1~\x1b[4~", {HOME, END}},
    {"tmux", "\x1b[1;5D", {CTRL_LEFT}},
    {"screen", "\x1bOA\x1bOP", {UP, F1}},
    // the Linux console
    {"linux", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {F1, F2, F3, F4, F5}},
    {"linux", "\x1b[1~\x1b[4~\x1b[A", {HOME, END, UP}},
    // rxvt
    {"rxvt", "\x1b[7~\x1b[8~", {HOME, END}},
    {"rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {F1, F2, F3, F4}},
    {"rxvt", "\x1bOd\x1bOc", {CTRL_LEFT, CTRL_RIGHT}},
    {"rxvt", "\x1bOa", {}},                // Ctrl-Up
    {"rxvt", "\x1b[a\x1b[d", {UP, LEFT}},  // Shift-arrows
    {"rxvt", "\x1b[7^\x1b[8^\x1b[7$", {EXT(0x77), EXT(0x75), HOME}},
    {"rxvt", "\x1b[11^", {EXT(0x5E)}},  // Ctrl-F1
    // older Konsole
    {"konsole", "\x1bO5D\x1bO5C", {CTRL_LEFT, CTRL_RIGHT}},
    // kitty, legacy forms and its keyboard protocol
    {"kitty", "\x1b[P\x1b[Q\x1b[13~\x1b[S", {F1, F2, F3, F4}},
    {"kitty", "\x1b[27u", {ESC}},
    {"kitty", "\x1b[13u\x1b[9u\x1b[127u", {ENTER, TAB, BACKSPACE}},
    {"kitty", "\x1b[49;3u\x1b[50;3u\x1b[51;3u", {ALT_1, ALT_2, ALT_3}},
    {"kitty", "\x1b[121;5u", {CTRL_Y}},
    {"kitty", "\x1b[97;5u\x1b[122;5u", {K(0x01, 0x1E), K(0x1A, 0x2C)}},  // Ctrl-A, Ctrl-Z
    {"kitty", "\x1b[120;3u", {EXT(0x2D)}},                               // Alt-X
    {"kitty", "\x1b[97;2u\x1b[49;2u", {K('A', 0x1E), K('!', 0x02)}},     // Shift-a, Shift-1
    {"kitty", "\x1b[97;69u", {K(0x01, 0x1E)}},                           // Ctrl-A with Caps Lock on
    {"kitty", "\x1b[97;9u", {}},                                         // Super-A
    {"kitty", "\x1b[97;1:3u", {}},                                       // a release event
    {"kitty", "\x1b[233u", {K(0x82, 0x00)}},                             // é
    {"kitty", "\x1b[1;5D\x1b[3;5~", {CTRL_LEFT}},                        // functional keys keep their forms
    {"kitty", "\x1b[57399u", {}},                                        // a private-use key code
    // Windows Terminal
    {"windows", "\x1b[A\x1b[H\x1b[1;5C\x1bOP\x1b[15~", {UP, HOME, CTRL_RIGHT, F1, F5}},
    // printable text and Ctrl-letters
    {"text",
     "Az09 +=-_><.,",
     {K('A', 0x1E), K('z', 0x2C), K('0', 0x0B), K('9', 0x0A), K(' ', 0x39), K('+', 0x0D), K('=', 0x0D), K('-', 0x0C),
      K('_', 0x0C), K('>', 0x34), K('<', 0x33), K('.', 0x34), K(',', 0x33)}},
    {"text", "\x01\x1a\x0a", {K(0x01, 0x1E), K(0x1A, 0x2C), K(0x0A, 0x1C)}},
    {"text", "\x1bx\x1bQ", {EXT(0x2D), EXT(0x10)}},  // Alt-x, Alt-Q
    // UTF-8 to code page 437; what code page 437 lacks is dropped
    {"utf8", "\xc3\xa9", {K(0x82, 0x00)}},
    {"utf8",
     "a\xe2\x96\x91"
     "b",
     {K('a', 0x1E), K(0xB0, 0x00), K('b', 0x30)}},
    {"utf8", "\xe2\x82\xac", {}},  // the euro sign
    {"utf8",
     "\xf0\x9f\x98\x80"
     "x",
     {K('x', 0x2D)}},                      // an emoji
    {"utf8", "\xc0\xaf\xed\xa0\x80", {}},  // an overlong '/' and a surrogate
    {"utf8",
     "\xc3"
     "a",
     {K('a', 0x1E)}},              // a character broken off
    {"utf8", "\x1b\xc3\xa9", {}},  // Alt-é
    // Esc, and sequences that are not keys
    {"esc", "\x1b\x1b", {ESC, ESC}},
    {"esc", "\x1b[200~hi\x1b[201~", {K('h', 0x00), K('i', 0x00)}},  // a paste: characters, no keys
    {"esc", "\x1b[99~x", {K('x', 0x2D)}},                           // unknown: dropped whole
    {"esc", "\x1b[1;5Xz", {K('z', 0x2C)}},
    {"esc", "\x1b[", {}},           // cut off, then the timeout
    {"esc", "\x1bO", {EXT(0x18)}},  // Alt-O typed
    {"esc", "\x1b[12", {}},
    {"esc", "\x1b[1\x1b[A", {UP}},        // a broken sequence, then a good one
    {"esc", "\x1b[?1u\x1b[?62;22c", {}},  // replies to the start-up queries
    {"esc", "\x1b[?2026;2$y", {}},        // a mode report
    {"esc", "\x1b[>1;10;0c", {}},
    {"esc", "\x1b[" + std::string(200, '1') + "~q", {K('q', 0x10)}},  // too long
};

INSTANTIATE_TEST_SUITE_P(Keys, EveryTerminalFamily, testing::ValuesIn(CASES));

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
    KeyDecoder decoder;
    std::deque<PcKeystroke> out;
    decoder.feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decoder.waiting());
    decoder.timeout(out);
    EXPECT_FALSE(decoder.waiting());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], ESC);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsNeedsNoTimeout) {
    KeyDecoder decoder;
    std::deque<PcKeystroke> out;
    decoder.feed("\x1b[1;", out);
    EXPECT_TRUE(decoder.waiting());
    decoder.feed("5D", out);
    EXPECT_FALSE(decoder.waiting());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], CTRL_LEFT);
}

TEST(KeyDecoder, EveryControlByteIsAKeyOrNothingButNeverWaits) {
    for (int b = 0; b < 0x20; ++b) {
        if (b == 0x1B) continue;
        const Keys keys = decode(std::string(1, static_cast<char>(b)), 0, false);
        ASSERT_EQ(keys.size(), 1u) << b;
        EXPECT_EQ(keys[0].ascii, b == 0x08 ? 0x08 : b) << b;
    }
}

TEST(KeyDecoder, KittyFlagsBeforeDeviceAttributesMeansTheProtocolIsThere) {
    KeyDecoder decoder;
    std::deque<PcKeystroke> out;
    decoder.feed("\x1b[?0u\x1b[?62c", out);
    EXPECT_TRUE(decoder.replies().kitty_flags);
    EXPECT_TRUE(decoder.replies().device_attributes);
    EXPECT_TRUE(decoder.replies().kitty_before_attributes);
    EXPECT_TRUE(out.empty());

    KeyDecoder late;
    late.feed("\x1b[?62c\x1b[?1u", out);
    EXPECT_TRUE(late.replies().kitty_flags);
    EXPECT_FALSE(late.replies().kitty_before_attributes);
}

TEST(KeyDecoder, KeysAroundRepliesStayKeys) {
    EXPECT_EQ(decode("a\x1b[?62c"
                     "b"),
              (Keys{K('a', 0x1E), K('b', 0x30)}));
}

}  // namespace
