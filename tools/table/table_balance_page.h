// The balance report: one self-contained HTML page (its style inline, its charts inline SVG,
// no script, nothing fetched) with a chart of each number field by level (table_balance_chart.h)
// and the monsters that stand out listed beside it; given what the table was before, the
// changes drawn over what was and listed in a table of their own.
#pragma once

#include <string>

#include "data/enemy_file.h"

struct BalanceReport {
    std::string heading;  // what the page is of: "VENEMY.DAT", "VENEMY.DAT with marsh.json"
    const EnemyTable* table = nullptr;
    const EnemyTable* before = nullptr;  // none, another table, or the table before a mod
    std::string before_words;            // what `before` is: "VENEMY.DAT.orig", "VENEMY.DAT as it is"
};

// Pre: report.table is set. The texts are outside input and are escaped; the page's content
// security policy forbids every fetch and every script all the same.
std::string table_balance_page(const BalanceReport& report);
