// The page's mods and its Balance view: Save my changes as a mod gives what vesk-table diff --mod
// gives of the table as opened and as it is (while the editor runs and after the save); Apply a
// mod (chosen or dropped) is taken as an edit, refused with vesk-table apply's conflicts and
// refusals (one over 16 MiB by its size, before any of it is read), waits for the main screen
// as an import does; the Balance view is vesk-table report's page against the table as opened,
// byte for byte, made anew after each mod and save, in a frame that runs no script and fetches
// nothing.
//
// usage: node page_mod_test.cjs PAGE.html VESK-MAKE-SAMPLE VESK-TABLE
"use strict";

const { execFileSync, spawnSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { runPageTest, check } = require("./browser_session.cjs");

const GOLD = 65, HIT_POINTS = 134;

runPageTest("page_mod_test.cjs PAGE.html VESK-MAKE-SAMPLE VESK-TABLE", async (t) => {
  if (!t.args[0]) throw new Error("no vesk-table given");
  const vesk_table = path.resolve(t.args[0]);  // (run from the test's own folder too)
  const { value, waitFor, showing, press, type, scratch, sample, RECORD } = t;
  const at = (file) => path.join(scratch, file);
  const vesk = (args) => spawnSync(vesk_table, args, { cwd: scratch });
  // What vesk-table said on its error stream, without its name before each line.
  const words = (run) => run.stderr.toString().trim().split("\n").map((l) => l.replace(/^vesk-table: /, "")).join("\n");
  const withGold = (table, record, gold) => {
    const out = Buffer.from(table);
    out.writeInt32LE(gold, record * RECORD + GOLD);
    return out;
  };
  // A file handed to the page as a drop would hand it.
  const drop = (name, bytes) => value(`(() => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(${JSON.stringify([...bytes])})], ${JSON.stringify(name)}));
      document.dispatchEvent(new DragEvent("dragover", { dataTransfer: data, cancelable: true }));
      return document.dispatchEvent(new DragEvent("drop", { dataTransfer: data, cancelable: true })); })()`);
  await t.open();
  await value("document.getElementById('effects').checked = false");
  const requests = [];
  await t.client.Network.enable();
  // (A download's blob: URL is the page's own.)
  t.client.Network.requestWillBeSent(({ request }) => request.url.startsWith("blob:") || requests.push(request.url));
  await t.trySample();
  check(await value("document.getElementById('mod-apply').disabled === false && " +
                    "document.getElementById('balance').disabled === false"), "the mod buttons are there while the editor runs");

  // The Balance view of the table as opened: nothing changed yet.
  await value("document.getElementById('balance').click()");
  await waitFor("the balance view", "(() => { const d = document.getElementById('balance-frame').contentDocument;" +
                " return d && d.querySelectorAll('svg.chart').length === 4; })()");
  const expected = execFileSync(vesk_table, ["report", "VENEMY.DAT"], { cwd: scratch }).toString();
  check(await value("document.getElementById('balance-frame').srcdoc === " + JSON.stringify(expected)),
        "Balance shows the sample's report, as vesk-table report makes it, while nothing has changed");

  // The gold of the first monster typed in: the mod of it is vesk-table diff --mod's.
  await press("Digit3", "3");
  await press("KeyY", "y", t.CTRL);
  await type("4321");
  await press("Enter", "Enter");
  await waitFor("the new gold", showing("[4321]") + " && Module._web_entry_field_open() === 0");
  let now = withGold(sample, 0, 4321);
  fs.writeFileSync(at("NOW.DAT"), now);
  await value("document.getElementById('mod-save').click()");
  const saved = await t.downloaded("VENEMY-mod.json");
  const diff = execFileSync(vesk_table, ["diff", "--mod", at("VENEMY.DAT"), at("NOW.DAT")]);
  check(saved !== null && saved.equals(diff), "Save my changes as a mod gives what vesk-table diff --mod gives" +
        (saved ? "" : " (no download)"));
  check(await t.status() === "VENEMY-mod.json: a mod of 1 change to 1 monster in 1 level (gold)",
        "and says what it holds: " + await t.status());

  // A mod of two other fields, dropped: shown on the screen, the view made anew.
  const marsh = Buffer.from(sample);
  marsh.writeInt32LE(77, 4 * RECORD + HIT_POINTS);
  marsh.writeInt32LE(9000, 1 * RECORD + GOLD);
  fs.writeFileSync(at("MARSH.DAT"), marsh);
  execFileSync(vesk_table, ["diff", "--mod", "VENEMY.DAT", "MARSH.DAT", "-o", "marsh.json"], { cwd: scratch });
  await drop("marsh.json", fs.readFileSync(at("marsh.json")));
  await waitFor("the mod taken", t.statusHas("changed 2 fields in 2 records of VENEMY.DAT (applied marsh.json); " +
                                             "on the editor's screen now"));
  await press("ArrowRight", "ArrowRight");
  await waitFor("the second monster's gold", showing("Monster #02") + " && " + showing("[9000]"));
  now = Buffer.from(marsh);
  now.writeInt32LE(4321, GOLD);
  fs.writeFileSync(at("NOW.DAT"), now);
  await checkBalance(t, vesk_table, now, "after the mod, Balance is vesk-table report --against the table as opened");

  // The same mod again: every change there already; a mod from another table: its conflicts,
  // in vesk-table apply's words (without its hint at --force), and nothing taken.
  await t.setFiles("#mod-file", [at("marsh.json")]);
  await waitFor("the mod said applied", t.statusHas("every change is already applied"));
  const already = vesk(["apply", "marsh.json", "NOW.DAT"]).stdout.toString().trim().split("\n");
  already.push("marsh.json: " + already.pop());
  check(await t.status() === already.join("\n") && already.length === 3,
        "a mod applied again: each change there already, as vesk-table apply says:\n" + await t.status());
  fs.writeFileSync(at("OTHER.DAT"), withGold(sample, 0, 5555));
  fs.writeFileSync(at("OTHER2.DAT"), withGold(withGold(sample, 0, 6666), 1, 1));
  execFileSync(vesk_table, ["diff", "--mod", "OTHER.DAT", "OTHER2.DAT", "-o", "other.json"], { cwd: scratch });
  await t.setFiles("#mod-file", [at("other.json")]);
  await waitFor("the conflicts", t.statusHas("nothing was changed"));
  const conflicts = words(vesk(["apply", "other.json", "NOW.DAT"])).replace(" (--force writes over them)", "");
  check(await t.status() === conflicts && conflicts.split("\n").length === 3,
        "a mod's conflicts in vesk-table apply's words, nothing taken:\n" + await t.status());
  check(await value(showing("[9000]")), "after the conflicts the table is as it was");

  await checkRefusals(t, vesk, words);
  await checkWaits(t);

  // Saved with YES: the table, its mod and its balance after the run.
  await press("Escape", "Escape");
  await waitFor("the exit question", showing("YES"));
  await press("KeyY", "y");
  const table = await t.downloaded("VENEMY.DAT");
  check(table !== null && table.equals(now), "the mod's changes are saved with YES, as an edit is");
  await checkBalance(t, vesk_table, now, "after the save, Balance is of the saved table against the table as opened");
  await value("document.getElementById('mod-save').click()");
  const after = await t.downloaded("VENEMY-mod.json");
  check(after !== null && after.equals(execFileSync(vesk_table, ["diff", "--mod", at("VENEMY.DAT"), at("NOW.DAT")])) &&
        await value("document.getElementById('mod-apply').disabled === true"),
        "after the save, Save my changes as a mod gives the mod of the saved table; Apply waits for an editor");
  check(requests.length === 0, "no request left the page: " + JSON.stringify(requests.slice(0, 3)));
});

// The Balance view, once the pointer comes to it: byte for byte the page vesk-table report makes
// of `table` against the sample, named as the page names them, in a frame that may run no
// script.
async function checkBalance(t, vesk_table, table, what) {
  const folder = path.join(t.scratch, "report");
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, "VENEMY.DAT"), table);
  fs.writeFileSync(path.join(folder, "VENEMY.DAT as opened"), t.sample);
  const expected = execFileSync(vesk_table, ["report", "VENEMY.DAT", "--against", "VENEMY.DAT as opened"],
                                { cwd: folder }).toString();
  await t.value("document.getElementById('balance-view').dispatchEvent(new PointerEvent('pointerenter'))");
  // (Made anew, loaded, and the frame then fitted to the report's height.)
  await t.waitFor("the balance made anew", `(() => { const f = document.getElementById('balance-frame');
      const d = f.contentDocument;
      return f.srcdoc === ${JSON.stringify(expected)} && d.readyState === 'complete' &&
             d.querySelectorAll('svg.chart').length === 4 &&
             f.getBoundingClientRect().height >= d.documentElement.scrollHeight; })()`);
  const frame = await t.value(`(() => { const f = document.getElementById('balance-frame'), d = f.contentDocument;
      return { sandbox: f.getAttribute('sandbox'), scripts: d.scripts.length,
               policy: d.querySelector('meta[http-equiv="Content-Security-Policy"]').content }; })()`);
  check(frame.sandbox === "allow-same-origin" && frame.scripts === 0 && frame.policy.startsWith("default-src 'none'"),
        what + " (" + JSON.stringify(frame) + ")");
}

// Files that are no mod, each refused in vesk-table apply's words, and one over 16 MiB by its
// size before any of it is read (a sparse 3 GB file: nothing of it in the page's memory).
async function checkRefusals(t, vesk, words) {
  const changes = (n) => '{"format": "vesk-mod", "version": 1, "changes": [' + Array(n).fill("{}").join(",") + "]}";
  const files = [
    ["cut.json", '{"format": "vesk-mod", "changes": [{"record": 1,'],
    ["pack.json", '{"format": "vesk-pack", "version": 1, "changes": []}'],
    ["v2.json", '{"format": "vesk-mod", "version": 2, "changes": []}'],
    ["record.json", '{"format": "vesk-mod", "version": 1, "changes": [{"record": 132, "field": "gold", "from": 1, "to": 2},' +
                    ' {"record": 1, "field": "colour", "from": 1, "to": 2}]}'],
    ["million.json", changes(1000000)],
  ];
  // The JSON export of the editor's table, as Export JSON takes it.
  const exportJson = () => t.value(`(() => {
      const name = Module._malloc(16);
      Module.stringToUTF8("VENEMY.DAT", name, 16);
      const size = Module._web_export(1, name);
      Module._free(name);
      return Module.UTF8ToString(Module._web_export_bytes(), size); })()`);
  const before = await exportJson();
  for (const [name, text] of files) {
    fs.writeFileSync(path.join(t.scratch, name), text);
    const expected = words(vesk(["apply", name, "NOW.DAT"]));
    await t.value("document.getElementById('status').textContent = ''");
    await t.setFiles("#mod-file", [path.join(t.scratch, name)]);
    await t.waitFor("the refusal of " + name, t.statusHas("nothing was changed"));
    const said = await t.status();
    check(said === expected, "a mod " + name + " is refused in vesk-table apply's words: " + JSON.stringify(said) +
          (said === expected ? "" : " against " + JSON.stringify(expected)));
  }
  const huge = path.join(t.scratch, "huge.json");
  fs.closeSync(fs.openSync(huge, "w"));
  fs.truncateSync(huge, 3 * 1024 ** 3);
  const heap = await t.value("Module.HEAPU8.length");
  await t.setFiles("#mod-file", [huge]);
  await t.waitFor("the huge mod's refusal", t.statusHas("huge.json is over 16 MiB"));
  check(await t.status() === words(vesk(["apply", "huge.json", "NOW.DAT"])) &&
        await t.value("Module.HEAPU8.length") === heap && await exportJson() === before,
        "a mod over 16 MiB is refused by its size, in vesk-table's words, none of it read; the table as it was");
}

// A mod while a box is open waits for the main screen, as an import does: refused while the
// field waits for a key; held when it comes while the box closes, and taken once the main screen
// waits.
async function checkWaits(t) {
  const { value, waitFor, showing, press } = t;
  fs.writeFileSync(path.join(t.scratch, "gold.json"),
                   '{"format": "vesk-mod", "version": 1, "changes": [{"record": 2, "field": "gold", "from": 9000, "to": 97}]}');
  await press("Digit1", "1");
  await waitFor("the name's field", "Module._web_entry_field_open() === 1");
  await t.setFiles("#mod-file", [path.join(t.scratch, "gold.json")]);
  await waitFor("the mod to wait", t.statusHas("The mod waits for the main screen"));
  await value(`(() => {
      const shown = Module.vesk.showPixels;
      Module.vesk.showPixels = (...args) => {
        shown(...args);
        if (args[5]) return;  // (a blink's, while the field still waits)
        Module.vesk.showPixels = shown;
        const bytes = new TextEncoder().encode(${JSON.stringify(fs.readFileSync(path.join(t.scratch, "gold.json"), "utf8"))});
        const at = Module._malloc(bytes.length), name = Module._malloc(16), table = Module._malloc(16);
        Module.HEAPU8.set(bytes, at);
        Module.stringToUTF8("held.json", name, 16);
        Module.stringToUTF8("VENEMY.DAT", table, 16);
        window.heldSaid = Module.UTF8ToString(Module._web_mod_apply(name, at, bytes.length, table));
        for (const pointer of [at, name, table]) Module._free(pointer);
      };
    })()`);
  await press("Escape", "Escape");
  await waitFor("the held mod's gold", showing("[97]") + " && " + t.statusHas("(applied held.json)"));
  check(await value("window.heldSaid === ''"), "a mod while a box is open waits for the main screen; one while the box " +
        "closes is held and taken once it waits");
  // And back, by the mod reversed as a user would write it.
  fs.writeFileSync(path.join(t.scratch, "back.json"),
                   '{"format": "vesk-mod", "version": 1, "changes": [{"record": 2, "field": "gold", "from": 97, "to": 9000}]}');
  await t.setFiles("#mod-file", [path.join(t.scratch, "back.json")]);
  await waitFor("the gold back", showing("[9000]") + " && " + t.statusHas("(applied back.json)"));
}
