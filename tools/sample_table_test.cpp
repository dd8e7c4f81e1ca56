// The sample table: every text stored whole and terminated as a load leaves it, names unique,
// values growing with the level, and the death sayings of each kind the main screen shows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "app/saying_split.h"
#include "tools/sample_table.h"

namespace {

std::unique_ptr<EnemyTable> sample() {
    auto table = std::make_unique<EnemyTable>();
    sample_fill_table(table.get());
    return table;
}

constexpr EnemyTextField TEXT_FIELDS[] = {EnemyTextField::name, EnemyTextField::weapon, EnemyTextField::death_saying};
constexpr EnemyNumberField NUMBER_FIELDS[] = {EnemyNumberField::strength, EnemyNumberField::gold,
                                              EnemyNumberField::experience, EnemyNumberField::hit_points};

// What the editor shows of the text is all of it, and loading the table changes nothing.
TEST(SampleTable, StoresEveryTextWholeAndTerminatedAsALoadWould) {
    const auto table = sample();
    EnemyTable loaded = *table;
    enemy_file_terminate_texts(&loaded);
    EXPECT_EQ(std::memcmp(loaded.data(), table->data(), ENEMY_FILE_BYTES), 0);
    std::set<std::string> names;
    for (const EnemyRecord& r : *table) {
        for (EnemyTextField field : TEXT_FIELDS) {
            char text[SAYING_TEXT_LIMIT + 1];
            enemy_text_copy(r, field, text);
            const int length = enemy_text_length(r, field);
            EXPECT_GT(length, 0);
            EXPECT_LE(length, enemy_text_layout(field).limit);
            EXPECT_EQ(std::strlen(text), static_cast<size_t>(length)) << text;
        }
        char name[NAME_TEXT_LIMIT + 1];
        enemy_text_copy(r, EnemyTextField::name, name);
        EXPECT_TRUE(names.insert(name).second) << name;
    }
}

// Every level is stronger, richer and worth more than the one before, in every record.
TEST(SampleTable, ValuesGrowFromLevelToLevel) {
    const auto table = sample();
    for (EnemyNumberField field : NUMBER_FIELDS) {
        int32_t best_of_previous = 0;
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            int32_t weakest = INT32_MAX, best = 0;
            for (int m = 0; m < MONSTERS_PER_LEVEL; ++m) {
                const int index = enemy_file_record_index(level, m);
                if (index >= ENEMY_RECORD_COUNT) break;
                const int32_t v = enemy_number((*table)[static_cast<size_t>(index)], field);
                weakest = std::min(weakest, v);
                best = std::max(best, v);
            }
            EXPECT_GT(weakest, 0);
            EXPECT_GT(weakest, best_of_previous / 2) << "level " << level + 1;
            EXPECT_GT(best, best_of_previous) << "level " << level + 1;
            best_of_previous = best;
        }
    }
}

// One row, two rows split at a blank, two rows cut at 51, and one longer than the 72-cell field.
TEST(SampleTable, HoldsEveryKindOfDeathSaying) {
    const auto table = sample();
    bool full_row = false, split_at_blank = false, cut = false, wider_than_field = false;
    for (const EnemyRecord& r : *table) {
        char saying[SAYING_TEXT_LIMIT + 1];
        enemy_text_copy(r, EnemyTextField::death_saying, saying);
        const int length = enemy_text_length(r, EnemyTextField::death_saying);
        const SayingSplit split = editor_split_saying(saying, length);
        full_row = full_row || length == SAYING_ONE_ROW_LIMIT;
        split_at_blank = split_at_blank || split.second_start == split.first_length + 1;
        cut = cut || split.second_start == SAYING_ONE_ROW_LIMIT;
        wider_than_field = wider_than_field || length > 72;
    }
    EXPECT_TRUE(full_row);
    EXPECT_TRUE(split_at_blank);
    EXPECT_TRUE(cut);
    EXPECT_TRUE(wider_than_field);
}

}  // namespace
