/*
 * Builds the whole report as one string. The list of changes is made first, although it is printed
 * last, because making it also counts the changed fields and records that the header states. Each
 * number field then gets a section in which one list of outliers feeds both the chart's marks and
 * the text beside it. The marks have their look only from the style here, so the class names
 * written by the chart code and the selectors must stay in step. Headings, names and text values
 * are escaped on the way in.
 */
#include "tools/table/table_balance_page.h"

#include <cmath>

#include "tools/table/table_balance_chart.h"
#include "tools/table/table_html.h"
#include "tools/table/table_mod.h"
#include "tools/table/table_text.h"

namespace {

// Order matters among the point rules. `.p.changed` and `.p.out` are equally specific, so the
// later one wins and a changed monster that stands out takes the colour of standing out;
// `.p:hover` comes after both so that its outline shows on either. `.median.was` needs its two
// classes to outweigh the plain `.was` further down, which is meant for the hollow points. The
// fonts are named system ones, as the page may load none.
constexpr const char* STYLE = R"(
:root { color-scheme: light; --ink: #1d2330; --muted: #5c6472; --line: #d9dde4; --point: #3a6ea5;
  --out: #c8372d; --changed: #e08a00; --was: #8b9099; }
* { box-sizing: border-box; }
body { margin: 0; font: 15px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif;
  color: var(--ink); background: #f4f5f7; }
header, main, footer { max-width: 1180px; margin: 0 auto; padding: 0 24px; }
header { padding-top: 22px; }
h1 { font-size: 26px; margin: 0 0 6px; }
h2 { font-size: 19px; margin: 0 0 8px; }
h3 { font-size: 14px; margin: 0 0 6px; text-transform: uppercase; letter-spacing: .05em; color: var(--muted); }
.lede { margin: 4px 0; color: var(--muted); max-width: 860px; }
.legend { display: flex; flex-wrap: wrap; gap: 18px; padding: 0; margin: 12px 0 4px; list-style: none;
  color: var(--muted); font-size: 13px; }
.legend svg { vertical-align: middle; margin-right: 6px; }
section { background: #fff; border: 1px solid var(--line); border-radius: 8px; padding: 16px 18px; margin: 16px 0; }
.row { display: flex; flex-wrap: wrap; gap: 18px; align-items: flex-start; }
figure { margin: 0; flex: 1 1 640px; min-width: 0; }
.chart { width: 100%; height: auto; display: block; }
aside { flex: 0 1 300px; font-size: 13.5px; }
aside ul { margin: 0; padding-left: 18px; }
aside li { margin-bottom: 5px; }
aside .none { color: var(--muted); }
.band { fill: #f2f4f8; }
.grid { stroke: var(--line); stroke-width: 1; }
.tick { font-size: 11px; fill: var(--muted); text-anchor: end; dominant-baseline: middle; }
.level { font-size: 12px; fill: var(--muted); text-anchor: middle; }
.axis { font-size: 12px; fill: var(--muted); text-anchor: middle; }
.median { stroke: var(--ink); stroke-width: 2.4; stroke-linecap: round; }
.median.was { stroke: var(--was); stroke-width: 1.6; stroke-dasharray: 3 2; }
.p { fill: var(--point); fill-opacity: .85; stroke: #fff; stroke-width: .8; }
.p.changed { fill: var(--changed); fill-opacity: 1; }
.p.out { fill: var(--out); fill-opacity: 1; stroke: #fff; stroke-width: 1.2; }
.p:hover, .was:hover { stroke: var(--ink); stroke-width: 2; }
.was { fill: #fff; stroke: var(--was); stroke-width: 1.4; }
.move { stroke: var(--changed); stroke-width: 1.3; stroke-opacity: .8; }
table { border-collapse: collapse; width: 100%; font-size: 13.5px; }
th, td { text-align: left; padding: 5px 8px; border-bottom: 1px solid var(--line); vertical-align: top; }
th { color: var(--muted); font-weight: 600; }
td.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.up { color: #1f7a3a; } .down { color: var(--out); }
footer { color: var(--muted); font-size: 12.5px; padding-bottom: 28px; }
)";

// A swatch of the legend: a small SVG of one of the chart's marks.
std::string swatch(const std::string& mark, const char* words) {
    // Both arguments go in as markup, unescaped, so pass only literals with their special
    // characters already written as entities.
    return "<li><svg width=\"22\" height=\"14\" viewBox=\"0 0 22 14\" aria-hidden=\"true\">" + mark + "</svg>" + words +
           "</li>";
}

std::string legend(bool with_before) {
    std::string out = "<ul class=\"legend\">";
    // Uses the chart's own classes, so a change of style reaches the legend too. The swatches
    // carry no data attributes, which keeps them apart from the real marks when a page is
    // searched.
    out += swatch("<circle class=\"p\" cx=\"11\" cy=\"7\" r=\"4\"/>", "a monster");
    out += swatch("<line class=\"median\" x1=\"2\" x2=\"20\" y1=\"7\" y2=\"7\"/>", "its level&#39;s median");
    out += swatch("<circle class=\"p out\" cx=\"11\" cy=\"7\" r=\"4.6\"/>", "stands out");
    // These three marks appear only when there is an earlier table to draw from.
    if (with_before) {
        out += swatch("<circle class=\"was\" cx=\"11\" cy=\"7\" r=\"3.6\"/>", "the old value");
        out += swatch(
            "<line class=\"move\" x1=\"11\" x2=\"11\" y1=\"1\" y2=\"13\"/><circle class=\"p changed\" cx=\"11\" "
            "cy=\"4\" r=\"3.6\"/>",
            "the new one");
        out += swatch("<line class=\"median was\" x1=\"2\" x2=\"20\" y1=\"7\" y2=\"7\"/>", "the old median");
    }
    return out + "</ul>";
}

std::string monster_name(const EnemyRecord& record) {
    return html_text(table_text_to_utf8(enemy_text_bytes(record, EnemyTextField::name)));
}

// The neighbouring level named here exists: table_balance_outliers reports "above" only for levels
// before the last, and "below" only for levels after the first.
std::string outlier_item(const EnemyTable& table, const BalanceOutlier& o) {
    const RecordPlace place = table_record_place(o.record);
    return "<li data-record=\"" + std::to_string(o.record + 1) + "\"><b>" +
           monster_name(table[static_cast<size_t>(o.record)]) + "</b>, level " + std::to_string(place.level) +
           " (record " + std::to_string(place.record) + "): " + grouped_number(o.value) + ", " +
           (o.above ? "above all of level " + std::to_string(place.level + 1) + " (at most "
                    : "below all of level " + std::to_string(place.level - 1) + " (at least ") +
           grouped_number(o.bound) + ")</li>";
}

std::string field_section(const BalanceReport& report, const TableField& field) {
    // Worked out on the current table alone; what stood out before a change is not marked.
    const std::vector<BalanceOutlier> outliers = table_balance_outliers(*report.table, field);
    std::string out = "<section class=\"field\" id=\"field-" + std::string(field.key) + "\"><h2>" +
                      html_text(field.heading) + "</h2><div class=\"row\"><figure>" +
                      table_balance_chart(*report.table, report.before, field, outliers) +
                      "</figure><aside><h3>Stand out</h3>";
    // Both ways out must close the same elements: the aside, the row and the section.
    if (outliers.empty())
        return out +
               "<p class=\"none\">None: every monster lies within the levels beside its "
               "own.</p></aside></div></section>";
    out += "<ul class=\"outliers\">";
    for (const BalanceOutlier& o : outliers) out += outlier_item(*report.table, o);
    return out + "</ul></aside></div></section>";
}

std::string value_cell(const TableField& field, const ModValue& value) {
    // The quotes show where a text begins and ends, so an empty one or one with spaces at its edge
    // can still be read.
    if (field.is_text) return "<td>&quot;" + html_text(table_text_to_utf8(value.text)) + "&quot;</td>";
    return "<td class=\"num\">" + grouped_number(value.number) + "</td>";
}

std::string change_cell(const TableField& field, const ModValue& was, const ModValue& now) {
    // A text has no difference to show, but the empty cell keeps the row at seven columns.
    if (field.is_text) return "<td></td>";
    // Widened before subtracting: from -2147483648 to 2147483647 the difference is 4294967295,
    // more than 32 bits signed can hold.
    const int64_t delta = static_cast<int64_t>(now.number) - was.number;
    std::string text = (delta > 0 ? "+" : "") + grouped_number(delta);
    // From zero there is no percentage, so only the difference is shown. Dividing by the absolute
    // old value keeps the sign that of the difference: -10 to -5 is +5 and +50%, not -50%.
    if (was.number != 0) {
        const double percent = 100.0 * static_cast<double>(delta) / std::abs(static_cast<double>(was.number));
        text += " (" + std::string(percent > 0 ? "+" : "") + std::to_string(std::llround(percent)) + "%)";
    }
    return std::string("<td class=\"num ") + (delta > 0 ? "up" : "down") + "\">" + text + "</td>";
}

// The table of changes, and how many fields in how many records they are.
std::string changes_section(const BalanceReport& report, int* fields, int* records) {
    // Needs report.before, and adds to both counters without resetting them, so the caller starts
    // them at zero.
    std::string rows;
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r) {
        const EnemyRecord& now = (*report.table)[static_cast<size_t>(r)];
        const EnemyRecord& was = (*report.before)[static_cast<size_t>(r)];
        bool any = false;
        for (const TableField& field : TABLE_FIELDS) {
            // Read as ModValue so that texts and numbers go through one comparison; the charts
            // cover numbers only, so this table is where a changed text shows.
            const ModValue a = table_mod_value(was, field), b = table_mod_value(now, field);
            if (a == b) continue;
            const RecordPlace place = table_record_place(r);
            rows += "<tr data-record=\"" + std::to_string(place.record) + "\" data-field=\"" + std::string(field.key) +
                    "\"><td class=\"num\">" + std::to_string(place.record) + "</td><td class=\"num\">" +
                    std::to_string(place.level) + "</td><td>" + monster_name(now) + "</td><td>" +
                    html_text(field.heading) + "</td>" + value_cell(field, a) + value_cell(field, b) +
                    change_cell(field, a, b) + "</tr>";
            // Fields are counted one by one, a record once however many of its fields differ:
            // `any` adds 0 or 1 after the inner loop.
            ++*fields;
            any = true;
        }
        *records += any;
    }
    if (rows.empty())
        return "<section id=\"changes\"><h2>Changes</h2><p class=\"none\">No field changed.</p></section>";
    return "<section id=\"changes\"><h2>Changes</h2><table><thead><tr><th>Record</th><th>Level</th><th>Monster</th>"
           "<th>Field</th><th>Was</th><th>Now</th><th>Change</th></tr></thead><tbody>" +
           rows + "</tbody></table></section>";
}

std::string count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

std::string table_balance_page(const BalanceReport& report) {
    // Escaped once here and used for both the title and the h1; escaping it again would show the
    // entities themselves.
    const std::string heading = html_text(report.heading);
    std::string changes;
    int fields = 0, records = 0;
    // Must run before the header is put together, which prints the two counts.
    if (report.before != nullptr) changes = changes_section(report, &fields, &records);
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Balance of " +
        heading + "</title>\n<style>" + STYLE + "</style></head>\n<body>\n<header><h1>Balance of " + heading +
        "</h1>\n<p class=\"lede\">The " + std::to_string(ENEMY_RECORD_COUNT) +
        " monsters level by level, one point each, "
        "in each number field; a bar marks each level&#39;s median. Hover over a point for its monster. Beside each "
        "chart: the monsters above all of the next level or below all of the level before.</p>\n";
    if (report.before != nullptr)
        page += "<p class=\"lede\" id=\"against\">Against " + html_text(report.before_words) + ": " +
                count(fields, "field", "fields") + " changed in " + count(records, "record", "records") + ".</p>\n";
    page += legend(report.before != nullptr) + "</header>\n<main>\n";
    // Text fields have no median and no value axis, so they get no section.
    for (const TableField& field : TABLE_FIELDS)
        if (!field.is_text) page += field_section(report, field) + "\n";
    // Still empty when no earlier table was given, so the page then ends with the last chart.
    page += changes +
            "</main>\n<footer>Made by vesk-table report. Values as stored; a field whose values span powers "
            "of ten is drawn by powers of ten.</footer>\n</body></html>\n";
    return page;
}
