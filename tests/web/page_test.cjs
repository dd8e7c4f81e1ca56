// The web page end to end in Debian's headless Chromium, over the DevTools protocol: opened
// from file://, the sample tried, monsters and levels navigated, a text field and a number field
// edited, the exit question answered, the saved table downloaded and compared byte for byte
// with the sample maker's table changed as the edits say; and pixels of the canvas checked.
//
// usage: node page_test.cjs PAGE.html VESK-MAKE-SAMPLE
"use strict";

const fs = require("fs");
const path = require("path");
const { runPageTest, check, FAKE_WRITABLE, RECORD, ALT, CTRL } = require("./browser_session.cjs");

// In the page: the colour [r, g, b] of the picture's pixel (px, py) among the pixels the page
// puts, those of the rectangle (x, y, width, height); null outside it.
const PIXEL_IN = `((rgba, x, y, width, height, px, py) => {
    if (px < x || px >= x + width || py < y || py >= y + height) return null;
    const i = 4 * ((py - y) * width + (px - x));
    return [rgba[i], rgba[i + 1], rgba[i + 2]]; })`;

runPageTest("page_test.cjs PAGE.html VESK-MAKE-SAMPLE", async (t) => {
  const { client, value, waitFor, screen, showing, press, type, name, sample, downloads, scratch } = t;
  const { Page } = client;

  // The media queries the page asks for the device pixel ratio, kept for checkFit.
  await Page.addScriptToEvaluateOnNewDocument({ source: `{
      const matchMedia = window.matchMedia.bind(window);
      window.ratioQueries = [];
      window.matchMedia = (query) => {
        const list = matchMedia(query);
        if (query.includes("resolution")) ratioQueries.push(list);
        return list;
      }; }` });
  const opened = Date.now();
  await t.open();
  console.log("figure: page " + fs.statSync(t.pagePath).size + " bytes, ready " + (Date.now() - opened) + " ms after the navigation");

  const started = Date.now();
  await value("document.getElementById('sample').click()");
  await waitFor("the first main screen", showing("Level #01") + " && " + showing(name(0)));
  console.log("figure: first main screen " + (Date.now() - started) + " ms after the click");

  // The canvas at a whole multiple, pixels sharp.
  const look = await value(`(() => { const c = document.getElementById('screen');
      return [c.width, c.height, parseFloat(c.style.width), getComputedStyle(c).imageRendering]; })()`);
  check(look[0] === 720 && look[1] === 400, "the canvas is 720x400");
  check(look[2] % 720 === 0 && look[3] === "pixelated", "shown at a whole multiple, pixelated: " + look);

  await checkFit(t);

  const linePixel = await checkPixels(value, screen);

  // The cursor blinks while the editor waits for a key: the page draws again as it turns on and
  // off, the cell's bottom row in the cell's foreground and then in its background, and puts
  // only that cell on the canvas.
  const cursor = await value("document.getElementById('screen-text').dataset.cursor");
  check(/^\d+,\d+$/.test(cursor), "the main screen shows the cursor, at " + cursor);
  if (/^\d+,\d+$/.test(cursor)) {
    const [row, column] = cursor.split(",").map(Number);
    await value(`window.cursorSeen = new Set();
        window.blinkRects = new Set();
        const drawn = Module.vesk.showPixels;
        Module.vesk.showPixels = (rgba, x, y, width, height, blinking) => {
          drawn(rgba, x, y, width, height, blinking);
          if (blinking) blinkRects.add([x, y, width, height].join(","));
          const colour = ${PIXEL_IN}(rgba, x, y, width, height, ${column} * 9, ${row} * 16 + 15);
          if (colour) cursorSeen.add(colour.join(","));
          if (cursorSeen.size >= 2) Module.vesk.showPixels = drawn;
        }`);
    await waitFor("the cursor to blink", "window.cursorSeen.size >= 2", 10);
    const rects = await value("[...blinkRects]");
    const over = await value(`(() => { const b = document.getElementById('blink'), s = document.getElementById('screen');
        const [br, sr] = [b.getBoundingClientRect(), s.getBoundingClientRect()], k = sr.width / 720;
        return !b.hidden && [b.width, b.height, Math.round((br.left - sr.left) / k), Math.round((br.top - sr.top) / k),
                             Math.round(br.width / k), Math.round(br.height / k)].join(","); })()`);
    check(rects.length === 1 && rects[0] === [column * 9, row * 16, 9, 16].join(",") &&
          over === [9, 16, column * 9, row * 16, 9, 16].join(","),
          "the cursor blinks while the editor waits, only its cell put anew, on a canvas over that cell: " +
          rects.join(" ") + " / " + over);
  }

  // A new picture is never covered by the blinking cells of the one before.
  await value(`window.coveredAtPresent = [];
      const shownText = Module.vesk.showText;
      Module.vesk.showText = (...args) => {
        shownText(...args);
        coveredAtPresent.push(getComputedStyle(document.getElementById('blink')).display !== 'none');
      }`);

  // Which keys the page kept from the browser, as seen after its own handler.
  await value(`window.keptKeys = [];
      window.addEventListener("keydown", (e) => keptKeys.push([e.code, e.ctrlKey, e.altKey, e.defaultPrevented]))`);

  // F1's help, closed by Tab.
  await press("F1", "F1");
  await waitFor("the help", showing("Press any key to go back"));
  await press("Tab", "Tab");
  await waitFor("the main screen again", "!" + showing("Press any key to go back"));

  // Through the monsters and levels: next monster, next level, next monster, previous level.
  await press("ArrowRight", "ArrowRight");
  await waitFor("monster 2", showing("Monster #02") + " && " + showing(name(1)));
  await press("ArrowUp", "ArrowUp");
  await waitFor("level 2", showing("Level #02") + " && " + showing("Monster #01") + " && " + showing(name(11)));
  await press("Numpad6", "ArrowRight");  // the keypad's arrow, Num Lock off
  await waitFor("level 2, monster 2", showing("Level #02") + " && " + showing("Monster #02") + " && " + showing(name(12)));
  check(true, "navigated with the arrows and the keypad");

  // The name: erased with Ctrl-Y, typed anew, the first letter put in upper case with Alt-2.
  const newName = "<i>test ogre</i> & co";
  await press("Digit1", "1");
  await new Promise((resolve) => setTimeout(resolve, 300));  // the box opens
  await press("KeyY", "y", CTRL);
  await type(newName + "x");
  await press("Backspace", "Backspace");
  await press("Home", "Home");
  await press("ArrowRight", "ArrowRight");
  await press("ArrowRight", "ArrowRight");
  await press("ArrowRight", "ArrowRight");
  await press("Digit2", "2", ALT);  // t -> T
  await press("ArrowRight", "ArrowRight");
  await press("Digit1", "1", ALT);  // e stays e
  await press("ArrowRight", "ArrowRight", CTRL);  // to the next word
  await press("Insert", "Insert");                // overwriting
  await type("O");
  await press("ArrowLeft", "ArrowLeft", CTRL);
  await press("Insert", "Insert");                // inserting again
  await press("Enter", "Enter");
  const shownName = "<i>Test Ogre</i> & co";
  await waitFor("the new name", showing(shownName));
  check(await value("document.getElementById('screen-text').children.length === 0"),
        "the screen's text holds no markup, only text: " + shownName);

  // Strength: erased to the end with F6 from the start, typed anew.
  await press("Digit2", "2");
  await new Promise((resolve) => setTimeout(resolve, 300));
  await press("Home", "Home");
  await press("F6", "F6");
  await type("4321");
  await press("Enter", "Enter");
  await waitFor("the new strength", showing("4321"));

  const covered = await value("coveredAtPresent");
  check(covered.length > 5 && covered.every((c) => !c), "no new picture is covered by the blinking cells of an " +
        "old one (" + covered.length + " pictures)");

  await press("F12", "F12");  // no PC key: the browser's own
  const kept = await value("keptKeys");
  const f12 = kept.filter((k) => k[0] === "F12");
  check(f12.length > 0 && f12.every((k) => !k[3]), "F12, no key of the PC's, is left to the browser");
  for (const [code, ctrl, alt, what] of [["F1", false, false, "F1"], ["Tab", false, false, "Tab"],
                                          ["KeyY", true, false, "Ctrl-Y"], ["Digit2", false, true, "Alt-2"],
                                          ["Digit1", false, true, "Alt-1"], ["Backspace", false, false, "Backspace"],
                                          ["F6", false, false, "F6"]]) {
    const seen = kept.filter((k) => k[0] === code && k[1] === ctrl && k[2] === alt);
    check(seen.length > 0 && seen.every((k) => k[3]), what + " is kept from the browser");
  }

  // Leaving: the exit question, answered yes. Every picture the page draws meanwhile gives the
  // colour of a pixel of the screen's frame, which the fade at the end takes down to black.
  if (linePixel) {
    await value(`window.fadeSeen = [];
        const draw = Module.vesk.showPixels;
        Module.vesk.showPixels = (rgba, x, y, width, height, blinking) => {
          draw(rgba, x, y, width, height, blinking);
          const colour = ${PIXEL_IN}(rgba, x, y, width, height, ${linePixel.x}, ${linePixel.y});
          if (colour) fadeSeen.push([...colour, performance.now()]);
        }`);
  }
  await value(`window.cursorsShown = [];
      const showText = Module.vesk.showText;
      Module.vesk.showText = (text, row, column) => { showText(text, row, column); cursorsShown.push([row, column]); }`);
  await press("Escape", "Escape");
  await waitFor("the exit question", showing("YES"));
  await press("KeyY", "y");
  await waitFor("the editor's end", "!document.getElementById('download').hidden", 60);
  // The last picture stays, without the cursor, which no longer blinks either.
  const cursors = await value("cursorsShown");
  const [lastRow, lastColumn] = cursors.length > 1 ? cursors[cursors.length - 2] : [-1, -1];
  const endCell = lastRow < 0 ? [] : await value(`(() => {
      const data = document.getElementById('screen').getContext('2d').getImageData(${lastColumn * 9}, ${lastRow * 16}, 9, 16).data;
      return new Set(Array.from({ length: data.length / 4 }, (_, i) => data[4 * i] + "," + data[4 * i + 1] + "," + data[4 * i + 2])).size; })()`);
  check(cursors[cursors.length - 1][0] === -1 && (await screen()).split("\n")[lastRow].trim() === "" && endCell === 1,
        "after the editor's end its last picture shows no cursor (its cell at " + lastRow + "," + lastColumn + " is blank)");
  if (linePixel) {
    const seen = await value("fadeSeen");
    const brightness = seen.map(([r, g, b]) => r + g + b);
    const falling = brightness.slice(brightness.indexOf(Math.max(...brightness)));
    const steps = new Set(falling).size;
    check(falling.every((v, i) => i === 0 || v <= falling[i - 1]) && falling[falling.length - 1] === 0 && steps >= 8,
          "the fade at the end takes the frame's line down to black in " + steps + " steps");
    // Its length: the DAC's values fall by one each retrace, so a colour whose largest 6-bit
    // value is v is black v frames of 1/70 s after its start, v - 1 after its first dimmed
    // picture. A fade that skipped its waits would take a few ms; the upper bound leaves room
    // for a slow machine's late timers.
    const top = brightness.indexOf(Math.max(...brightness));
    const dimmed = brightness.findIndex((v, i) => i > top && v < brightness[top]);
    const black = brightness.findIndex((v, i) => i > top && v === 0);
    const fade_ms = dimmed >= 0 && black >= 0 ? seen[black][3] - seen[dimmed][3] : -1;
    const largest = Math.round(Math.max(...seen[top].slice(0, 3)) * 63 / 255);
    const expected_ms = (largest - 1) * 1000 / 70.086;
    check(fade_ms >= 0.9 * expected_ms && fade_ms <= expected_ms + 2000,
          "the fade at the end lasts " + Math.round(fade_ms) + " ms from its first step to black (" +
          (largest - 1) + " frames: " + Math.round(expected_ms) + " ms)");
  }

  const expected = Buffer.from(sample);
  const record = 12 * RECORD;
  const text = Buffer.from(shownName, "latin1");
  expected[record] = text.length;
  text.copy(expected, record + 1);
  expected[record + 1 + text.length] = 0;
  expected.writeInt32LE(4321, record + 61);

  const got = await t.downloaded("VENEMY.DAT");
  check(got !== null, "the saved table was offered as a download named VENEMY.DAT");
  if (got) {
    let first = -1;
    for (let i = 0; i < Math.max(got.length, expected.length); i++) if (got[i] !== expected[i]) { first = i; break; }
    check(got.length === expected.length && first === -1,
          "the downloaded table is the sample with the two edits" +
          (first >= 0 ? " (first difference at byte " + first + ", record " + Math.floor(first / RECORD) +
                        " offset " + first % RECORD + ")" : ""));
  }
  // A table of one's own, through the page's file input: saved under its own name.
  await openOwnTable(t);

  // Where the File System Access API gives a handle (Chromium's file picker), the saved table
  // is written back through it. The picker is the user's to answer: here a stand-in gives the
  // handle, and what the page writes through it is compared.
  await value(`window.writtenBack = null;
      window.pickedBytes = new Uint8Array(${JSON.stringify([...sample])});
      window.showOpenFilePicker = async () => [{
        getFile: async () => new File([pickedBytes], "PICKED.DAT", { lastModified: 1000 }),
        createWritable: async (options) =>
          ${FAKE_WRITABLE}(pickedBytes, options && options.keepExistingData, (bytes) => { writtenBack = Array.from(bytes); }),
      }]`);
  await value("document.getElementById('open').click()");
  await waitFor("the picked table's main screen", showing("Level #01") + " && " + showing("Monster #01") +
                " && document.getElementById('status').textContent.includes('PICKED.DAT')");
  await press("Digit5", "5");  // experience
  await press("KeyY", "y", CTRL);
  await type("12345");
  await press("Enter", "Enter");
  await waitFor("the new experience", showing("[12345]"));
  await checkPastes(t);
  await press("Escape", "Escape");
  await waitFor("the exit question", showing("YES"));
  await press("KeyY", "y");
  await waitFor("the table written back", "window.writtenBack !== null");
  const picked = Buffer.from(sample);
  picked.writeInt32LE(12345, 130);
  picked[69] = "Bent Spoon".length;
  Buffer.from("Bent Spoon", "latin1").copy(picked, 70);
  picked[70 + "Bent Spoon".length] = 0;
  check(Buffer.from(await value("writtenBack")).equals(picked) && !fs.existsSync(path.join(downloads, "PICKED.DAT")),
        "a table opened through the file picker is written back in place, not downloaded");

  // The same page from a static server.
  const http = require("http");
  const page = fs.readFileSync(t.pagePath);
  const server = http.createServer((request, response) => {
    const found = request.url === "/vesk-edit.html";
    response.writeHead(found ? 200 : 404, { "Content-Type": found ? "text/html" : "text/plain" });
    response.end(found ? page : "");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  try {
    await Page.navigate({ url: "http://127.0.0.1:" + server.address().port + "/vesk-edit.html" });
    await waitFor("the served page to be ready", "document.documentElement.dataset.ready === 'yes' && location.protocol === 'http:'");
    await value("document.getElementById('sample').click()");
    await waitFor("the served page's main screen", showing("Level #01") + " && " + showing(name(0)));
    check(true, "the page works from a static server too");
  } finally {
    if (server.closeAllConnections) server.closeAllConnections();
    server.close();
  }

});

// The browser's paste, with the clipboard holding two lines: in an entry field, Ctrl-V,
// Shift-Insert and the Paste of the menu a right click opens there type the first line, as a
// paste in a terminal does; on the main screen Ctrl-V stays the editor's key, and nothing is
// typed. Leaves the weapon of the first monster pasted, its field accepted.
async function checkPastes(t) {
  const { value, waitFor, showing, press } = t;
  await t.copyToClipboard("Bent Spoon\nnot this");
  const fieldOpen = "Module._web_entry_field_open() === 1";
  await value(`window.pasteKeys = [];
      window.addEventListener("keydown", (e) => { if (e.code === "KeyV" || e.code === "Insert") pasteKeys.push(e.defaultPrevented); })`);
  await press("KeyV", "v", CTRL, 0x56);
  await waitFor("Ctrl-V on the main screen", "pasteKeys.length === 1");
  check(await value("pasteKeys[0] === true") && !await value(showing("Bent Spoon")),
        "on the main screen Ctrl-V is the editor's key, and no paste is typed");

  // The name's field: Shift-Insert, then the menu's Paste; each time the field left with Esc.
  await press("Digit1", "1");
  await waitFor("the name's field", fieldOpen);
  await press("KeyY", "y", CTRL);
  await press("Insert", "Insert", t.SHIFT, 0x2D);
  await waitFor("the text pasted by Shift-Insert", showing("Bent Spoon"));
  check(!await value(showing("not this")), "Shift-Insert in a field pastes the clipboard's first line");
  await press("Escape", "Escape");
  await waitFor("the main screen", "Module._web_entry_field_open() === 0 && !" + showing("Bent Spoon"));

  await press("Digit1", "1");
  await waitFor("the name's field", fieldOpen);
  await press("KeyY", "y", CTRL);
  const box = await value(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
  await t.client.Input.dispatchMouseEvent({ type: "mousePressed", x: box[0], y: box[1], button: "right", clickCount: 1 });
  await t.client.Input.dispatchMouseEvent({ type: "mouseReleased", x: box[0], y: box[1], button: "right", clickCount: 1 });
  const underPointer = await value(`document.activeElement.id === "paste-target" &&
      document.elementFromPoint(${box[0]}, ${box[1]}) === document.activeElement`);
  await press("KeyV", "v", CTRL, 0x56);  // what the menu's Paste does in that text area
  await waitFor("the text pasted from the menu", showing("Bent Spoon"));
  check(underPointer && await value("document.activeElement.id === 'screen'"),
        "a right click in a field puts a text area under the pointer, whose menu's Paste types into the field");
  await press("Escape", "Escape");
  await waitFor("the main screen", "Module._web_entry_field_open() === 0");

  // The weapon's field: Ctrl-V, and the field accepted.
  await press("Digit4", "4");
  await waitFor("the weapon's field", fieldOpen);
  await press("KeyY", "y", CTRL);
  await press("KeyV", "v", CTRL, 0x56);
  await waitFor("the pasted weapon", showing("Bent Spoon"));
  check(await value("pasteKeys.slice(1).every((kept) => !kept)"), "Ctrl-V in a field is left to the browser, which pastes");
  await press("Enter", "Enter");
}

// The canvas fitted to the window: a whole multiple of 720x400 device pixels where one fits,
// also when only the device pixel ratio changes (another monitor: no resize event); in a window
// narrower than that (half a Chromebook's screen), scaled down to its width, smoothly, with
// nothing cut off. (Headless Chromium changes the ratio without telling the media queries, as
// a move to another monitor does: the test tells the page's latest one, as the browser would.)
async function checkFit(t) {
  const { client, value, waitFor } = t;
  const metrics = (width, ratio) =>
    client.Emulation.setDeviceMetricsOverride({ width, height: 1000, deviceScaleFactor: ratio, mobile: false });
  const fitted = (ratio, test) => waitFor("the canvas fitted at " + ratio, `(() => {
      const canvas = document.getElementById('screen');
      const width = parseFloat(canvas.style.width) * devicePixelRatio;
      return devicePixelRatio === ${ratio} && (${test}) ? [width, canvas.getBoundingClientRect().left,
          document.documentElement.scrollWidth <= document.documentElement.clientWidth,
          getComputedStyle(canvas).imageRendering] : null; })()`);
  await metrics(1500, 1);
  await fitted(1, "width === 1440");
  await value("window.resizes = 0; addEventListener('resize', () => resizes++)");
  const ratioChanged = () => value("ratioQueries[ratioQueries.length - 1].dispatchEvent(new Event('change'))");
  await metrics(1500, 2);
  await ratioChanged();
  const [sharp] = await fitted(2, "width > 1440");
  check(sharp % 720 === 0 && await value("resizes") === 0,
        "at two device pixels to the pixel, the canvas is " + sharp + " device pixels wide, refitted on the ratio's change alone");

  await metrics(683, 1);
  const narrow = await fitted(1, "width < 720");
  check(narrow[0] <= 683 && narrow[1] >= 0 && narrow[2] && narrow[3] === "auto",
        "in a window 683 pixels wide the canvas is scaled down to " + narrow[0].toFixed(0) +
        " pixels, smoothly, nothing cut off");
  await metrics(683, 2);
  await ratioChanged();
  const halved = await fitted(2, "width === 720");
  check(halved[2] && halved[3] === "pixelated", "at two device pixels to the pixel it fits there at 1x, sharp");
  await client.Emulation.clearDeviceMetricsOverride();
}

async function openOwnTable(t) {
  const { client, value, waitFor, showing, press, type, sample, scratch, downloads } = t;
  const own = path.join(scratch, "MYTABLE.DAT");
  fs.writeFileSync(own, sample);
  const { DOM } = client;
  const { root } = await DOM.getDocument();
  const { nodeId } = await DOM.querySelector({ nodeId: root.nodeId, selector: "#file" });
  await value("document.getElementById('effects').checked = false");  // and without the effects
  await DOM.setFileInputFiles({ nodeId, files: [own] });
  await waitFor("the opened table's main screen", showing("Level #01") + " && " + showing("Monster #01") +
                " && document.getElementById('status').textContent.includes('MYTABLE.DAT')");
  await press("Digit3", "3");  // gold
  await new Promise((resolve) => setTimeout(resolve, 100));
  await press("KeyY", "y", 2);
  await type("77");
  await press("Enter", "Enter");
  await waitFor("the new gold", showing("[77]"));
  await press("Escape", "Escape");
  await waitFor("the exit question", showing("YES"));
  await press("KeyY", "y");
  const saved = await t.downloaded("MYTABLE.DAT");
  const expected = Buffer.from(sample);
  expected.writeInt32LE(77, 65);
  check(saved !== null && saved.equals(expected),
        "an opened table is saved as a download under its own name, with its edit");

  // A file too short to be a table: the error line on the screen, the reason under its name.
  const short = path.join(scratch, "SHORT.DAT");
  fs.writeFileSync(short, sample.subarray(0, 100));
  await DOM.setFileInputFiles({ nodeId, files: [short] });
  await waitFor("the load's failure", showing("ERROR #0015") +
                " && document.getElementById('status').textContent.includes('SHORT.DAT: too short: 100 bytes')");
  check(await value("document.getElementById('download').hidden"), "a table that did not load offers no download");
}

// A glyph in its colours, the ninth column of a line-drawing character, as the canvas shows them.
async function checkPixels(value, screen) {
  const rows = (await screen()).split("\n");
  const VGA = ["000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
               "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff"];
  const cell = (column, row) => value(`(() => {
      const data = document.getElementById('screen').getContext('2d').getImageData(${column * 9}, ${row * 16}, 9, 16).data;
      const out = [];
      for (let i = 0; i < data.length; i += 4)
        out.push([data[i], data[i + 1], data[i + 2]].map((v) => v.toString(16).padStart(2, '0')).join(''));
      return out; })()`);

  // The "L" of "Level": two colours of the VGA's sixteen, the ninth column all background.
  const row = rows.findIndex((line) => line.includes("Level #"));
  const column = [...rows[row].slice(0, rows[row].indexOf("Level #"))].length;
  // (With the special effects the colours may still be coming up from black.)
  let letter = await cell(column, row);
  const deadline = Date.now() + 10000;
  while (new Set(letter).size < 2 && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 20));
    letter = await cell(column, row);
  }
  const colours = [...new Set(letter)];
  check(colours.length === 2 && colours.every((c) => VGA.includes(c)),
        "a letter shows in two of the VGA's colours: " + colours);
  const background = letter[0];
  let ninthBlank = true;
  for (let y = 0; y < 16; y++) if (letter[y * 9 + 8] !== background) ninthBlank = false;
  check(ninthBlank, "a letter's ninth column is its background");

  // A horizontal line of the frames (C4h or CDh, both in C0h-DFh): its ninth column repeats the eighth.
  let found = null;
  rows.forEach((line, y) => {
    const x = [...line].findIndex((c) => c === "\u2500" || c === "\u2550");
    if (found === null && x >= 0) found = [x, y];
  });
  check(found !== null, "the main screen has a horizontal line");
  if (found) {
    const line = await cell(found[0], found[1]);
    let same = true, lit = -1;
    for (let y = 0; y < 16; y++) {
      if (line[y * 9 + 8] !== line[y * 9 + 7]) same = false;
      if (line[y * 9 + 8] !== line[0] && lit < 0) lit = y;
    }
    check(same && lit >= 0, "a line character's ninth column repeats its eighth, and is drawn");
    if (lit >= 0) return { x: found[0] * 9 + 8, y: found[1] * 16 + lit };
  }
  return null;
}

