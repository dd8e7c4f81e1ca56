// The page's ways with a table beyond the keys: a table dropped on the page opens; Export CSV
// and Export JSON give what vesk-table export gives; an import (button or drop) is refused with
// its problems in vesk-table's words (a thousand in a row leave the editor as it was; one over
// the size cap before any of it is read), held while a box closes, or shown on the editor's
// screen and saved like an edit; and a table written back to its file meets a change made to
// that file meanwhile as the editor's question.
//
// usage: node page_table_test.cjs PAGE.html VESK-MAKE-SAMPLE VESK-TABLE
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { runPageTest, check, FAKE_WRITABLE } = require("./browser_session.cjs");

const GOLD = 65;  // a record's gold, a signed 32-bit number at this offset

runPageTest("page_table_test.cjs PAGE.html VESK-MAKE-SAMPLE VESK-TABLE", async (t) => {
  if (!t.args[0]) throw new Error("no vesk-table given");
  const vesk_table = path.resolve(t.args[0]);  // (run from the test's own folder too)
  const { value, waitFor, showing, press, sample, RECORD } = t;
  await t.open();
  await value("document.getElementById('effects').checked = false");

  // Files handed to the page as a drop would hand them.
  const drop = (name, bytes) => value(`(() => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(${JSON.stringify([...bytes])})], ${JSON.stringify(name)}));
      document.dispatchEvent(new DragEvent("dragover", { dataTransfer: data, cancelable: true }));
      return document.dispatchEvent(new DragEvent("drop", { dataTransfer: data, cancelable: true })); })()`);
  const statusHas = (text) => "document.getElementById('status').textContent.includes(" + JSON.stringify(text) + ")";

  // A table of one's own, dropped: the editor opens it.
  const own = Buffer.from(sample);
  own.writeInt32LE(4242, GOLD);
  const dropped = await drop("DROPPED.DAT", own);
  await waitFor("the dropped table's main screen", showing("Level #01") + " && " + showing("[4242]") +
                " && " + statusHas("DROPPED.DAT"));
  check(dropped === false, "a table dropped on the page opens in the editor, the drop kept from the browser");

  await checkExports(t, vesk_table, own);
  const imported = await checkImports(t, drop, statusHas, own);
  await checkRefusals(t, vesk_table, imported);

  // The import is saved like an edit: the exit question, then the download.
  await press("Escape", "Escape");
  await waitFor("the exit question", showing("YES"));
  await press("KeyY", "y");
  const saved = await t.downloaded("DROPPED.DAT");
  check(saved !== null && saved.equals(imported), "the imported change is saved with YES, as an edit is");

  await checkChangedOnDisk(t, statusHas, RECORD);
});

// Export CSV and Export JSON: byte for byte what vesk-table export makes of the same table.
async function checkExports(t, vesk_table, table) {
  const tablePath = path.join(t.scratch, "EXPORTED.DAT");
  fs.writeFileSync(tablePath, table);
  for (const [button, name, format] of [["export-csv", "DROPPED.csv", "csv"], ["export-json", "DROPPED.json", "json"]]) {
    await t.value(`document.getElementById('${button}').click()`);
    const got = await t.downloaded(name);
    const expected = execFileSync(vesk_table, ["export", "--format", format, tablePath]);
    check(got !== null && got.equals(expected), "Export " + format.toUpperCase() + " gives " + name +
          ", what vesk-table export gives" + (got ? "" : " (no download)"));
  }
}

// Imports through the button's file input and by a drop: refusals change nothing; a good file
// is shown at once. The table as it should then be saved.
async function checkImports(t, drop, statusHas, table) {
  const { client, value, waitFor, showing, press } = t;
  const { DOM } = client;
  const { root } = await DOM.getDocument();
  const { nodeId } = await DOM.querySelector({ nodeId: root.nodeId, selector: "#import-file" });
  const importFile = async (name, text) => {
    const file = path.join(t.scratch, name);
    fs.writeFileSync(file, text);
    await DOM.setFileInputFiles({ nodeId, files: [file] });
  };

  // Some columns only, without the box ticked: every problem, and nothing changed.
  await importFile("gold.csv", "record,gold\n1,99\n");
  await waitFor("the refusal", statusHas("nothing was changed"));
  const refusal = await t.status();
  check(refusal.includes("gold.csv, line 1: column name is missing") && refusal.includes("only some columns or records") &&
        await value(showing("[4242]")), "an import of some columns is refused until the box is ticked: " +
        refusal.split("\n").pop());

  // A bad number, dropped: its line and column.
  await drop("bad.csv", Buffer.from("record,gold\n1,lots\n"));
  await waitFor("the bad number's refusal", statusHas("bad.csv, line 2, column gold"));
  check(await value(showing("[4242]")), "a dropped file with a bad number changes nothing");

  // While a field's box is open, the import waits for the main screen: refused at once while
  // the field waits for a key, or, come while the box still opens, where the field first does.
  await value("document.getElementById('partial').checked = true");
  await press("Digit1", "1");
  await importFile("gold.csv", "record,gold\n1,99\n");
  await waitFor("the import to wait", statusHas("waits for the main screen"));
  check(true, "an import while a box is open is not taken: " + await t.status());

  // An import that comes while the box closes (here at the first picture drawn after Esc, the
  // box's area given back before the main screen waits again) is held, and taken once it waits.
  await value(`(() => {
      const shown = Module.vesk.showPixels;
      Module.vesk.showPixels = (...args) => {
        shown(...args);
        if (args[5]) return;  // (a blink's, while the field still waits)
        Module.vesk.showPixels = shown;
        const bytes = new TextEncoder().encode("record,gold\\n1,97\\n");
        const at = Module._malloc(bytes.length), name = Module._malloc(16);
        Module.HEAPU8.set(bytes, at);
        Module.stringToUTF8("held.csv", name, 16);
        window.heldSaid = Module.UTF8ToString(Module._web_import(name, at, bytes.length, 1));
        Module._free(at);
        Module._free(name);
      };
    })()`);
  await press("Escape", "Escape");
  await waitFor("the held import's gold", showing("[97]") + " && " + statusHas("held.csv: changed 1 field"));
  check(await value("window.heldSaid === ''"), "an import while the box closes is held and taken once the main screen waits");

  // Ticked, from the main screen: shown at once.
  await importFile("gold.csv", "record,gold\n1,99\n");
  await waitFor("the imported gold", showing("[99]"));
  const took = await t.status();
  check(took.includes("changed 1 field in 1 record (a partial import: columns gold; 1 record)"),
        "a partial import is shown on the editor's screen at once, with vesk-table's words: " + took);
  const expected = Buffer.from(table);
  expected.writeInt32LE(99, GOLD);
  return expected;
}

// A thousand refused JSON imports in a row, each in vesk-table import's words; after them the
// editor still works and its table exports as before. Then an import over 16 MiB, refused by
// its size without being read (a sparse 3 GB file: nothing of it in the page's memory).
async function checkRefusals(t, vesk_table, table) {
  const { value, waitFor, showing, press } = t;
  const tablePath = path.join(t.scratch, "REFUSING.DAT");
  fs.writeFileSync(tablePath, table);
  const exported = execFileSync(vesk_table, ["export", "--format", "json", tablePath]);
  const files = [
    ["comma.json", '[{"record":1,}]'],
    ["cut.json", exported.subarray(0, 5000).toString("latin1")],
    ["overflow.json", "[1e999999]"],
    ["long.json", "[" + Array(5000).fill("{}").join(",") + "]"],
  ];
  const words = {};
  for (const [name, text] of files) {
    fs.writeFileSync(path.join(t.scratch, name), text);
    const run = require("child_process").spawnSync(vesk_table, ["import", name, "REFUSING.DAT"], { cwd: t.scratch });
    words[name] = run.stderr.toString().trim().split("\n").map((line) => line.replace(/^vesk-table: /, "")).join("\n");
  }
  await value("document.getElementById('partial').checked = false");
  // The JSON export of the editor's table, as Export JSON takes it.
  const exportJson = () => value(`(() => {
      const name = Module._malloc(16);
      Module.stringToUTF8("REFUSING.DAT", name, 16);
      const size = Module._web_export(1, name);
      Module._free(name);
      return Module.UTF8ToString(Module._web_export_bytes(), size); })()`);
  const jsonBefore = await exportJson();
  const said = await value(`(async () => {
      const files = ${JSON.stringify(files)};
      const status = document.getElementById("status");
      const said = {};
      for (let i = 0; i < 1000; i++) {
        const [name, text] = files[i % files.length];
        const shown = new Promise((resolve) => new MutationObserver((changes, observer) => {
          observer.disconnect();
          resolve();
        }).observe(status, { childList: true, characterData: true, subtree: true }));
        const data = new DataTransfer();
        data.items.add(new File([text], name));
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: data, cancelable: true }));
        await shown;
        said[name] = status.textContent;
      }
      return said;
    })()`);
  for (const [name] of files)
    check(said[name] === words[name], "a refused import of " + name + " says what vesk-table import says: " +
          JSON.stringify(said[name]) + (said[name] === words[name] ? "" : " against " + JSON.stringify(words[name])));
  const jsonAfter = await exportJson();
  await press("ArrowRight", "ArrowRight");
  await waitFor("the next monster", showing("Monster #02"));
  await press("ArrowLeft", "ArrowLeft");
  await waitFor("the first monster again", showing("Monster #01") + " && " + showing("[99]"));
  check(jsonAfter === jsonBefore && t.errors.length === 0,
        "after 1000 refused imports the editor works and its table exports byte for byte as before");

  const huge = path.join(t.scratch, "huge.json");
  fs.closeSync(fs.openSync(huge, "w"));
  fs.truncateSync(huge, 3 * 1024 ** 3);
  const heap = await value("Module.HEAPU8.length");
  await t.setFiles("#import-file", [huge]);
  await waitFor("the huge import's refusal", t.statusHas("huge.json is over 16 MiB, far more than an export"));
  check(await value("Module.HEAPU8.length") === heap,
        "an import over 16 MiB is refused by its size, in vesk-table's words, none of it read into the page");
}

// A table opened through a file handle (a stand-in for Chromium's picker, over a file whose
// bytes and time the test changes as another program would) and saved back.
async function checkChangedOnDisk(t, statusHas, RECORD) {
  const { value, waitFor, showing, press, type, sample } = t;
  await value(`window.disk = { bytes: new Uint8Array(${JSON.stringify([...sample])}), lastModified: 1000, writes: 0 };
      window.showOpenFilePicker = async () => [{
        kind: "file",
        getFile: async () => new File([disk.bytes], "DISK.DAT", { lastModified: disk.lastModified }),
        createWritable: async (options) => ${FAKE_WRITABLE}(disk.bytes, options && options.keepExistingData, (bytes) => {
          disk.bytes = bytes;
          disk.lastModified += 1;
          disk.writes++;
        }),
      }];
      window.otherProgram = (offset, byte) => { disk.bytes = disk.bytes.slice(); disk.bytes[offset] = byte; disk.lastModified += 1000; };`);
  const openAndEditGold = async (gold) => {
    await value("document.getElementById('open').click()");
    await waitFor("the disk table's main screen", showing("Level #01") + " && " + statusHas("DISK.DAT"));
    await press("Digit3", "3");
    await press("KeyY", "y", t.CTRL);
    await type(String(gold));
    await press("Enter", "Enter");
    await waitFor("the new gold", showing("[" + gold + "]"));
  };
  const leaveWithYes = async () => {
    await press("Escape", "Escape");
    await waitFor("the exit question", showing("YES"));
    await press("KeyY", "y");
  };
  const diskBytes = async () => Buffer.from(await value("Array.from(disk.bytes)"));

  // Another program changes a byte of the last record: the question; BACK keeps the edit,
  // OVERWRITE writes the editor's table over the change.
  await openAndEditGold(31);
  await value(`otherProgram(${130 * RECORD + 2}, 0x41)`);
  await leaveWithYes();
  await waitFor("the changed-on-disk question", showing("The file changed since it was loaded!"));
  await press("KeyB", "b");
  await waitFor("the main screen again", showing("[31]") + " && !" + showing("The file changed"));
  await leaveWithYes();
  await waitFor("the question again", showing("The file changed since it was loaded!"));
  await press("KeyO", "o");
  await waitFor("the table written back", "disk.writes === 1");
  const overwritten = Buffer.from(sample);
  overwritten.writeInt32LE(31, GOLD);
  check((await diskBytes()).equals(overwritten),
        "a file changed on disk gets the question; BACK keeps the edit, OVERWRITE writes the table back");

  // A file whose time changed but not its bytes is saved over without the question, as the
  // editor compares the bytes it loaded.
  await openAndEditGold(32);
  await value("disk.lastModified += 5000");
  await leaveWithYes();
  await waitFor("the table written back", "disk.writes === 2");
  check(!(await value(showing("The file changed"))), "a file touched but not changed is saved without the question");

  // A change after the save looked, before the page writes the table back: not written, and
  // offered as a download instead.
  await openAndEditGold(33);
  await value(`const ended = Module.vesk.editorEnded;
      Module.vesk.editorEnded = (saved, lines) => { otherProgram(3, 0x42); Module.vesk.editorEnded = ended;
                                                    ended(saved, lines); }`);
  await leaveWithYes();
  await waitFor("the refusal to write back", statusHas("changed on disk after the save looked at it"));
  const offered = await t.downloaded("DISK.DAT");
  const expected = Buffer.from(overwritten);
  expected.writeInt32LE(33, GOLD);
  check((await value("disk.writes")) === 2 && (await diskBytes())[3] === 0x42 && offered !== null && offered.equals(expected),
        "a file changed between the save and the write-back is left as it is, the table offered as a download");
}
