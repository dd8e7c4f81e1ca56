// The README's picture of the web page's Balance view: the sample with a small mod of its own
// applied in the page (richer marsh monsters on level 2, one far past the rest, and a weaker
// one, as the report's picture has them), taken from headless Chromium from the page's top to
// the end of the view's gold chart.
//
// usage: node page_balance_screenshot.cjs PAGE.html VESK-MAKE-SAMPLE VESK-TABLE OUT.png
// Exits 77 with one line without Chromium or the node modules, 1 when it could not be taken.
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { withBrowserPage, pageArguments } = require("./browser_session.cjs");

const RECORD = 239, STRENGTH = 61, GOLD = 65, HIT_POINTS = 134;

async function takePicture(t, vesk_table, out) {
  const { client, value, waitFor, scratch } = t;
  const changed = Buffer.from(t.sample);
  for (let record = 11; record < 22; record++) {
    const at = record * RECORD + GOLD;
    changed.writeInt32LE(Math.round(changed.readInt32LE(at) * 1.6), at);
  }
  changed.writeInt32LE(2400, 15 * RECORD + GOLD);
  changed.writeInt32LE(3, 18 * RECORD + STRENGTH);
  changed.writeInt32LE(900, 20 * RECORD + HIT_POINTS);
  fs.writeFileSync(path.join(scratch, "MARSH.DAT"), changed);
  execFileSync(vesk_table, ["diff", "--mod", "VENEMY.DAT", "MARSH.DAT", "-o", "marsh.json", "--title", "Richer marshes"],
               { cwd: scratch });

  await client.Emulation.setDeviceMetricsOverride({ width: 1200, height: 900, deviceScaleFactor: 1, mobile: false });
  await t.open();
  await value("document.getElementById('effects').checked = false");
  await t.trySample();
  await t.setFiles("#mod-file", [path.join(scratch, "marsh.json")]);
  await waitFor("the mod taken", t.statusHas("(applied marsh.json)"));
  await value("document.getElementById('balance').click()");
  await waitFor("the balance view", `(() => { const f = document.getElementById('balance-frame'), d = f.contentDocument;
      return d && d.readyState === 'complete' && d.getElementById('against') !== null &&
             f.getBoundingClientRect().height >= d.documentElement.scrollHeight; })()`);
  const box = await value(`(() => { const f = document.getElementById('balance-frame');
      const gold = f.contentDocument.getElementById('field-gold').getBoundingClientRect();
      return { x: 0, y: 0, width: document.documentElement.clientWidth,
               height: f.getBoundingClientRect().top + scrollY + gold.bottom + 16, scale: 1 }; })()`);
  const { data } = await client.Page.captureScreenshot({ format: "png", clip: box, captureBeyondViewport: true });
  fs.writeFileSync(out, Buffer.from(data, "base64"));
  console.log("wrote " + out);
}

const USAGE = "page_balance_screenshot.cjs PAGE.html VESK-MAKE-SAMPLE VESK-TABLE OUT.png";
const { pagePath, sampleMaker, args } = pageArguments(USAGE);
if (args.length !== 2) {
  console.error("usage: node " + USAGE);
  process.exit(2);
}
withBrowserPage(pagePath, sampleMaker, (t) => takePicture(t, path.resolve(args[0]), args[1])).catch((error) => {
  console.error("page_balance_screenshot: " + (error && error.message || error));
  process.exit(1);
});
