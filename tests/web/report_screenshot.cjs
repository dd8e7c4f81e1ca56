// The README's picture of vesk-table report: the sample with a small mod of its own (richer
// marsh monsters on level 2, one far past the rest, and a weaker one), reported with --mod,
// taken from headless Chromium from the page's top to the end of its gold chart.
//
// usage: node report_screenshot.cjs VESK-TABLE VESK-MAKE-SAMPLE OUT.png
// Exits 77 with one line without Chromium or the node modules, 1 when it could not be taken.
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { withBrowserPage } = require("./browser_session.cjs");

const RECORD = 239, STRENGTH = 61, GOLD = 65, HIT_POINTS = 134;

async function takePicture(t, vesk_table, out) {
  const { client, scratch } = t;
  const changed = Buffer.from(t.sample);
  for (let record = 11; record < 22; record++) {
    const at = record * RECORD + GOLD;
    changed.writeInt32LE(Math.round(changed.readInt32LE(at) * 1.6), at);
  }
  changed.writeInt32LE(2400, 15 * RECORD + GOLD);        // past every gold of level 3
  changed.writeInt32LE(3, 18 * RECORD + STRENGTH);       // weaker than all of level 1
  changed.writeInt32LE(900, 20 * RECORD + HIT_POINTS);
  const table = path.join(scratch, "VENEMY.DAT"), modded = path.join(scratch, "MARSH.DAT");
  const mod = path.join(scratch, "marsh.json"), report = path.join(scratch, "balance.html");
  fs.writeFileSync(modded, changed);
  execFileSync(vesk_table, ["diff", "--mod", table, modded, "-o", mod, "--title", "Richer marshes"]);
  execFileSync(vesk_table, ["report", "VENEMY.DAT", "--mod", "marsh.json", "-o", "balance.html"], { cwd: scratch });
  await client.Emulation.setDeviceMetricsOverride({ width: 1200, height: 1400, deviceScaleFactor: 1, mobile: false });
  await client.Page.navigate({ url: "file://" + report });
  await t.waitFor("the report", "document.readyState === 'complete' && document.querySelectorAll('svg.chart').length === 4");
  const box = await t.value(`(() => { const r = document.getElementById('field-gold').getBoundingClientRect();
      return { x: 0, y: 0, width: document.documentElement.clientWidth, height: r.bottom + scrollY + 16, scale: 1 }; })()`);
  const { data } = await client.Page.captureScreenshot({ format: "png", clip: box, captureBeyondViewport: true });
  fs.writeFileSync(out, Buffer.from(data, "base64"));
  console.log("wrote " + out);
}

const [vesk_table, sampleMaker, out] = process.argv.slice(2);
if (!vesk_table || !sampleMaker || !out) {
  console.error("usage: node report_screenshot.cjs VESK-TABLE VESK-MAKE-SAMPLE OUT.png");
  process.exit(2);
}
withBrowserPage(null, sampleMaker, (t) => takePicture(t, vesk_table, out)).catch((error) => {
  console.error("report_screenshot: " + (error && error.message || error));
  process.exit(1);
});
