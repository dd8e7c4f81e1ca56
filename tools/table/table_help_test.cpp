// The help texts' wrapping.
#include "tools/table/table_help.h"

#include <gtest/gtest.h>

namespace {

TEST(TableHelpWrap, FillsLinesToTheWidthAtWordBoundaries) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* wrapped;
    };
    const Case cases[] = {
        {"", 10, ""},
        {"one", 10, "one"},
        {"one two three", 7, "one two\nthree"},
        {"one two three", 8, "one two\nthree"},
        {"one\ntwo  three ", 20, "one two three"},      // line breaks and runs of spaces as one space
        {"a verylongword b", 5, "a\nverylongword\nb"},  // a long word alone on its line
        {"exactly ten", 11, "exactly ten"},
    };
    for (const Case& c : cases) EXPECT_EQ(table_help_wrap(c.text, c.width), c.wrapped) << c.text;
}

}  // namespace
