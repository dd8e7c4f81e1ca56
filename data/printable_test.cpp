// What reaches the terminal of a name from outside: printable ASCII only.
#include <gtest/gtest.h>

#include "data/printable.h"

namespace {

TEST(PrintableAscii, ReplacesEveryByteOutsidePrintableAscii) {
    EXPECT_EQ(printable_ascii("a\x1b[31m\x07\x9b\xc3\xa9z"), "a?[31m????z");
    EXPECT_EQ(printable_ascii("plain/VENEMY.DAT"), "plain/VENEMY.DAT");
    EXPECT_EQ(printable_ascii(std::string("a\0b\x7f", 4)), "a?b?");
}

}  // namespace
