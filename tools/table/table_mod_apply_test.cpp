// Mods applied in memory: what each change finds in the table decides whether it is made,
// already made or a conflict; and the words each outcome is said in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/sample_table.h"
#include "tools/table/table_mod_apply.h"
#include "tools/table/table_mod_test_util.h"
#include "tools/table/table_mod_words.h"

namespace {

constexpr int NAME = 0, GOLD = 2, WEAPON = 3;  // in TABLE_FIELDS

// The record is an index, so gold(0, 4, 10) is record 1 in messages. The place matters only where
// a message names the change.
ModChange gold(int record, int32_t from, int32_t to, int place = 1) {
    return {record, GOLD, {from, ""}, {to, ""}, place};
}

std::unique_ptr<EnemyTable> sample() {
    auto table = std::make_unique<EnemyTable>();
    sample_fill_table(table.get());
    return table;
}

int32_t gold_of(const EnemyTable& table, int record) {
    return enemy_number(table[static_cast<size_t>(record)], EnemyNumberField::gold);
}

// Each inner vector of mods is the changes of one mod, and the options are given as {reverse,
// force}.
struct ApplyCase {
    const char* name;
    std::vector<std::vector<ModChange>> mods;
    ModApplyOptions options;
    ModFieldKind kind;
    int32_t gold_after;  // of record 1, whose gold the sample makes 4
};

// All the cases touch the gold of record 1 and nothing else, so the result has a single field
// however many mods there are. Reversed, gold(0, 10, 4) expects 4 and sets 10, so it is a change,
// while gold(0, 4, 10) expects 10 and sets 4, which the table holds, so it is already out.
TEST(TableModApply, EachChangeIsMadeAlreadyMadeOrAConflict) {
    const ApplyCase cases[] = {
        {"from as the table holds", {{gold(0, 4, 10)}}, {}, ModFieldKind::change, 10},
        {"to as the table holds", {{gold(0, 3, 4)}}, {}, ModFieldKind::already, 4},
        {"neither", {{gold(0, 3, 10)}}, {}, ModFieldKind::conflict, 4},
        {"two mods agreeing", {{gold(0, 4, 10)}, {gold(0, 4, 10)}}, {}, ModFieldKind::change, 10},
        {"two mods agreeing on the end", {{gold(0, 4, 10)}, {gold(0, 7, 10)}}, {}, ModFieldKind::conflict, 4},
        {"two mods disagreeing", {{gold(0, 4, 10)}, {gold(0, 4, 11)}}, {}, ModFieldKind::conflict, 4},
        {"forced, the last mod's value",
         {{gold(0, 4, 10)}, {gold(0, 4, 11)}},
         {false, true},
         ModFieldKind::conflict,
         11},
        {"forced over the table", {{gold(0, 3, 10)}}, {false, true}, ModFieldKind::conflict, 10},
        {"reversed", {{gold(0, 10, 4)}}, {true, false}, ModFieldKind::change, 10},
        {"reversed, already out", {{gold(0, 4, 10)}}, {true, false}, ModFieldKind::already, 4},
        {"reversed, neither", {{gold(0, 8, 9)}}, {true, false}, ModFieldKind::conflict, 4},
    };
    const auto table = sample();
    // The numbers in the cases are chosen around this 4; if the sample changes, this fails before
    // they mislead.
    ASSERT_EQ(gold_of(*table, 0), 4);
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Mod> mods;
        // The size is read before the push, so the mods are named m1.json, m2.json and so on.
        for (const auto& changes : c.mods)
            mods.push_back({"m" + std::to_string(mods.size() + 1) + ".json", {}, changes});
        const auto out = std::make_unique<ModApplied>(table_mod_apply(*table, mods, c.options));
        ASSERT_EQ(out->fields.size(), 1u);
        EXPECT_EQ(out->fields[0].kind, c.kind);
        // Agreeing mods are kept as separate wants, not merged, so that messages can name each of
        // them.
        EXPECT_EQ(out->fields[0].wants.size(), c.mods.size());
        EXPECT_EQ(gold_of(out->table, 0), c.gold_after);
        // No case writes a 4, so a gold other than 4 afterwards means exactly one field written.
        EXPECT_EQ(out->fields_changed, c.gold_after != 4 ? 1 : 0);
        EXPECT_EQ(out->fields[0].written, c.gold_after != 4);
    }
}

// One conflict anywhere, and nothing of any mod is applied.
TEST(TableModApply, AConflictKeepsEveryOtherChangeOutToo) {
    const auto table = sample();
    // Records 1 and 3 find the gold they expect; only record 2, expecting 999, does not.
    const std::vector<Mod> mods = {{"a.json", {}, {gold(0, 4, 10), gold(1, 999, 5, 2)}},
                                   {"b.json", {}, {gold(2, gold_of(*table, 2), 1)}}};
    const auto out = std::make_unique<ModApplied>(table_mod_apply(*table, mods));
    EXPECT_EQ(out->conflicts, 1);
    EXPECT_EQ(out->fields_changed, 0);
    // Record 1 is written to the copy before the conflict is met and record 3 after it, so equal
    // bytes show that both writes were undone.
    EXPECT_TRUE(mod_test::same_bytes(out->table, *table));
    for (const ModField& field : out->fields) EXPECT_FALSE(field.written);
}

// A text goes in as the editor writes it, the bytes after its NUL kept; taken back out, the
// longer text's characters past the old one's NUL are cleared.
TEST(TableModApply, WritesTextsAsTheEditorAndClearsALongerOneWhenReversed) {
    // An empty table with one short name has nothing after that name's NUL, the condition for the
    // reversed apply to give the same bytes back.
    auto table = std::make_unique<EnemyTable>();
    mod_test::editor_store(&(*table)[0], EnemyTextField::name, "Rat");
    const Mod mod{"m.json", {}, {{0, NAME, {0, "Rat"}, {0, "Ratling"}, 1}}};
    const auto forward = std::make_unique<ModApplied>(table_mod_apply(*table, {mod}));
    // Ten bytes are the length 7, seven characters, the NUL and one byte beyond. The expected
    // string is given its size because it holds NULs, at which it would otherwise end.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(forward->table[0].bytes.data()), 10),
              std::string("\x07Ratling\0\0", 10));
    // "Rat" put back over "Ratling" would leave "ing" after the NUL if the reversed apply did not
    // clear it.
    const auto back = std::make_unique<ModApplied>(table_mod_apply(forward->table, {mod}, {true, false}));
    EXPECT_TRUE(mod_test::same_bytes(back->table, *table));

    // Forward, a shorter text clears nothing: the NUL lands on the "t" of "Ratling" and "ling"
    // stays behind it, as the editor would leave it.
    const Mod shorter{"m.json", {}, {{0, NAME, {0, "Ratling"}, {0, "Ra"}, 1}}};
    const auto kept = std::make_unique<ModApplied>(table_mod_apply(forward->table, {shorter}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept->table[0].bytes.data()), 10),
              std::string("\x02Ra\0ling\0\0", 10));
}

// A table may hold a text longer than the editor takes; a mod taking such a change back out
// would have to write it, and is refused.
TEST(TableModApply, ReversedAStoredTextOverTheEditorsLimitIsRefused) {
    auto table = sample();
    mod_test::editor_store(&(*table)[3], EnemyTextField::weapon, "Spoon");
    // Reversed, the weapon's change finds "Spoon" and would write 55 characters where 51 are
    // allowed. The gold change could be made by itself, and is there to show that the problem
    // keeps it out as well.
    const Mod mod{"m.json", {}, {{3, WEAPON, {0, std::string(55, 'w')}, {0, "Spoon"}, 4}, gold(0, 10, 4, 5)}};
    const auto out = std::make_unique<ModApplied>(table_mod_apply(*table, {mod}, {true, false}));
    // The message counts records from 1, so index 3 is record 4, and takes the change number from
    // its place, not from its position in the vector.
    EXPECT_EQ(out->problems,
              std::vector<std::string>{"m.json, change 4 (record 4 weapon), key from: 55 characters; weapon "
                                       "takes at most 51, and --reverse would write it"});
    EXPECT_TRUE(mod_test::same_bytes(out->table, *table));
    EXPECT_EQ(out->fields_changed, 0);

    // With the long text already in the table there is nothing to write, so its length is not
    // checked and no problem arises.
    mod_test::editor_store(&(*table)[3], EnemyTextField::weapon, std::string(55, 'w'));
    const auto already = std::make_unique<ModApplied>(table_mod_apply(*table, {mod}, {true, false}));
    EXPECT_TRUE(already->problems.empty());
    // Only the weapon counts as already: the gold is still 4 and is changed to 10.
    EXPECT_EQ(already->already, 1);
}

TEST(TableModWords, SaysChangesConflictsAndWhatWasOverwritten) {
    const auto table = sample();
    // Record 1 holds 4, so a.json finds neither 3 nor 10 and the field conflicts; the change to
    // record 2 is there to be made once forced.
    const std::vector<Mod> mods = {{"a.json", {}, {gold(0, 3, 10)}},
                                   {"b.json", {}, {gold(0, 4, 11), gold(1, gold_of(*table, 1), 12)}}};
    const auto refused = std::make_unique<ModApplied>(table_mod_apply(*table, mods));
    EXPECT_EQ(
        table_mod_conflict_line(refused->fields[0], mods, *table),
        "conflict: record 1 (level 1, monster 1) \"Cellar Mouse\" gold: the table holds 4; a.json changes 3 -> 10; "
        "b.json changes 4 -> 11");
    EXPECT_EQ(table_mod_summary(*refused, mods, "VENEMY.DAT", {}, false),
              "1 conflict; nothing was changed (--force writes over it)");

    // b.json is named last, so its 11 is the value written over the 4.
    const auto forced = std::make_unique<ModApplied>(table_mod_apply(*table, mods, {false, true}));
    EXPECT_EQ(
        table_mod_conflict_line(forced->fields[0], mods, *table),
        "overwrote record 1 (level 1, monster 1) \"Cellar Mouse\" gold with 11 (b.json): the table held 4; a.json "
        "changes 3 -> 10; b.json changes 4 -> 11");
    EXPECT_EQ(table_mod_change_line(forced->fields[1], *table, forced->table),
              "record 2 (level 1, monster 2) gold: " + std::to_string(gold_of(*table, 1)) + " -> 12");
    // The two fields are the forced gold of record 1 and the ordinary change of record 2; the
    // conflict is counted among them and also told apart.
    EXPECT_EQ(table_mod_summary(*forced, mods, "VENEMY.DAT", {false, true}, false),
              "changed 2 fields in 2 records of VENEMY.DAT (applied a.json, b.json); 1 conflict forced");

    // The forced table holds 11 and 12, just what b.json sets, so both of its changes are already
    // made.
    const auto again = std::make_unique<ModApplied>(table_mod_apply(forced->table, {mods[1]}));
    EXPECT_EQ(table_mod_already_line(again->fields[0], {mods[1]}, false),
              "record 1 (level 1, monster 1) gold: already 11 (b.json)");
    EXPECT_EQ(table_mod_summary(*again, {mods[1]}, "VENEMY.DAT", {}, true),
              "every change is already applied; nothing written (--dry-run)");
    // Taken out of the forced table, b.json finds its own 11 and 12 and puts back its from values,
    // whatever a.json wanted.
    const auto back = std::make_unique<ModApplied>(table_mod_apply(forced->table, {mods[1]}, {true, false}));
    EXPECT_EQ(table_mod_summary(*back, {mods[1]}, "VENEMY.DAT", {true, false}, true),
              "would change 2 fields in 2 records of VENEMY.DAT (taking out b.json); nothing written (--dry-run)");
}

TEST(TableModWords, DescribesAModMonsterByMonsterLevelByLevel) {
    // The changes are given with record 12 before record 1, and the description must still put
    // level 1 first. The line break in the description starts an indented line, and the escape
    // characters must come out as visible text, so that a mod cannot steer the terminal.
    const Mod mod{"marsh.json",
                  {"Wetter marshes", "Ann", "Tougher reeds.\r\nAnd \x1b[1mbolder\x1b[0m newts."},
                  {{11, NAME, {0, "Reed Lurker"}, {0, "Reed Stalker"}, 1}, gold(11, 500, 750, 2), gold(0, 4, 5, 3)}};
    EXPECT_EQ(table_mod_describe(mod),
              (std::vector<std::string>{
                  "marsh.json: a mod of 3 changes to 2 monsters in 2 levels (name, gold)",
                  "title: Wetter marshes",
                  "author: Ann",
                  "description: Tougher reeds.",
                  "  And \\u{001B}[1mbolder\\u{001B}[0m newts.",
                  "level 1, 1 monster:",
                  "  monster 1 (record 1): gold 4 -> 5",
                  "level 2, 1 monster:",
                  "  monster 1 (record 12, \"Reed Lurker\"): name \"Reed Lurker\" -> \"Reed Stalker\", gold 500 -> 750",
              }));
    // Without a table, a monster's name is known only from a change of that name in the mod, as
    // for record 12; with one, record 1 gets its name too.
    const auto table = sample();
    EXPECT_EQ(table_mod_describe(mod, table.get())[6], "  monster 1 (record 1, \"Cellar Mouse\"): gold 4 -> 5");
    EXPECT_EQ(table_mod_describe({"empty.json", {}, {}}), std::vector<std::string>{"empty.json: a mod of no changes"});
}

}  // namespace
