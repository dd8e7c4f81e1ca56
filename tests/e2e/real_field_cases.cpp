/*
 * Runs many field edits in one editor session, one monster for each case, then checks the whole
 * saved table. Case i edits record i; its expectation is applied to a copy of the original table,
 * which the file must equal after the editor has saved and ended.
 */
#include "tests/e2e/real_field_cases.h"

namespace {

// 1-based level and monster of record `index`.
int level_of(int index) { return index / MONSTERS_PER_LEVEL + 1; }
// With 11 monsters to a level, record 12 is level 12 / 11 + 1 = 2, monster 12 % 11 + 1 = 2.
int monster_of(int index) { return index % MONSTERS_PER_LEVEL + 1; }

constexpr EnemyTextField TEXT_FIELDS[] = {EnemyTextField::name, EnemyTextField::weapon, EnemyTextField::death_saying};
constexpr EnemyNumberField NUMBER_FIELDS[] = {EnemyNumberField::strength, EnemyNumberField::gold,
                                              EnemyNumberField::experience, EnemyNumberField::hit_points};

// The fields come first so a failure reads in their terms; the bytes then catch a change anywhere
// else in the record.
void expect_same_record(const EnemyRecord& saved, const EnemyRecord& wanted, const std::string& what) {
    for (EnemyTextField f : TEXT_FIELDS) EXPECT_EQ(record_text(saved, f), record_text(wanted, f)) << what;
    for (EnemyNumberField f : NUMBER_FIELDS) EXPECT_EQ(enemy_number(saved, f), enemy_number(wanted, f)) << what;
    EXPECT_EQ(saved.bytes, wanted.bytes) << what << ": the record's bytes";
}

}  // namespace

// The lambda holds its own copy of the name, since it runs after the caller's string may be gone.
FieldCase text_case(std::string what, std::vector<std::string> keys, const std::string& saved_name) {
    return {std::move(what), "1", std::move(keys),
            [saved_name](EnemyRecord& r) { enemy_file_store_text(&r, EnemyTextField::name, saved_name.c_str()); }};
}

FieldCase strength_case(std::string what, std::vector<std::string> keys, int32_t saved) {
    return {std::move(what), "2", std::move(keys),
            [saved](EnemyRecord& r) { enemy_file_store_number(&r, EnemyNumberField::strength, saved); }};
}

// There must be no more cases than records in the table. A failed ASSERT returns from here only,
// leaving the editor running and nothing compared.
void run_field_cases(RealEditorTest& test, RealTerminal& terminal, const std::vector<FieldCase>& cases) {
    ASSERT_TRUE(ok(test.wait_main_screen(1, 1)));
    EnemyTable wanted = test.original();
    for (size_t i = 0; i < cases.size(); ++i) {
        const int index = static_cast<int>(i);
        SCOPED_TRACE(std::string(terminal_name(terminal.kind())) + ": " + cases[i].what);
        test.press({cases[i].command});
        ASSERT_TRUE(ok(test.wait_pc_text(24, 0, FIELD_HELP)));
        std::vector<std::string> keys = cases[i].keys;
        keys.push_back("Return");
        test.press(keys);
        ASSERT_TRUE(ok(test.wait_main_screen(level_of(index), monster_of(index))));
        // Changes just the expected copy; the file is read after the last case.
        cases[i].expect(wanted[i]);
        // On to the next monster: the next one in the level, or the first of the next level.
        if (i + 1 < cases.size()) {
            // From monster 11 of level 1, Up must lead to monster 1 of level 2; elsewhere Right
            // stays in the level.
            test.press({monster_of(index) == MONSTERS_PER_LEVEL ? "Up" : "Right"});
            ASSERT_TRUE(ok(test.wait_main_screen(level_of(index + 1), monster_of(index + 1))));
        }
    }
    // The editor ends with status 1, not 0, after a yes to the save.
    EXPECT_EQ(test.leave_with("y"), 1);
    const EnemyTable saved = test.saved_table();
    // Records without a case are compared too, so an edit that spills into another monster fails.
    for (size_t i = 0; i < saved.size(); ++i)
        expect_same_record(saved[i], wanted[i], i < cases.size() ? cases[i].what : "record " + std::to_string(i));
}
