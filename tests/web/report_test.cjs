// vesk-table report's page in headless Chromium: every point of every chart where the table's
// value puts it (against the axis the page draws, as the browser lays it out), named in its
// title; the medians, the old values and the monsters that stand out; the table of changes;
// and not one request beyond the page itself, nor any script.
//
// usage: node report_test.cjs VESK-TABLE VESK-MAKE-SAMPLE
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { withBrowserPage } = require("./browser_session.cjs");

let failures = 0;
function check(condition, what) {
  console.log((condition ? "ok   " : "FAIL ") + what);
  if (!condition) failures++;
}

const NUMBER_FIELDS = ["strength", "gold", "experience", "hit_points"];
const GOLD = 65, HIT_POINTS = 134, RECORD = 239;

const [vesk_table, sampleMaker] = process.argv.slice(2);
if (!vesk_table || !sampleMaker) {
  console.error("usage: node report_test.cjs VESK-TABLE VESK-MAKE-SAMPLE");
  process.exit(2);
}

const grouped = (n) => String(Math.abs(n)).replace(/\B(?=(\d{3})+(?!\d))/g, ",").replace(/^/, n < 0 ? "-" : "");
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const n = sorted.length;
  return n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// What the page shows of one chart, as the browser laid it out.
const CHART = (field) => `(() => {
  const svg = document.querySelector('svg.chart[data-field="${field}"]');
  const ctm = svg.getScreenCTM();
  const at = (x, y) => { const p = svg.createSVGPoint(); p.x = x; p.y = y; return p.matrixTransform(ctm); };
  const centre = (e) => { const r = e.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; };
  const d = svg.dataset;
  return {
    scale: d.scale, low: Number(d.low), high: Number(d.high), top: Number(d.top), bottom: Number(d.bottom),
    points: [...svg.querySelectorAll("circle.p")].map((c) => ({
      record: Number(c.dataset.record), value: Number(c.dataset.value), cx: Number(c.getAttribute("cx")),
      cy: Number(c.getAttribute("cy")), title: c.querySelector("title").textContent, shown: centre(c),
      placed: at(Number(c.getAttribute("cx")), Number(c.getAttribute("cy"))) })),
    was: [...svg.querySelectorAll("circle.was")].map((c) => ({ record: Number(c.dataset.record), was: Number(c.dataset.was) })),
    medians: [...svg.querySelectorAll("line.median:not(.was)")].map((l) => ({
      level: Number(l.dataset.level), median: Number(l.dataset.median), y: Number(l.getAttribute("y1")) })),
    outliers: [...document.querySelectorAll("#field-${field} li[data-record]")].map((li) => Number(li.dataset.record)),
  };
})()`;

function expectedY(chart, value) {
  const share = chart.scale === "log"
    ? (Math.log10(value) - Math.log10(chart.low)) / (Math.log10(chart.high) - Math.log10(chart.low))
    : (value - chart.low) / (chart.high - chart.low);
  return chart.bottom - share * (chart.bottom - chart.top);
}

async function checkChart(t, field, records, old) {
  const chart = await t.value(CHART(field));
  check(chart.points.length === 131, field + ": 131 points");
  const wrong = chart.points.filter((p) => {
    const r = records[p.record - 1];
    return p.value !== r[field] || Math.abs(p.cy - expectedY(chart, r[field])) > 0.06 ||
      !p.title.startsWith(`${r.name} (record ${r.record}, level ${r.level}): ${grouped(r[field])}`) ||
      Math.abs(p.shown.x - p.placed.x) > 1 || Math.abs(p.shown.y - p.placed.y) > 1;
  });
  check(wrong.length === 0, field + ": each point at its monster's value on the page's axis, drawn there, named in its title" +
        (wrong.length ? "; not so: " + JSON.stringify(wrong[0]) : ""));
  const levels = [...Array(12).keys()].map((l) => records.filter((r) => r.level === l + 1).map((r) => r[field]));
  check(chart.medians.length === 12 && chart.medians.every((m) => m.median === median(levels[m.level - 1]) &&
        Math.abs(m.y - expectedY(chart, m.median)) <= 0.06), field + ": each level's median marked at it");
  const changed = records.filter((r, i) => r[field] !== old[i][field]);
  check(chart.was.length === changed.length && chart.was.every((w) => w.was === old[w.record - 1][field]),
        field + ": " + changed.length + " old values drawn under the new ones");
  return chart;
}

withBrowserPage(null, sampleMaker, async (t) => {
  const { client, value, scratch } = t;
  // The sample, with one monster far richer than the next level and one weaker.
  const table = Buffer.from(t.sample);
  table.writeInt32LE(5000, GOLD);
  table.writeInt32LE(1, 30 * RECORD + HIT_POINTS);
  const tablePath = path.join(scratch, "CHANGED.DAT"), oldPath = path.join(scratch, "VENEMY.DAT");
  fs.writeFileSync(tablePath, table);
  const reportPath = path.join(scratch, "report.html");
  execFileSync(vesk_table, ["report", tablePath, "--against", oldPath, "-o", reportPath]);
  const records = JSON.parse(execFileSync(vesk_table, ["export", "--format", "json", tablePath]));
  const old = JSON.parse(execFileSync(vesk_table, ["export", "--format", "json", oldPath]));

  const requests = [];
  await client.Network.enable();
  client.Network.requestWillBeSent(({ request }) => requests.push(request.url));
  const url = "file://" + reportPath;
  await client.Page.navigate({ url });
  await t.waitFor("the report", "document.readyState === 'complete' && document.querySelectorAll('svg.chart').length === 4");

  for (const field of NUMBER_FIELDS) {
    const chart = await checkChart(t, field, records, old);
    if (field === "gold") check(chart.outliers.includes(1), "gold: the rich first monster is listed as standing out");
    if (field === "hit_points") check(chart.outliers.includes(31), "hit points: the weak level-3 monster is listed");
  }
  const rows = await value("[...document.querySelectorAll('#changes tr[data-record]')].map((r) => r.dataset.record + ' ' + r.dataset.field)");
  check(JSON.stringify(rows) === JSON.stringify(["1 gold", "31 hit_points"]), "the table of changes lists both: " + rows);
  check(await value("document.querySelector('#against').textContent") === "Against " + oldPath + ": 2 fields changed in 2 records.",
        "the page says what it is against");

  check(await value("document.scripts.length") === 0, "no script in the page");
  check(await value("document.querySelectorAll('[src], [href], link, iframe, object, embed').length") === 0,
        "nothing on the page names another file");
  check(requests.length === 1 && requests[0] === url, "no request but the page's own: " + JSON.stringify(requests));
  check(t.errors.length === 0, "no script errors" + (t.errors.length ? ": " + t.errors.join("; ") : ""));
}).then(() => {
  if (failures > 0) {
    console.log(failures + " check(s) failed");
    process.exit(1);
  }
}, (error) => {
  console.log("FAIL " + (error && error.stack || error));
  process.exit(1);
});
