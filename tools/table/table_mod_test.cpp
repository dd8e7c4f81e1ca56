// The mod format: its file as written, read back, and every hostile file refused with its
// problems; and the round trips over random tables and random edits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/sample_table.h"
#include "tools/table/table_mod.h"
#include "tools/table/table_mod_apply.h"
#include "tools/table/table_mod_test_util.h"

namespace {

// These are the values of ModChange::field, so they must follow the order of the table, which the
// "no such field" case below spells out. Position 4, experience, has no name here.
constexpr int NAME = 0, STRENGTH = 1, GOLD = 2, WEAPON = 3, HIT_POINTS = 5, SAYING = 6;  // in TABLE_FIELDS

// The place is 0, while a change that was read has its place from 1. Comparing the two lists below
// therefore relies on an equality of changes that leaves the place out.
ModChange number_change(int record, int field, int32_t from, int32_t to) {
    return {record, field, {from, ""}, {to, ""}, 0};
}
// The number half of each value stays 0, as the reader leaves it for a text field.
ModChange text_change(int record, int field, std::string from, std::string to) {
    return {record, field, {0, std::move(from)}, {0, std::move(to)}, 0};
}

// Joins each problem as "where: what", or only the second part when the problem concerns the whole
// file, so that a case can list its messages as plain strings.
std::vector<std::string> problem_lines(const ModRead& read) {
    std::vector<std::string> lines;
    for (const ImportProblem& p : read.problems) lines.push_back((p.where.empty() ? "" : p.where + ": ") + p.what);
    return lines;
}

// One case serves both directions: info and changes must be written as json, and json must be read
// back as the same info and changes.
struct WriteCase {
    const char* name;
    ModInfo info;
    std::vector<ModChange> changes;
    const char* json;
};

TEST(TableModFormat, WritesSortedKeysOneChangeALineTextsAsTheExportWritesThem) {
    // The first case shows that empty info texts are left out of the file. In the second, the name
    // is built with an explicit length of 12 because it holds a NUL, which a plain literal would
    // end at; in the file it appears as ␀. The lowest 32-bit number is written as -2147483647 - 1
    // because 2147483648 does not fit an int.
    const WriteCase cases[] = {
        {"no change", {}, {}, "{\n  \"changes\": [],\n  \"format\": \"vesk-mod\",\n  \"version\": 1\n}\n"},
        {"numbers and texts",
         {"Rich mice", "Ann", "More gold.\nAnd \"quotes\"."},
         {number_change(0, GOLD, 4, 1000), number_change(0, HIT_POINTS, -2147483647 - 1, 2147483647),
          text_change(11, NAME, "Reed Lurker", std::string("\x01 \\ \" \0 @0F@", 12))},
         "{\n"
         "  \"author\": \"Ann\",\n"
         "  \"changes\": [\n"
         "    {\"field\": \"gold\", \"from\": 4, \"record\": 1, \"to\": 1000},\n"
         "    {\"field\": \"hit_points\", \"from\": -2147483648, \"record\": 1, \"to\": 2147483647},\n"
         "    {\"field\": \"name\", \"from\": \"Reed Lurker\", \"record\": 12, \"to\": \"☺ \\\\ \\\" ␀ @0F@\"}\n"
         "  ],\n"
         "  \"description\": \"More gold.\\nAnd \\\"quotes\\\".\",\n"
         "  \"format\": \"vesk-mod\",\n"
         "  \"title\": \"Rich mice\",\n"
         "  \"version\": 1\n"
         "}\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mod mod{"m.json", c.info, c.changes};
        EXPECT_EQ(table_mod_json(mod), c.json);
        const ModRead read = table_mod_read("m.json", c.json);
        // The text after << is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(read.problems.empty()) << problem_lines(read).front();
        EXPECT_EQ(read.mod.info, c.info);
        EXPECT_EQ(read.mod.changes, c.changes);
    }
}

// Keys in another order, CR LF line ends, a missing title and a byte order mark at the start must
// all be accepted, since a person's editor may produce them.
TEST(TableModFormat, ReadsAModWrittenByHandInAnyOrderAndSpacing) {
    const ModRead read = table_mod_read("m.json",
                                        "\xEF\xBB\xBF{\"version\":1,\"changes\":[{\"to\":\"Reed Lurker II\",\r\n"
                                        "\"record\":12,\"from\":\"Reed Lurker\",\"field\":\"name\"},"
                                        "{\"record\":3,\"field\":\"gold\",\"to\":5,\"from\":-5}],"
                                        "\"format\":\"vesk-mod\"}");
    // An ASSERT, because changes[1] below would be out of range if the file had been refused.
    ASSERT_TRUE(read.problems.empty()) << problem_lines(read).front();
    EXPECT_EQ(read.mod.changes, (std::vector<ModChange>{text_change(11, NAME, "Reed Lurker", "Reed Lurker II"),
                                                        number_change(2, GOLD, -5, 5)}));
    // The list comparison above does not cover the place, so it is checked by itself: the second
    // entry of the array has place 2.
    EXPECT_EQ(read.mod.changes[1].place, 2);
}

// The problems are the complete list in the order found, each as problem_lines joins it; an extra,
// missing or reordered message fails the case.
struct RefusalCase {
    const char* name;
    std::string text;
    std::vector<std::string> problems;
};

// The text in `more` goes before the changes key and must bring its own trailing comma, as in
// "\"title\": 5, ".
std::string mod_of(const std::string& changes, const std::string& more = "") {
    return "{\"format\": \"vesk-mod\", \"version\": 1, " + more + "\"changes\": [" + changes + "]}";
}

// Builds the large inputs; the million changes below are 999999 times "{}," and a last "{}"
// without a comma.
std::string repeat(const std::string& s, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += s;
    return out;
}

TEST(TableModFormat, RefusesWhatIsNoModOfThisVersion) {
    // The cases follow the stages of table_mod_read. A failed parse, a wrong top-level type,
    // format or version gives one message and hides the rest: version 2 with the key "whatever"
    // reports only the version. Past that stage problems add up, unknown keys first, then title
    // and author. In "too deep", the object, the changes array, the change and the first inner
    // array are levels 1 to 4, so the second inner array is level 5. The 917 is 131 records times
    // 7 fields.
    const RefusalCase cases[] = {
        {"not JSON",
         "gold = 5",
         {"not JSON: parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: "
          "'g'"}},
        {"empty",
         "",
         {"not JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
          "expected '[', '{', or a literal"}},
        {"an export",
         "[{\"record\": 1}]",
         {"the file holds a JSON array; a vesk-mod object is wanted (an export's array is read by import)"}},
        {"no format", "{\"version\": 1, \"changes\": []}", {"no \"format\": \"vesk-mod\"; this is no mod"}},
        {"another format",
         "{\"format\": \"vesk-save\", \"version\": 1}",
         {"\"format\" is \"vesk-save\", not \"vesk-mod\"; this is no mod"}},
        {"no version", "{\"format\": \"vesk-mod\", \"changes\": []}", {"the key \"version\" is missing"}},
        {"a later version",
         "{\"format\": \"vesk-mod\", \"version\": 2, \"whatever\": 1}",
         {"version 2; this vesk-table reads mods of version 1"}},
        {"a version as text",
         "{\"format\": \"vesk-mod\", \"version\": \"1\"}",
         {"version \"1\"; this vesk-table reads mods of version 1"}},
        {"no changes", "{\"format\": \"vesk-mod\", \"version\": 1}", {"the key \"changes\" is missing"}},
        {"changes not an array",
         "{\"format\": \"vesk-mod\", \"version\": 1, \"changes\": {}}",
         {"key changes: an array is wanted, not object"}},
        {"unknown keys and wrong words",
         mod_of("", "\"tags\": [], \"title\": 5, \"author\": \"" + std::string(201, 'a') + "\", "),
         {"unknown key \"tags\"; a mod has format, version, title, author, description and changes",
          "key title: must be a string, not 5", "key author: 201 characters; at most 200 are taken"}},
        {"a key twice",
         "{\"format\": \"vesk-mod\", \"version\": 1, \"changes\": [], \"changes\": []}",
         {"key \"changes\" is given twice in one object"}},
        {"too deep",
         "{\"format\": \"vesk-mod\", \"version\": 1, \"changes\": [{\"to\": [[1]]}]}",
         {"not JSON: too deeply nested at line 1, column 58: '[' opens level 5 of at most 4 (a mod has 3)"}},
        {"a million changes",
         mod_of(repeat("{},", 999999) + "{}"),
         {"more than 1000 values in an array; a mod of every field of every record has 917 changes"}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ModRead read = table_mod_read("m.json", c.text);
        EXPECT_EQ(problem_lines(read), c.problems);
        // Checked besides the messages, because a refused mod must not hand over the changes that
        // were good.
        EXPECT_TRUE(read.mod.changes.empty());
    }
}

// Unlike the whole-file refusals, these files have a valid format and version, so each message
// comes from read_changes or its ChangeReader and must name the change by its position.
TEST(TableModFormat, RefusesEveryChangeThatCannotBeAppliedAndNamesIt) {
    // One character more than the 51 that a name takes when written.
    const std::string long_name(52, 'n');
    // Bounds are tried just outside each end: records 0 and 132 around 1 to 131, numbers
    // -2147483649 and 2147483648, and names of 61 characters in "from" and 52 in "to". Once record
    // and field are both good, the messages carry "(record 1 gold)"; before that they carry only
    // the change and key. In the doubled field the second change is the one reported, though each
    // would pass alone. The text of 5000 nines shows that a message quotes only the first 100
    // characters and gives the full length.
    const RefusalCase cases[] = {
        {"not an object", mod_of("7"), {"change 1: an object is wanted, not number"}},
        {"keys missing",
         mod_of("{}"),
         {"change 1, key record: the key is missing", "change 1, key field: the key is missing",
          "change 1, key from: the key is missing", "change 1, key to: the key is missing"}},
        {"an unknown key",
         mod_of("{\"record\": 1, \"field\": \"gold\", \"from\": 1, \"to\": 2, \"why\": \"x\"}"),
         {"change 1: unknown key \"why\"; a change has record, field, from and to"}},
        {"no such records",
         mod_of("{\"record\": 0, \"field\": \"gold\", \"from\": 1, \"to\": 2}, "
                "{\"record\": 132, \"field\": \"gold\", \"from\": 1, \"to\": 2}, "
                "{\"record\": -1, \"field\": \"gold\", \"from\": 1, \"to\": 2}, "
                "{\"record\": 1.5, \"field\": \"gold\", \"from\": 1, \"to\": 2}"),
         {"change 1, key record: record 0 does not exist; the records are 1 to 131",
          "change 2, key record: record 132 does not exist; the records are 1 to 131",
          "change 3, key record: record -1 does not exist; the records are 1 to 131",
          "change 4, key record: must be a whole number, not 1.5"}},
        {"no such field",
         mod_of("{\"record\": 1, \"field\": \"mana\", \"from\": 1, \"to\": 2}"),
         {"change 1, key field: unknown field \"mana\"; the fields are name, strength, gold, weapon, experience, "
          "hit_points, death_saying"}},
        {"numbers of the wrong kind",
         mod_of("{\"record\": 1, \"field\": \"gold\", \"from\": \"4\", \"to\": 4.5}"),
         {"change 1 (record 1 gold), key from: gold must be a whole number, not \"4\"",
          "change 1 (record 1 gold), key to: gold must be a whole number, not 4.5"}},
        {"numbers out of range",
         mod_of("{\"record\": 1, \"field\": \"gold\", \"from\": -2147483649, \"to\": 2147483648}"),
         {"change 1 (record 1 gold), key from: -2147483649 is out of the signed 32-bit range; a whole number from "
          "-2147483648 to 2147483647 is wanted",
          "change 1 (record 1 gold), key to: 2147483648 is out of the signed 32-bit range; a whole number from "
          "-2147483648 to 2147483647 is wanted"}},
        {"a text as a number",
         mod_of("{\"record\": 1, \"field\": \"name\", \"from\": 1, \"to\": null}"),
         {"change 1 (record 1 name), key from: name is a text: a string is wanted, not 1",
          "change 1 (record 1 name), key to: name is a text: a string is wanted, not null"}},
        {"texts outside code page 437",
         mod_of("{\"record\": 1, \"field\": \"name\", \"from\": \"a\\u001b[2J\", \"to\": \"€\"}"),
         {"change 1 (record 1 name), key from: character 2, U+001B, is not in code page 437",
          "change 1 (record 1 name), key to: character 1, U+20AC (€), is not in code page 437"}},
        {"texts too long",
         mod_of("{\"record\": 1, \"field\": \"name\", \"from\": \"" + std::string(61, 'a') + "\", \"to\": \"" +
                long_name + "\"}"),
         {"change 1 (record 1 name), key from: 61 characters; name holds at most 60",
          "change 1 (record 1 name), key to: 52 characters; name takes at most 51"}},
        {"a field changed twice",
         mod_of("{\"record\": 2, \"field\": \"gold\", \"from\": 1, \"to\": 2}, "
                "{\"record\": 2, \"field\": \"gold\", \"from\": 1, \"to\": 3}"),
         {"change 2 (record 2 gold): the field is changed twice; also by change 1"}},
        {"a long value quoted by its start",
         mod_of("{\"record\": 1, \"field\": \"gold\", \"from\": 1, \"to\": \"" + std::string(5000, '9') + "\"}"),
         {"change 1 (record 1 gold), key to: gold must be a whole number, not \"" + std::string(100, '9') +
          "\"... (5000 characters)"}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ModRead read = table_mod_read("m.json", c.text);
        EXPECT_EQ(problem_lines(read), c.problems);
        // In "a field changed twice" the first change was already in the list when the second was
        // refused, so this also checks that the list is emptied.
        EXPECT_TRUE(read.mod.changes.empty());
    }
}

// Only the start of the text counts: {} is taken for a mod although reading it would fail, and
// [{}] is not. Text with nothing but white space, or none at all, is no mod either.
TEST(TableModFormat, TellsAModFromATable) {
    EXPECT_TRUE(table_mod_looks_like("{}"));
    EXPECT_TRUE(table_mod_looks_like("\xEF\xBB\xBF \r\n\t{"));
    EXPECT_FALSE(table_mod_looks_like(""));
    EXPECT_FALSE(table_mod_looks_like("[{}]"));
    // The literal is split because C and e are hexadecimal digits: written in one piece, the
    // escape would run on into the name. A form feed is not among the white space skipped, so it
    // is the first character found.
    EXPECT_FALSE(
        table_mod_looks_like("\x0C"
                             "Cellar Mouse"));
}

// ---- round trips over random tables and random edits -----------------------------------------

using mod_test::random_edits;
using mod_test::random_table;
using mod_test::same_bytes;

// Each test runs seeds 1 to 40 and names the seed in its trace, so a failing case can be run again
// by itself.
constexpr unsigned SEEDS = 40;

// The mod of `a` to `b`, as written and read back.
Mod mod_between(const EnemyTable& a, const EnemyTable& b, const char* name) {
    std::vector<ModNote> notes;
    // No note may appear: a note would mean that the two tables differ in something the mod does
    // not carry, and the byte comparisons of the callers could not hold.
    const Mod made = table_mod_between(a, b, {"t", "", ""}, &notes);
    EXPECT_TRUE(notes.empty()) << notes.front().line;
    const ModRead read = table_mod_read(name, table_mod_json(made));
    EXPECT_TRUE(read.problems.empty()) << problem_lines(read).front();
    EXPECT_EQ(read.mod.changes, made.changes);
    // The mod returned is the one read back, not the one made, so the round trips below also go
    // through the JSON text.
    return read.mod;
}

// Applies the mods in one call and expects neither problem nor conflict. The expectations do not
// stop the test, so a table comes back even after a failure and the caller's comparison still
// runs.
std::unique_ptr<EnemyTable> applied(const EnemyTable& table, const std::vector<Mod>& mods, bool reverse = false) {
    const auto out = std::make_unique<ModApplied>(table_mod_apply(table, mods, {reverse, false}));
    EXPECT_TRUE(out->problems.empty());
    EXPECT_EQ(out->conflicts, 0);
    return std::make_unique<EnemyTable>(out->table);
}

TEST(TableModRoundTrip, TheModOfTwoTablesMakesTheFirstIntoTheSecondAndBackByteForByte) {
    for (unsigned seed = 1; seed <= SEEDS; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const auto a = random_table(rng);
        auto b = std::make_unique<EnemyTable>(*a);
        // The count is 0 to 59, so a seed may also give an equal pair of tables and a mod without
        // changes.
        random_edits(rng, b.get(), static_cast<int>(rng() % 60));
        const Mod mod = mod_between(*a, *b, "m.json");
        // Forwards from the first table and backwards from the second: the same mod must serve
        // both, since each change holds the old value as well as the new.
        EXPECT_TRUE(same_bytes(*applied(*a, {mod}), *b));
        EXPECT_TRUE(same_bytes(*applied(*b, {mod}, true), *a));
        // Applied again, it finds every change made and writes nothing.
        const auto again = std::make_unique<ModApplied>(table_mod_apply(*b, {mod}));
        // Here the second table already holds each "to" value, so the number found already made
        // must equal the number of changes.
        EXPECT_EQ(again->already, static_cast<int>(mod.changes.size()));
        EXPECT_EQ(again->fields_changed, 0);
    }
}

// A table edited before (texts shortened, what they held after them left behind, as the editor
// leaves it) still becomes the edited table byte for byte.
TEST(TableModRoundTrip, ATableWithBytesLeftAfterItsTextsBecomesTheEditedOneByteForByte) {
    for (unsigned seed = 1; seed <= SEEDS; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto a = random_table(rng);
        // The edits go into the starting table before it is copied, so both tables share the same
        // leftover bytes and differ only by the second round of edits.
        random_edits(rng, a.get(), 200);
        auto b = std::make_unique<EnemyTable>(*a);
        random_edits(rng, b.get(), static_cast<int>(rng() % 60));
        EXPECT_TRUE(same_bytes(*applied(*a, {mod_between(*a, *b, "m.json")}), *b));
    }
}

TEST(TableModRoundTrip, TwoModsOfDisjointFieldsGiveTheSameBytesInEitherOrder) {
    for (unsigned seed = 1; seed <= SEEDS; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const auto a = random_table(rng);
        // Both start from the same table, so the "from" values of both mods are those of the first
        // table.
        auto b1 = std::make_unique<EnemyTable>(*a), b2 = std::make_unique<EnemyTable>(*a);
        // The fields edited here are passed to the second call, which must keep off them. If both
        // mods changed one field, the one applied later would look for a "from" value that the
        // other had already replaced.
        const std::set<mod_test::Field> first = random_edits(rng, b1.get(), static_cast<int>(rng() % 40));
        random_edits(rng, b2.get(), static_cast<int>(rng() % 40), first);
        const Mod m1 = mod_between(*a, *b1, "one.json"), m2 = mod_between(*a, *b2, "two.json");
        // Four ways to the same bytes: one mod after the other in both orders, then both in a
        // single apply in both orders. The last check takes both back at once and must reach the
        // starting table.
        const auto one_then_two = applied(*applied(*a, {m1}), {m2});
        const auto two_then_one = applied(*applied(*a, {m2}), {m1});
        EXPECT_TRUE(same_bytes(*one_then_two, *two_then_one));
        EXPECT_TRUE(same_bytes(*applied(*a, {m1, m2}), *one_then_two));
        EXPECT_TRUE(same_bytes(*applied(*a, {m2, m1}), *one_then_two));
        EXPECT_TRUE(same_bytes(*applied(*one_then_two, {m1, m2}, true), *a));
    }
}

// What diff --mod cannot make byte for byte is said: the bytes after a text, set by another
// tool or left by a text written twice; what it would have to write past the editor's limit
// refuses the mod.
TEST(TableModBetween, NotesTheBytesAfterATextItDoesNotCarryAndRefusesAnOverLongText) {
    auto a = std::make_unique<EnemyTable>();
    // The expected lines below rest on this sample table, where the name of record 3 is "Lint
    // Goblin".
    sample_fill_table(a.get());
    auto b = std::make_unique<EnemyTable>(*a);
    (*b)[0].bytes[40] = 'x';  // past the name's NUL
    // Storing twice leaves bytes that one store would not. The long name is written over "Lint
    // Goblin", and "Lint" then ends it at the fifth byte, so "Goblin King" remains behind the NUL.
    // A mod that writes "Lint" over the first table's name leaves only "Goblin" there.
    mod_test::editor_store(&(*b)[2], EnemyTextField::name, "Lint Goblin King");
    mod_test::editor_store(&(*b)[2], EnemyTextField::name, "Lint");
    std::vector<ModNote> notes;
    const Mod mod = table_mod_between(*a, *b, {}, &notes);
    // An ASSERT, because the lines below index both notes.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].line,
              "record 1 (level 1, monster 1) name: the same text, other bytes in the field beyond it; "
              "a mod carries texts, not those bytes");
    EXPECT_EQ(notes[1].line,
              "record 3 (level 1, monster 3) name: the new text, but not the bytes after it in the field; "
              "a mod carries texts, not those bytes");
    // Leftover bytes are only reported; the mod can still be used.
    EXPECT_FALSE(notes[0].refuses || notes[1].refuses);
    // Record 1 gives a note but no change, since its text is the same in both tables. Record 3
    // gives both, so the list has one entry, with index 2 for record 3.
    EXPECT_EQ(mod.changes, (std::vector<ModChange>{{2, NAME, {0, "Lint Goblin"}, {0, "Lint"}, 0}}));

    mod_test::editor_store(&(*b)[1], EnemyTextField::weapon, std::string(55, 'w'));  // over 51
    notes.clear();
    // The two earlier differences are still in the second table, yet a single note is expected:
    // the text that refuses the mod is reported alone. The returned mod is not looked at.
    table_mod_between(*a, *b, {}, &notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].line,
              "record 2 (level 1, monster 2) weapon: 55 characters; weapon takes at most 51, and a mod "
              "writes no longer text");
    EXPECT_TRUE(notes[0].refuses);
}

}  // namespace
