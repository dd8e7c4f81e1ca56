// The page's mods and balance report: vesk-table's mods and report on the open table, in its
// words.
#include "web/page_mod_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tools/sample_table.h"

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// A record starts with its name: byte 0 holds the length and the characters follow from byte 1,
// with no terminator, so the length byte alone says where the text ends.
std::string name_of(const EnemyRecord& record) {
    return std::string(reinterpret_cast<const char*>(&record.bytes[1]), record.bytes[0]);
}

// Compares the whole memory of both tables, not field by field, so a difference in a byte that no
// field covers, such as leftovers behind a shortened name, also counts.
bool same(const EnemyTable& a, const EnemyTable& b) { return std::memcmp(a.data(), b.data(), sizeof(EnemyTable)) == 0; }

// Wraps `changes`, which is the inside of a JSON array: objects parted by commas, without the
// square brackets. It goes in unchecked, so a test can also put in a change that must be refused.
std::string mod_of(const std::string& changes) {
    return R"({"format": "vesk-mod", "version": 1, "changes": [)" + changes + "]}";
}

// Holds two tables that differ in exactly two fields: `opened_` is the sample as it was opened,
// and `now_` is a copy with the gold of record 1 and the name of record 13 changed. Messages count
// records from 1 while the table is indexed from 0, so index 12 is record 13.
class PageModTest : public ::testing::Test {
protected:
    // The sample is filled in before it is copied; the two edits below are then the only
    // differences, which the expected counts of 2 changes rely on.
    void SetUp() override {
        sample_fill_table(opened_.get());
        *now_ = *opened_;
        enemy_file_store_number(&(*now_)[0], EnemyNumberField::gold, 1000);
        enemy_file_store_text(&(*now_)[12], EnemyTextField::name, "Reed Lurker");
    }
    // Reads the table as opened, not the edited one, so it gives the value a mod must carry as its
    // "from".
    int32_t gold() const { return enemy_number((*opened_)[0], EnemyNumberField::gold); }

    std::unique_ptr<EnemyTable> opened_ = std::make_unique<EnemyTable>();
    std::unique_ptr<EnemyTable> now_ = std::make_unique<EnemyTable>();
};

// What the page saves, applied where it was made, gives the edited table byte for byte; applied
// again, every change is there already.
TEST_F(PageModTest, SavedModAppliedToTheTableAsOpenedGivesTheTableAsItIs) {
    const PageModSave save = page_mod_save(*opened_, *now_, "VENEMY.DAT");
    EXPECT_EQ(save.name, "VENEMY-mod.json");
    EXPECT_EQ(joined(save.lines), "VENEMY-mod.json: a mod of 2 changes to 2 monsters in 2 levels (name, gold)\n");
    // The fragment fixes the order of the keys and the spacing as well as the values: "from" is
    // the gold as opened, "to" the edited 1000, and the record is numbered from 1.
    EXPECT_NE(
        save.json.find(R"({"field": "gold", "from": )" + std::to_string(gold()) + R"(, "record": 1, "to": 1000})"),
        std::string::npos)
        << save.json;

    const PageImport applied = page_mod_apply(*opened_, save.name, save.json, "VENEMY.DAT");
    // Stops the test here when there is no table, since the next check dereferences it.
    ASSERT_TRUE(applied.table) << joined(applied.lines);
    EXPECT_TRUE(same(*applied.table, *now_));
    EXPECT_EQ(joined(applied.lines),
              "changed 2 fields in 2 records of VENEMY.DAT (applied VENEMY-mod.json); on the "
              "editor's screen now, saved when you leave with YES\n");

    // The edited table already holds each "to" value, so there is nothing to take and the table is
    // null, yet this is no conflict. The lines name the file as it is passed in, here mine.json,
    // not the name the mod was saved under.
    const PageImport again = page_mod_apply(*now_, "mine.json", save.json, "VENEMY.DAT");
    EXPECT_FALSE(again.table);
    EXPECT_EQ(again.lines.back(), "mine.json: every change is already applied; nothing written");
    EXPECT_EQ(again.lines.front(), "record 1 (level 1, monster 1) gold: already 1000 (mine.json)");
}

TEST_F(PageModTest, SavesNoModOfNoChangeNorOfATextNoModMayWrite) {
    // The same table on both sides has no differences; an empty `json` is how the result says
    // there is no file to offer.
    const PageModSave none = page_mod_save(*opened_, *opened_, "MY.DAT");
    EXPECT_TRUE(none.json.empty());
    EXPECT_EQ(joined(none.lines), "MY.DAT: no field changed since it was opened; there is no mod to save\n");

    // A text past the editor's limit (another tool's), changed: no mod may write it.
    auto long_name = std::make_unique<EnemyTable>(*opened_);
    // Index 3 is record 4 in the message. The length byte and the characters are written straight
    // into the record, giving a name of 60 where 51 is the limit.
    EnemyRecord& record = (*long_name)[3];
    record.bytes[0] = 60;
    std::memset(&record.bytes[1], 'x', 60);
    const PageModSave refused = page_mod_save(*opened_, *long_name, "MY.DAT");
    EXPECT_TRUE(refused.json.empty());
    // The count must hold before the two lines are indexed below.
    ASSERT_EQ(refused.lines.size(), 2u) << joined(refused.lines);
    EXPECT_EQ(refused.lines[0],
              "record 4 (level 1, monster 4) name: 60 characters; name takes at most 51, and a mod "
              "writes no longer text");
    EXPECT_EQ(refused.lines[1], "MY.DAT holds texts that no mod may write; no mod was written");
}

// Every conflict in vesk-table apply's words, and nothing taken; the hint at --force left out,
// as the page has none.
TEST_F(PageModTest, ListsEveryConflictAndTakesNothing) {
    // Both "from" values are meant to miss. The first is one more than the gold held, whatever the
    // sample gives; the second relies on the strength of record 2 not being 1 in the sample.
    const std::string mod =
        mod_of(R"({"record": 1, "field": "gold", "from": )" + std::to_string(gold() + 1) + R"(, "to": 7},
                  {"record": 2, "field": "strength", "from": 1, "to": 2})");
    const PageImport got = page_mod_apply(*opened_, "rich.json", mod, "VENEMY.DAT");
    EXPECT_FALSE(got.table);
    // Read from the table, so the expected line follows the sample's data instead of repeating it
    // as a fixed number.
    const std::string strength = std::to_string(enemy_number((*opened_)[1], EnemyNumberField::strength));
    const std::string first = "conflict: record 1 (level 1, monster 1) \"" + name_of((*opened_)[0]) +
                              "\" gold: the table holds " + std::to_string(gold()) + "; rich.json changes " +
                              std::to_string(gold() + 1) + " -> 7\n";
    const std::string second = "conflict: record 2 (level 1, monster 2) \"" + name_of((*opened_)[1]) +
                               "\" strength: the table holds " + strength + "; rich.json changes 1 -> 2\n";
    // The full text is compared, so the conflicts must come in the order of the changes, with no
    // line besides them and the closing count.
    EXPECT_EQ(joined(got.lines), first + second + "2 conflicts; nothing was changed\n");
}

// One refused file: `first` is matched only as a prefix, which leaves the wording after it open,
// while `last` must match in full. `what` labels the case in a failure.
struct RefusalCase {
    const char* what;
    std::string text;
    std::string first;  // the first line, from its start
    std::string last;   // the last line, whole
};

TEST_F(PageModTest, RefusesAFileThatIsNoModInVeskTablesWords) {
    // One "{}" to start with and 999,999 more from the loop make 10^6 empty changes. The single
    // problem expected shows that the array's limit of 1000 ends the matter, rather than a line
    // for each faulty change.
    std::string many = "{}";
    for (int i = 1; i < 1000000; ++i) many += ",{}";
    const RefusalCase cases[] = {
        {"not JSON", "{\"format\": ", "m.json: not JSON: ", "1 problem; nothing was changed"},
        {"an export's array", "[]", "m.json: the file holds a JSON array; a vesk-mod object is wanted (an export's",
         "1 problem; nothing was changed"},
        {"another format", R"({"format": "vesk-pack", "version": 1, "changes": []})", "m.json",
         "1 problem; nothing was changed"},
        {"another version", R"({"format": "vesk-mod", "version": 2, "changes": []})", "m.json",
         "1 problem; nothing was changed"},
        {"no such record", mod_of(R"({"record": 132, "field": "gold", "from": 1, "to": 2})"), "m.json, change 1",
         "1 problem; nothing was changed"},
        {"10^6 changes", mod_of(many), "m.json: more than 1000 values in an array", "1 problem; nothing was changed"},
    };
    for (const RefusalCase& c : cases) {
        const PageImport got = page_mod_apply(*opened_, "m.json", c.text, "VENEMY.DAT");
        EXPECT_FALSE(got.table) << c.what;
        // At least two lines are needed so that the first and the last checked below are different
        // ones.
        ASSERT_GE(got.lines.size(), 2u) << c.what << ": " << joined(got.lines);
        // `rfind` with position 0 can match only at the start, so a result of 0 means the line
        // begins with `first`.
        EXPECT_EQ(got.lines.front().rfind(c.first, 0), 0u) << c.what << ": " << joined(got.lines);
        EXPECT_EQ(got.lines.back(), c.last) << c.what;
    }
    // 16 MiB is 16 << 20 = 16,777,216 bytes, and the text is one byte longer. It is all spaces and
    // so no JSON either, but only the size is reported.
    const std::vector<std::string> big = {"big.json is over 16 MiB, far more than a mod",
                                          "1 problem; nothing was changed"};
    EXPECT_EQ(page_mod_apply(*opened_, "big.json", std::string((16u << 20) + 1, ' '), "VENEMY.DAT").lines, big);
    // The name carries an escape character and the text is not JSON; no line of the refusal may
    // pass that character on raw.
    const PageImport hostile = page_mod_apply(*opened_, "a\x1b[2J.json", "nope", "VENEMY.DAT");
    for (const std::string& line : hostile.lines) EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
}

TEST(PageModSize, AFileOverTheCapIsRefusedByItsSizeAlone) {
    // A double holds 16,777,216 and the next whole number exactly, so the two calls below fall on
    // either side of the limit: a file of just the cap is accepted.
    const double cap = 16u << 20;
    EXPECT_TRUE(page_mod_too_large("fine.json", cap).empty());
    EXPECT_EQ(
        page_mod_too_large("big.json", cap + 1),
        (std::vector<std::string>{"big.json is over 16 MiB, far more than a mod", "1 problem; nothing was changed"}));
    // 3e9 is beyond a signed 32-bit integer, which the size as a double can still carry. The
    // escape character comes out as the four visible characters \x1b.
    EXPECT_EQ(page_mod_too_large("huge\x1b[2J.json", 3e9).front(),
              "huge\\x1b[2J.json is over 16 MiB, far more than a mod");
}

TEST_F(PageModTest, BalanceIsTheReportAgainstTheTableAsOpened) {
    // The angle brackets in the name must reach the report as entities, in the heading and in the
    // line of comparison alike; otherwise a file name could add markup to the page.
    const std::string page = page_balance(*opened_, *now_, "MY<b>.DAT");
    EXPECT_NE(page.find("<h1>Balance of MY&lt;b&gt;.DAT</h1>"), std::string::npos);
    EXPECT_NE(page.find("Against MY&lt;b&gt;.DAT as opened: 2 fields changed in 2 records."), std::string::npos);
    EXPECT_NE(page.find("content=\"default-src 'none'; style-src 'unsafe-inline'\""), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // With the same table on both sides the report still has its heading, but the comparison is
    // left out.
    const std::string unchanged = page_balance(*opened_, *opened_, "MY.DAT");
    EXPECT_NE(unchanged.find("<h1>Balance of MY.DAT</h1>"), std::string::npos);
    EXPECT_EQ(unchanged.find("Against"), std::string::npos) << "nothing to set it against";
}

}  // namespace
