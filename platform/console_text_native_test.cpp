// Console text: where a write may end without cutting a character, and the stream buffer that
// hands text on a line at a time. (What a Windows console shows is tested under Wine, in
// tests/e2e/windows_console_text_e2e_test.cpp.)
#include "platform/console_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

TEST(ConsoleText, AWriteEndsBeforeACharacterStillToBeCompleted) {
    const struct {
        const char* text;
        size_t whole;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"K\xC3", 1},          // the first byte of ä
        {"K\xC3\xA4", 3},      // ä whole
        {"\xE2\x98", 0},       // two bytes of ☺
        {"\xE2\x98\xBA", 3},   // ☺ whole
        {"a\xF0\x9F\x98", 1},  // three bytes of a four-byte character
        {"a\xF0\x9F\x98\x80", 5},
        {"\xC3\xA4\xC3", 2},
        {"\x80", 1},           // a stray continuation byte begins nothing: it goes
        {"a\xFF", 2},          // so does a byte that is no UTF-8
        {"a\xC3\xA4\x80", 4},  // a continuation too many
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8_whole_characters_length(c.text), c.whole) << testing::PrintToString(std::string(c.text));
}

// Written to a file (the buffer's own writes are those of platform_write_text): what reached it.
class TextBufferTo : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(file_, nullptr); }
    void TearDown() override {
        if (file_) std::fclose(file_);
    }
    std::string written() {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
        std::fseek(file_, 0, SEEK_END);
        return text;
    }
    FILE* file_ = std::tmpfile();
};

TEST_F(TextBufferTo, HandsOnWholeLinesAndAtAFlushWholeCharacters) {
    ConsoleTextBuffer buffer(file_);
    std::ostream out(&buffer);
    out << "K" << '\xC3';
    EXPECT_EQ(written(), "") << "no line yet";
    out << "\xA4semaus \xE2\x98\xBA\nnext " << '\xE2';
    EXPECT_EQ(written(), "K\xC3\xA4semaus \xE2\x98\xBA\n");
    out.flush();
    EXPECT_EQ(written(), "K\xC3\xA4semaus \xE2\x98\xBA\nnext ") << "the piece of a character waits";
    out << "\x98\xBA";
    out.flush();
    EXPECT_EQ(written(), "K\xC3\xA4semaus \xE2\x98\xBA\nnext \xE2\x98\xBA");
    EXPECT_TRUE(out.good());
}

TEST_F(TextBufferTo, GivesTheRestWhenItEnds) {
    {
        ConsoleTextBuffer buffer(file_);
        std::ostream out(&buffer);
        out << "no line end";
    }
    EXPECT_EQ(written(), "no line end");
}

// Anything but a console takes the bytes as they are: a stream for a file is the one given.
TEST_F(TextBufferTo, AStreamForAFileIsTheStandardOne) {
    std::ostream standard(nullptr);
    ConsoleTextStream text(file_, standard);
    EXPECT_EQ(&text.stream(), &standard);
}

}  // namespace
