// Bracketed paste through the key decoder: the text's first line as characters with scan code
// 0, nothing of it as a key, the paste ending only at its end marker.
#include "keys/paste_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/key_decoder.h"

namespace {

using Keys = std::vector<PcKeystroke>;

constexpr PcKeystroke PASTED(uint8_t byte) { return {byte, 0x00}; }
// Makes one keystroke of each byte, so it suits ASCII only; cases with UTF-8 list their code page
// 437 bytes one by one.
Keys pasted(const std::string& bytes) {
    Keys keys;
    for (char c : bytes) keys.push_back(PASTED(static_cast<uint8_t>(c)));
    return keys;
}

// Feeds `bytes` whole, or one byte a call with a timeout after every call inside the paste (a
// paste takes no notice of pauses).
Keys decode(const std::string& bytes, bool bytewise) {
    KeyDecoder decoder;
    std::deque<PcKeystroke> out;
    if (!bytewise) {
        decoder.feed(bytes, out);
        decoder.timeout(out);
    }
    for (size_t i = 0; bytewise && i < bytes.size(); ++i) {
        decoder.feed(std::string_view(bytes).substr(i, 1), out);
        // Only inside the paste: a timeout after the first byte of BEGIN, or of an arrow key's
        // sequence after END, would turn that byte into a lone Esc.
        if (decoder.pasting()) decoder.timeout(out);
    }
    return {out.begin(), out.end()};
}

// Must stay above CASES, which is built from these strings when the program starts, in order of
// definition.
const std::string BEGIN = "\x1b[200~", END = "\x1b[201~";

struct PasteCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    std::string bytes;
    Keys expected;
};

// In "a ESC [ A b" the filter matches ESC and [ as a possible end marker, then meets A where 2
// should come: the two matched bytes are dropped and A is text, hence aAb. In the broken UTF-8
// case z cuts off the character begun by C3h and is itself kept, while FFh starts no character and
// is dropped.
const PasteCase CASES[] = {
    {"Text", BEGIN + "Zed" + END, pasted("Zed")},
    {"UpToTheFirstLineEnd", BEGIN + "Zed\r7\x1bmore\n1" + END, pasted("Zed")},
    {"UpToTheFirstNewline", BEGIN + "Bog\nWight" + END, pasted("Bog")},
    {"ControlBytesDropped",
     BEGIN +
         "a\tb\x19"
         "c\x7f\x08" +
         END,
     pasted("abc")},
    {"EscapeSequenceInsideDropped", BEGIN + "a\x1b[Ab" + END, pasted("aAb")},
    {"CommandKeysAsCharacters", BEGIN + "1S+" + END, pasted("1S+")},
    {"Utf8ToCodePage437",
     BEGIN + "caf\xc3\xa9 \xc3\x9f" + END,
     {PASTED('c'), PASTED('a'), PASTED('f'), PASTED(0x82), PASTED(' '), PASTED(0xE1)}},
    {"GlyphsOfControlBytesDropped", BEGIN + "\xe2\x86\x93x\xe2\x98\xba" + END, pasted("x")},  // ↓ ☺
    {"BrokenUtf8Dropped", BEGIN + "a\xc3z\xff" + END, pasted("az")},
    {"KeysAgainAfterTheEnd", BEGIN + "ab" + END + "c\x1b[A", {PASTED('a'), PASTED('b'), {'c', 0x2E}, {0x00, 0x48}}},
    {"AnEndOutsideAPasteIsNothing", END + "q", {{'q', 0x10}}},
    {"EmptyPaste", BEGIN + END, {}},
};

class BracketedPaste : public testing::TestWithParam<PasteCase> {};

TEST_P(BracketedPaste, GivesTheFirstLineAsCharactersWithoutKeys) {
    const PasteCase& c = GetParam();
    // Both ways of feeding must agree, since a read may end anywhere, even within a marker or a
    // UTF-8 character.
    EXPECT_EQ(decode(c.bytes, false), c.expected);
    EXPECT_EQ(decode(c.bytes, true), c.expected) << "one byte a read, pauses inside the paste";
}

INSTANTIATE_TEST_SUITE_P(Cases, BracketedPaste, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

TEST(BracketedPaste, LastsUntilItsEndWhateverThePauses) {
    KeyDecoder decoder;
    std::deque<PcKeystroke> keys;
    decoder.feed(BEGIN + "ab", keys);
    decoder.timeout(keys);
    EXPECT_TRUE(decoder.pasting());
    EXPECT_FALSE(decoder.waiting()) << "no Esc timeout is due inside a paste";
    // The end marker comes in two reads with a timeout between them. The ESC must stay matched
    // over the pause; otherwise the paste would go on and [201~ would be typed as text.
    decoder.feed("\x1b", keys);
    decoder.timeout(keys);
    decoder.feed("[201~", keys);
    EXPECT_FALSE(decoder.pasting());
    EXPECT_EQ(Keys(keys.begin(), keys.end()), pasted("ab"));
}

TEST(BracketedPaste, TypesNoMoreThanTheLimit) {
    // The 50 characters over the limit must be dropped, so the count comes out at exactly the
    // limit.
    const std::string line(PASTE_CHARACTER_LIMIT + 50, 'x');
    EXPECT_EQ(decode(BEGIN + line + END, false).size(), static_cast<size_t>(PASTE_CHARACTER_LIMIT));
}

}  // namespace
