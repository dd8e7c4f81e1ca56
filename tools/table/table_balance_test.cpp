// The balance report: each level's median, the monsters that stand out, the value axis, and
// the page, which holds everything it shows and fetches nothing.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "tools/sample_table.h"
#include "tools/table/table_balance.h"
#include "tools/table/table_balance_chart.h"
#include "tools/table/table_balance_page.h"
#include "tools/table/table_html.h"
#include "tools/table/table_mod_test_util.h"

namespace {

// Throws on an unknown key, so a misspelled field fails its test instead of checking some other
// field.
const TableField& field_named(std::string_view key) {
    for (const TableField& field : TABLE_FIELDS)
        if (field.key == key) return field;
    throw std::logic_error("no field " + std::string(key));
}

std::unique_ptr<EnemyTable> sample() {
    auto table = std::make_unique<EnemyTable>();
    sample_fill_table(table.get());
    return table;
}

// `record` counts from 0 here, while the page and its data-record attributes count from 1.
void set(EnemyTable* table, int record, std::string_view key, int32_t value) {
    enemy_file_store_number(&(*table)[static_cast<size_t>(record)], field_named(key).number, value);
}

// Moves on by one character after each match, so overlapping matches would count as well.
size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(TableBalance, TakesEachLevelsMedianOfItsElevenOrTenMonsters) {
    auto table = std::make_unique<EnemyTable>();
    // The first monster of each level gets -1000, far from the rest. A mean would be dragged down
    // by it; the median hardly moves. It also puts the lowest value first in each level.
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r) set(table.get(), r, "gold", r % 11 == 0 ? -1000 : r);
    EXPECT_EQ(table_level_median(*table, field_named("gold"), 1), 5);  // -1000, 1 ... 10
    // Level 2 holds -1000 and 12 to 21; the sixth of the eleven in order is 16.
    EXPECT_EQ(table_level_median(*table, field_named("gold"), 2), 16);
    // The fifth and sixth of the ten are 125 and 126, and their mean is 125.5.
    EXPECT_EQ(table_level_median(*table, field_named("gold"), 12), 125.5);  // 10 monsters: -1000, 122 ... 130
    EXPECT_EQ(table_level_records(12).count, 10);
}

TEST(TableBalance, AMonsterStandsOutAboveAllOfTheNextLevelOrBelowAllOfTheLevelBefore) {
    auto table = sample();
    EXPECT_TRUE(table_balance_outliers(*table, field_named("gold")).empty()) << "the sample grows level by level";
    // Record 21 is the last of level 2 (records 11 to 21). It is read before the edits below,
    // which leave it alone.
    const int32_t level2_highest = enemy_number((*table)[21], EnemyNumberField::gold);
    set(table.get(), 3, "gold", level2_highest + 1);  // level 1, above all of level 2
    set(table.get(), 14, "gold", -6);                 // level 2, below all of level 1
    set(table.get(), 130, "gold", 2147483647);        // level 12: no next level to be above
    set(table.get(), 0, "gold", -5);                  // level 1: no level before to be below
    // Four edits but two outliers: the extremes on the first and last level have no neighbour on
    // that side to be measured against. Setting record 0 to -5 also lowers level 1's minimum,
    // which is why record 14 needs -6 to fall below it.
    const std::vector<BalanceOutlier> out = table_balance_outliers(*table, field_named("gold"));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].record, 3);
    EXPECT_TRUE(out[0].above);
    EXPECT_EQ(out[0].bound, level2_highest);
    EXPECT_EQ(out[1].record, 14);
    EXPECT_FALSE(out[1].above);
    EXPECT_EQ(out[1].bound, -5);  // the lowest of level 1 now
}

TEST(TableBalanceChart, ChoosesPowersOfTenForValuesThatSpanThemAndRoundNumbersOtherwise) {
    const auto table = sample();
    const ChartScale grown = table_chart_scale(*table, nullptr, field_named("experience"));
    EXPECT_TRUE(grown.log);
    EXPECT_EQ(grown.low, 10);
    EXPECT_EQ(grown.high, 100000);
    // One tick for each power from 1 to 5, both ends included.
    EXPECT_EQ(grown.ticks, (std::vector<double>{10, 100, 1000, 10000, 100000}));

    auto flat = std::make_unique<EnemyTable>();
    // Seven values in steps of 5, so high / low is only 4 and the axis stays linear. The raw step
    // of 8 rounds up to 10.
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r) set(flat.get(), r, "gold", 10 + r % 7 * 5);  // 10 to 40
    const ChartScale linear = table_chart_scale(*flat, nullptr, field_named("gold"));
    EXPECT_FALSE(linear.log);
    EXPECT_EQ(linear.ticks, (std::vector<double>{0, 10, 20, 30, 40}));
    set(flat.get(), 5, "gold", -2147483647 - 1);
    // A negative value rules out powers of ten. The span down to -2147483648 divided by five is a
    // little over 429 million, which rounds to a step of 500 million; the low end then falls on
    // five steps below zero.
    EXPECT_FALSE(table_chart_scale(*flat, nullptr, field_named("gold")).log);
    // What was before widens the axis too.
    EXPECT_EQ(table_chart_scale(*flat, table.get(), field_named("gold")).low, -2500000000.0);

    EXPECT_EQ(table_chart_y(linear, 0), CHART_BOTTOM_Y);
    EXPECT_EQ(table_chart_y(linear, 40), CHART_TOP_Y);
    // 1,000 is two powers above 10 and two below 100,000, so it sits halfway up.
    EXPECT_EQ(table_chart_y(grown, 1000), (CHART_TOP_Y + CHART_BOTTOM_Y) / 2);
}

TEST(TableBalancePage, HoldsEveryPointAndFetchesNothing) {
    auto table = sample();
    // Holds each of the five characters html_text must replace, in a form that would start a
    // script if copied as it is.
    const std::string hostile = "<script>alert(1)</script>&\"'";
    mod_test::editor_store(&(*table)[4], EnemyTextField::name, hostile);
    const std::string page = table_balance_page({"VENEMY <1>.DAT", table.get(), nullptr, ""});
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(page.find("content=\"default-src 'none'; style-src 'unsafe-inline'\""), std::string::npos);
    // Looks for anything that could load or link elsewhere. The hostile name would also trip the
    // first of these if it went in raw. Inline SVG in HTML needs no namespace address, so even
    // "http:" must be absent.
    for (const char* fetching : {"<script", "src=", "href=", "url(", "@import", "<link", "http:", "https:"})
        EXPECT_EQ(page.find(fetching), std::string::npos) << fetching;
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;&amp;&quot;&#39;"), std::string::npos);
    EXPECT_NE(page.find("<title>Balance of VENEMY &lt;1&gt;.DAT</title>"), std::string::npos);
    // One point for each monster in each of the four number fields: 4 * 131 = 524.
    EXPECT_EQ(occurrences(page, "data-value="), 4u * ENEMY_RECORD_COUNT);
    // The data-level part leaves out the legend's swatch, which has the same class but no such
    // attribute.
    EXPECT_EQ(occurrences(page, "<line class=\"median\" data-level"), 4u * LEVEL_COUNT);
    for (const char* key : {"strength", "gold", "experience", "hit_points"})
        EXPECT_NE(page.find("data-field=\"" + std::string(key) + "\""), std::string::npos) << key;
    // Record 12's gold, with its monster in the point's title.
    const std::string gold = std::to_string(enemy_number((*table)[11], EnemyNumberField::gold));
    // Relies on draw_point writing data-record and data-value next to each other in this order;
    // the [^>]* skips the position and radius. Record 12 on the page is index 11 in the table.
    EXPECT_TRUE(std::regex_search(page, std::regex("data-record=\"12\" data-value=\"" + gold +
                                                   "\"[^>]*><title>Reed Lurker \\(record 12, level 2\\): " + gold)));
    EXPECT_EQ(page.find("id=\"changes\""), std::string::npos);
}

TEST(TableBalancePage, DrawsWhatChangedOverWhatWasAndListsTheChanges) {
    const auto before = sample();
    // A full copy, so the edits below are the only differences between the two.
    auto after = std::make_unique<EnemyTable>(*before);
    set(after.get(), 0, "gold", 1000);
    set(after.get(), 0, "strength", 1);
    // A changed text: it counts as a field and gets a row, but adds nothing to any chart.
    mod_test::editor_store(&(*after)[1], EnemyTextField::weapon, "Big Spoon");
    const std::string page = table_balance_page({"VENEMY.DAT", after.get(), before.get(), "VENEMY.DAT.orig"});
    // Gold and strength of record 1 and the weapon of record 2 make three fields, but only two
    // records.
    EXPECT_NE(page.find("Against VENEMY.DAT.orig: 3 fields changed in 2 records."), std::string::npos);
    // Two, not three: only the gold and the strength have a chart to show an old value in.
    EXPECT_EQ(occurrences(page, "<circle class=\"was\" data-record"), 2u);
    EXPECT_EQ(occurrences(page, "<line class=\"median was\" data-level"), 4u * LEVEL_COUNT);
    EXPECT_EQ(occurrences(page, "<tr data-record="), 3u);
    EXPECT_NE(page.find("data-record=\"1\" data-was=\"4\""), std::string::npos);
    // From 4 to 1,000 is +996, and 996 / 4 = 249 times the old value, or 24900%. The percentage is
    // written without thousands separators.
    EXPECT_NE(page.find("<td class=\"num\">4</td><td class=\"num\">1,000</td><td class=\"num up\">+996 (+24900%)</td>"),
              std::string::npos);
    EXPECT_NE(page.find("<td>Weapon</td><td>&quot;Barbed Reed&quot;</td><td>&quot;Big Spoon&quot;</td>"),
              std::string::npos);
}

TEST(TableHtml, EscapesTextAndWritesNumbersWhateverTheLocale) {
    EXPECT_EQ(html_text("a<b>&\"c'☺"), "a&lt;b&gt;&amp;&quot;c&#39;☺");
    // Kept to one decimal. 12.25 is exactly halfway between two of them, so this also fixes that a
    // positive tie goes up.
    EXPECT_EQ(svg_number(12.25), "12.3");
    EXPECT_EQ(svg_number(-0.5), "-0.5");
    EXPECT_EQ(svg_number(-3), "-3");
    EXPECT_EQ(svg_number(260), "260");
    // The lowest int32 value, which has no positive counterpart in 32 bits.
    EXPECT_EQ(grouped_number(-2147483648LL), "-2,147,483,648");
    // 999 and 1000 lie on either side of the first separator.
    EXPECT_EQ(grouped_number(999), "999");
    EXPECT_EQ(grouped_number(1000), "1,000");
}

}  // namespace
