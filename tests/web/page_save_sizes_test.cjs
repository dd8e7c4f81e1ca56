// Tables longer than the table itself, saved from the page: what the editor saved is what the
// user gets, byte for byte, whatever follows the table in the file (31,310 bytes, twice the table
// and one, 100 MB), both as a download of a file opened through the file input and written back
// through a file handle (the origin's private file system stands in for the user's file). The
// page reads no more of a file than the editor does. Where it cannot give the save whole, the
// status line says so under the editor's "saved".
//
// usage: node page_save_sizes_test.cjs PAGE.html VESK-MAKE-SAMPLE
"use strict";

const crypto = require("crypto");
const fs = require("fs");
const path = require("path");
const { runPageTest, check } = require("./browser_session.cjs");

const GOLD = 65;  // the first record's gold, a signed 32-bit number at this offset
const SIZES = [31310, 62619, 100 * 1024 * 1024];
// The byte at `offset` of the test's files past the table: the same in node and in the page.
const PATTERN = "((offset) => (offset * 31 + 7) % 251)";
const pattern = eval(PATTERN);

const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");

// The sample followed by the pattern, `size` bytes, with the first record's gold set to `gold`.
function tableFile(sample, size, gold) {
  const bytes = Buffer.alloc(size);
  sample.copy(bytes);
  for (let offset = sample.length; offset < size; offset++) bytes[offset] = pattern(offset);
  if (gold !== undefined) bytes.writeInt32LE(gold, GOLD);
  return bytes;
}

runPageTest("page_save_sizes_test.cjs PAGE.html VESK-MAKE-SAMPLE", async (t) => {
  const { value, waitFor, showing, press, type, sample } = t;
  await t.openServed();
  await value("document.getElementById('effects').checked = false");

  const editGoldAndSave = async (name, gold) => {
    await waitFor("the main screen of " + name, showing("Level #01") + " && " + t.statusHas(name));
    await press("Digit3", "3");
    await press("KeyY", "y", t.CTRL);
    await type(String(gold));
    await press("Enter", "Enter");
    await waitFor("the new gold", showing("[" + gold + "]"));
    await press("Escape", "Escape");
    await waitFor("the exit question", showing("YES"));
    await press("KeyY", "y");
  };

  for (const [i, size] of SIZES.entries()) {
    // Through the file input: the saved table offered as a download, the rest of the file after it.
    const name = "T" + size + ".DAT";
    const file = path.join(t.scratch, name);
    fs.writeFileSync(file, tableFile(sample, size));
    await t.setFiles("#file", [file]);
    await editGoldAndSave(name, 1000 + i);
    const got = await t.downloaded(name, 120);
    const expected = tableFile(sample, size, 1000 + i);
    check(got !== null && got.length === size && sha256(got) === sha256(expected) &&
          await value(t.statusHas("vesk-edit: saved " + name)),
          "a table of " + size + " bytes is saved as a download of " + size + " bytes: the edit, and the bytes " +
          "after the table as they were" + (got ? "" : " (no download)"));
    if (got) fs.rmSync(path.join(t.downloads, name));
    if (size === SIZES[SIZES.length - 1]) {
      const heap = await value("Module.HEAPU8.length");
      check(heap < size / 2, "the page read no more of it than the editor takes: its memory is " + heap + " bytes");
    }

    // Through a file handle: only the table's bytes written, in place.
    const handleName = "H" + size + ".DAT";
    await value(`(async () => {
        const root = await navigator.storage.getDirectory();
        const handle = await root.getFileHandle(${JSON.stringify(handleName)}, { create: true });
        const writable = await handle.createWritable();
        await writable.write(new Uint8Array(${JSON.stringify([...sample])}));
        const rest = new Uint8Array(${size - sample.length});
        for (let i = 0; i < rest.length; i++) rest[i] = ${PATTERN}(${sample.length} + i);
        await writable.write(rest);
        await writable.close();
        window.showOpenFilePicker = async () => [handle];
        window.pickedHandle = handle;
      })()`);
    await value("document.getElementById('open').click()");
    await editGoldAndSave(handleName, 2000 + i);
    await waitFor("the table written back", t.statusHas("Written back to " + handleName));
    const written = await value(`(async () => {
        const file = await pickedHandle.getFile();
        const digest = await crypto.subtle.digest("SHA-256", await file.arrayBuffer());
        return [file.size, Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("")];
      })()`);
    check(written[0] === size && written[1] === sha256(tableFile(sample, size, 2000 + i)),
          "a table of " + size + " bytes is written back through its handle, the edit in place and the rest as it was");
    await value(`navigator.storage.getDirectory().then((root) => root.removeEntry(${JSON.stringify(handleName)}))`);
  }

  // The file changed on disk after it was opened: its bytes after the table can no longer be
  // read, and the download holds the saved table alone, saying so.
  const changed = path.join(t.scratch, "CHANGED.DAT");
  fs.writeFileSync(changed, tableFile(sample, SIZES[1]));
  await t.setFiles("#file", [changed]);
  await waitFor("the main screen of CHANGED.DAT", showing("Level #01") + " && " + t.statusHas("CHANGED.DAT"));
  fs.appendFileSync(changed, "more");
  await editGoldAndSave("CHANGED.DAT", 3000);
  const alone = await t.downloaded("CHANGED.DAT");
  check(alone !== null && alone.equals(tableFile(sample, sample.length, 3000)) &&
        await value(t.statusHas("after the table in CHANGED.DAT could no longer be read")),
        "a file changed since it was opened: the download holds the saved table alone, and the status says so: " +
        (await t.status()).split("\n").pop());

  // The saved table gone from the page's memory before the page took it: no success alone.
  await t.setFiles("#file", [path.join(t.scratch, "T31310.DAT")]);
  await value(`const ended = Module.vesk.editorEnded;
      Module.vesk.editorEnded = (saved, lines) => { Module.FS.unlink("/vesk/VENEMY.DAT"); Module.vesk.editorEnded = ended;
                                                    ended(saved, lines); }`);
  await editGoldAndSave("T31310.DAT", 4000);
  await waitFor("the page's word on it", t.statusHas("could not take the saved table"));
  check(await value("document.getElementById('download').hidden"),
        "a save the page could not take is said so under the editor's line, and nothing is offered: " +
        (await t.status()).replace(/\n/g, " / "));
});
