// The page's main path in Firefox ESR, the second engine, over WebDriver BiDi: the sample tried,
// the help and the arrows, a click and the wheel, a name edited in its field, Export JSON as
// vesk-table exports, a refused import in vesk-table import's words, the mod of the edit saved
// and a mod applied, the Balance view shown, the exit question answered and the saved table
// downloaded byte for byte, no cursor left on the last picture; then a table longer than the
// table itself opened from the file input and saved whole.
//
// usage: node page_firefox_test.cjs PAGE.html VESK-MAKE-SAMPLE VESK-TABLE
"use strict";

const { execFileSync, spawnSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { runFirefoxTest } = require("./firefox_session.cjs");

const GOLD = 65;

runFirefoxTest("page_firefox_test.cjs PAGE.html VESK-MAKE-SAMPLE VESK-TABLE", async (t) => {
  if (!t.args[0]) throw new Error("no vesk-table given");
  const vesk_table = path.resolve(t.args[0]);
  const { value, waitFor, showing, press, type, name, sample, check, CTRL, RECORD } = t;
  const fieldOpen = "Module._web_entry_field_open() === 1";
  await t.open();
  await t.trySample();

  await press("F1", "F1");
  await waitFor("the help", showing("Press any key to go back"));
  await press("Tab", "Tab");
  await waitFor("the main screen again", "!" + showing("Press any key to go back"));
  await press("ArrowRight", "ArrowRight");
  await waitFor("monster 2", showing("Monster #02") + " && " + showing(name(1)));
  await press("ArrowUp", "ArrowUp");
  await waitFor("level 2", showing("Level #02") + " && " + showing(name(11)));
  check(true, "the help and the arrows work in Firefox");

  // The pointer: a click on the name's line opens its box, a click outside closes it as Esc;
  // the wheel goes to the next monster and back.
  await t.clickCell(12, 4);
  await waitFor("the name's box", fieldOpen + " && " + showing("[ Monster Name ]"));
  await t.clickCell(2, 20);
  await waitFor("the box closed", "Module._web_entry_field_open() === 0 && " + showing(name(11)));
  await t.wheelCell(40, 12, 100);
  await waitFor("the next monster", showing("Level #02: Monster #02") + " && " + showing(name(12)));
  await t.wheelCell(40, 12, -100);
  await waitFor("the monster before", showing("Level #02: Monster #01") + " && " + showing(name(11)));
  check(true, "a click and the wheel work in Firefox");

  await press("Digit1", "1");
  await waitFor("the name's field", fieldOpen);
  await press("KeyY", "y", CTRL);
  await type("Fox Ogre");
  await press("Enter", "Enter");
  await waitFor("the new name", showing("Fox Ogre") + " && Module._web_entry_field_open() === 0");
  const expected = Buffer.from(sample);
  const record = 11 * RECORD;
  expected[record] = "Fox Ogre".length;
  Buffer.from("Fox Ogre", "latin1").copy(expected, record + 1);
  expected[record + 1 + "Fox Ogre".length] = 0;
  check(true, "a name typed into its field in Firefox");

  const edited = path.join(t.scratch, "EDITED.DAT");
  fs.writeFileSync(edited, expected);
  await value("document.getElementById('export-json').click()");
  const exported = await t.downloaded("VENEMY.json");
  check(exported !== null && exported.equals(execFileSync(vesk_table, ["export", "--format", "json", edited])),
        "Export JSON in Firefox gives what vesk-table export gives" + (exported ? "" : " (no download)"));

  const refused = path.join(t.scratch, "comma.json");
  fs.writeFileSync(refused, '[{"record":1,}]');
  const words = spawnSync(vesk_table, ["import", "comma.json", "EDITED.DAT"], { cwd: t.scratch }).stderr.toString()
    .trim().split("\n").map((line) => line.replace(/^vesk-table: /, "")).join("\n");
  await t.setFiles("#import-file", [refused]);
  await waitFor("the refusal", t.statusHas("comma.json: not JSON"));
  check(await t.status() === words, "a refused JSON import in Firefox says what vesk-table import says: " +
        JSON.stringify(await t.status()));

  // The mod of the name's edit, as vesk-table diff --mod makes it; a mod of a gold applied and
  // shown; the Balance view of both.
  await value("document.getElementById('mod-save').click()");
  const mod = await t.downloaded("VENEMY-mod.json");
  check(mod !== null && mod.equals(execFileSync(vesk_table, ["diff", "--mod", path.join(t.scratch, "VENEMY.DAT"), edited])),
        "Save my changes as a mod in Firefox gives what vesk-table diff --mod gives" + (mod ? "" : " (no download)"));
  const gold = path.join(t.scratch, "gold.json");
  fs.writeFileSync(gold, JSON.stringify({ format: "vesk-mod", version: 1, changes: [
    { record: 12, field: "gold", from: sample.readInt32LE(record + GOLD), to: 4242 }] }));
  await t.setFiles("#mod-file", [gold]);
  await waitFor("the mod's gold", showing("[4242]") + " && " + t.statusHas("(applied gold.json)"));
  expected.writeInt32LE(4242, record + GOLD);
  await value("document.getElementById('balance').click()");
  await waitFor("the balance view", `(() => { const d = document.getElementById('balance-frame').contentDocument;
      return d && d.readyState === 'complete' && d.querySelectorAll('svg.chart').length === 4 &&
             d.getElementById('against').textContent === 'Against VENEMY.DAT as opened: 2 fields changed in 1 record.'; })()`);
  check(true, "a mod applied in Firefox is shown, and the Balance view has both changes");

  await press("Escape", "Escape");
  await waitFor("the exit question", showing("YES"));
  await press("KeyY", "y");
  const saved = await t.downloaded("VENEMY.DAT", 60);
  check(saved !== null && saved.equals(expected), "the saved table is downloaded in Firefox, the edit in it" +
        (saved ? "" : " (no download)"));
  const end = await value(`(() => {
      const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 9, 16).data;
      const colours = new Set();
      for (let i = 0; i < data.length; i += 4) colours.add(data[i] + "," + data[i + 1] + "," + data[i + 2]);
      return [document.getElementById('screen-text').dataset.cursor, colours.size]; })()`);
  check(end[0] === "" && end[1] === 1, "after the editor's end no cursor is left on the picture in Firefox");

  // Twice the table and one byte: all of it saved, the bytes after the table as they were.
  const long = Buffer.alloc(62619);
  sample.copy(long);
  for (let i = sample.length; i < long.length; i++) long[i] = (i * 31 + 7) % 251;
  const longPath = path.join(t.scratch, "LONG.DAT");
  fs.writeFileSync(longPath, long);
  await value("document.getElementById('effects').checked = false");
  await t.setFiles("#file", [longPath]);
  await waitFor("the long table's main screen", showing("Level #01") + " && " + t.statusHas("LONG.DAT"));
  await press("Digit3", "3");
  await waitFor("the gold's field", fieldOpen);
  await press("KeyY", "y", CTRL);
  await type("777");
  await press("Enter", "Enter");
  await waitFor("the new gold", showing("[777]"));
  await press("Escape", "Escape");
  await waitFor("the exit question", showing("YES"));
  await press("KeyY", "y");
  const longSaved = await t.downloaded("LONG.DAT", 60);
  long.writeInt32LE(777, GOLD);
  check(longSaved !== null && longSaved.equals(long), "a table of 62,619 bytes is saved whole in Firefox");
});
