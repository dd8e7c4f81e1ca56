// The import's encodings: UTF-8 as it is, Windows-1252 when named, and one problem for a file
// that is neither what it should be.
#include <gtest/gtest.h>

#include "tools/table/table_encoding.h"

namespace {

// One input and its outcome: an empty `problem` means the conversion must succeed and give `utf8`.
struct EncodingCase {
    const char* name;
    std::string raw;
    TableEncoding encoding;
    std::string utf8;     // when it reads
    std::string problem;  // otherwise: "where: what"
};

TEST(TableEncoding, ReadsUtf8OrNamedCp1252AndSaysOnceWhatElseIsWrong) {
    constexpr TableEncoding utf8 = TableEncoding::utf8, cp1252 = TableEncoding::cp1252;
    const std::string advice =
        ", as in a file a spreadsheet saved in Windows-1252 (cp1252): save it as CSV UTF-8, "
        "or import it with --encoding cp1252";
    // The mark and "Caf" are separate literals because C, a and f are hex digits and would join
    // the \xBF escape. The UTF-16 case gives its length, 6, since its zero bytes would otherwise
    // end the string early. Its problem starts with ": " because no line is named.
    const EncodingCase cases[] = {
        {"utf-8", "record\r\n1,Caf\xC3\xA9 \xE2\x98\xBA", utf8, "record\r\n1,Caf\xC3\xA9 \xE2\x98\xBA", ""},
        {"cp1252 unnamed", "record\r\n1,Caf\xE9\r\n2,\xE9t\xE9", utf8, "",
         "line 2: byte E9h is not UTF-8 (nor are 2 more)" + advice},
        {"cp1252 named", "Caf\xE9 \x80 \x9C\xFF", cp1252, "Caf\xC3\xA9 \xE2\x82\xAC \xC5\x93\xC3\xBF", ""},
        {"a byte cp1252 lacks", "a\rb\x81", cp1252, "", "line 2: byte 81h is no character of Windows-1252 (cp1252)"},
        {"a byte-order mark says utf-8",
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9",
         cp1252,
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9",
         ""},
        {"utf-16", std::string("\xFF\xFEr\0e\0", 6), utf8, "",
         ": the file is UTF-16, as a spreadsheet's \"Unicode Text\" saves it; save it as CSV UTF-8"},
    };
    for (const EncodingCase& c : cases) {
        std::string text;
        // New for each case, so that no text or problem is carried over from the one before.
        ImportProblem problem;
        const bool ok = table_input_to_utf8(c.raw, c.encoding, &text, &problem);
        EXPECT_EQ(ok, c.problem.empty()) << c.name;
        // The text is compared only after a success, since a failed Windows-1252 conversion can
        // leave part of it behind.
        if (ok)
            EXPECT_EQ(text, c.utf8) << c.name;
        else
            EXPECT_EQ(problem.where + ": " + problem.what, c.problem) << c.name;
    }
}

}  // namespace
