// The web page's screen as text (#screen-text, its rows and data-cursor) against the headless
// console's frame for the same keys: the page in Debian's headless Chromium, without the special
// effects, on the sample; the reference program runs the editor natively, the same browser key
// presses going through the page's own mapping. After every key the page, once it waits for the
// next, must show exactly the reference's rows and cursor: on the main screen while moving
// about, in a text field's box and a number field's mid-edit, in the help and at the exit
// question.
//
// usage: node page_text_test.cjs PAGE.html VESK-MAKE-SAMPLE VESK-WEB-SCREEN-REFERENCE
"use strict";

const { execFileSync } = require("child_process");
const { runPageTest, check, sleep, keysTyping, ALT, CTRL, SHIFT } = require("./browser_session.cjs");

// The screens, each reached by its keys from where the one before left the editor: [code, key,
// DevTools modifiers] as t.press takes them.
const SCREENS = [
  { what: "the main screen, moved about with the arrows, PgUp/PgDn, Home/End and the keypad",
    keys: [["ArrowRight", "ArrowRight"], ["ArrowRight", "ArrowRight"], ["ArrowUp", "ArrowUp"],
           ["PageUp", "PageUp"], ["ArrowDown", "ArrowDown"], ["ArrowDown", "ArrowDown"],
           ["ArrowDown", "ArrowDown"], ["ArrowLeft", "ArrowLeft"], ["PageDown", "PageDown"],
           ["Home", "Home"], ["End", "End"], ["Equal", "+", SHIFT], ["Minus", "-"],
           ["Numpad8", "ArrowUp"], ["Numpad6", "ArrowRight"], ["Numpad9", "PageUp"],
           ["Numpad3", "PageDown"], ["Numpad4", "ArrowLeft"], ["Numpad2", "ArrowDown"]] },
  { what: "the name's box mid-edit",
    keys: [["Digit1", "1"], ...keysTyping("Ab c"), ["Home", "Home"], ["Insert", "Insert"],
           ...keysTyping("Z"), ["ArrowRight", "ArrowRight", CTRL], ["Digit2", "2", ALT], ["End", "End"],
           ["Backspace", "Backspace"], ["Insert", "Insert"], ["Enter", "Enter"]] },
  { what: "the strength's box mid-edit",
    keys: [["Digit2", "2"], ["KeyY", "y", CTRL], ...keysTyping("4321"), ["Home", "Home"], ["Delete", "Delete"],
           ["End", "End"], ["Escape", "Escape"]] },
  { what: "the saying's box, its end",
    keys: [["Digit7", "7"], ["End", "End"], ...keysTyping(" ok"), ["Escape", "Escape"]] },
  { what: "the help", keys: [["F1", "F1"], ["Tab", "Tab"]] },
  { what: "the exit question after an edit",
    keys: [["Escape", "Escape"], ["ArrowRight", "ArrowRight"], ["Tab", "Tab"], ["ArrowLeft", "ArrowLeft"]] },
];

// DevTools' modifier bits as the page's keydown handler passes them to the editor
// (Shift 1, Ctrl 2, Alt 4, Meta 8; keys/browser_keys.h).
function pageModifiers(devtools) {
  const META = 4;
  return (devtools & SHIFT ? 1 : 0) | (devtools & CTRL ? 2 : 0) | (devtools & ALT ? 4 : 0) | (devtools & META ? 8 : 0);
}

// The reference's first screen and those after each key of `keys`: { cursor: "ROW,COLUMN" or
// "", text }.
function referenceScreens(program, keys) {
  const script = keys.map(([code, key, modifiers = 0]) =>
    code + "\t" + key + "\t" + pageModifiers(modifiers) + "\n=\n");
  const lines = execFileSync(program, [], { input: "=\n" + script.join(""), encoding: "utf8" }).split("\n");
  const screens = [];
  for (let at = 0; at + 25 < lines.length; at += 26) {
    if (!lines[at].startsWith("screen ")) throw new Error("the reference said, at line " + (at + 1) + ": " + lines[at]);
    screens.push({ cursor: lines[at].slice("screen ".length), text: lines.slice(at + 1, at + 26).join("\n") });
  }
  if (screens.length !== keys.length + 1)
    throw new Error("the reference gave " + screens.length + " screens for " + keys.length + " keys");
  return screens;
}

const SHOWN = `(() => { const s = document.getElementById('screen-text');
    return { waiting: Module.vesk.wakeOnKey !== null, text: s.textContent, cursor: s.dataset.cursor || "" }; })()`;
const same = (a, b) => a.text === b.text && a.cursor === b.cursor;

// What the page shows once it waits for a key: the first screen it waits on twice in a row that
// is the one wanted, or else the one it has kept for a second (or shows after ten).
async function settledScreen(t, want) {
  const deadline = Date.now() + 10000;
  let last = null, since = Date.now();
  for (;;) {
    const shown = await t.value(SHOWN);
    if (!last || !same(shown, last) || shown.waiting !== last.waiting) since = Date.now();
    else if (shown.waiting && (same(shown, want) || Date.now() - since > 1000)) return shown;
    if (Date.now() > deadline) return shown;
    last = shown;
    await sleep(15);
  }
}

// The first row that differs, both versions, and the cursors.
function difference(page, reference) {
  const pageRows = page.text.split("\n"), referenceRows = reference.text.split("\n");
  const lines = [];
  for (let row = 0; row < Math.max(pageRows.length, referenceRows.length); row++) {
    if (pageRows[row] === referenceRows[row]) continue;
    lines.push("  first differing row " + row + ":", "    page:      " + JSON.stringify(pageRows[row] ?? null),
               "    reference: " + JSON.stringify(referenceRows[row] ?? null));
    break;
  }
  if (page.cursor !== reference.cursor)
    lines.push("  cursor: page " + JSON.stringify(page.cursor) + ", reference " + JSON.stringify(reference.cursor));
  lines.push("  the page's screen:", ...pageRows.map((line) => "    |" + line));
  return lines.join("\n");
}

const describe = ([code, key, modifiers = 0]) => (modifiers & CTRL ? "Ctrl-" : "") + (modifiers & ALT ? "Alt-" : "") +
    (modifiers & SHIFT ? "Shift-" : "") + code + (key === code ? "" : " (" + JSON.stringify(key) + ")");

runPageTest("page_text_test.cjs PAGE.html VESK-MAKE-SAMPLE VESK-WEB-SCREEN-REFERENCE", async (t) => {
  const [reference] = t.args;
  if (!reference) throw new Error("no reference program given");
  const keys = SCREENS.flatMap((screen) => screen.keys);
  const wanted = referenceScreens(reference, keys);

  await t.open();
  await t.value("document.getElementById('effects').checked = false");
  await t.trySample();
  const first = await settledScreen(t, wanted[0]);
  check(same(first, wanted[0]), "the first main screen is the headless console's" +
        (same(first, wanted[0]) ? "" : ":\n" + difference(first, wanted[0])));
  const started = Date.now();
  let at = 1;
  for (const screen of SCREENS) {
    let differing = null;
    for (const key of screen.keys) {
      await t.press(key[0], key[1], key[2] || 0);
      const shown = await settledScreen(t, wanted[at]);
      if (!differing && !same(shown, wanted[at]))
        differing = "after key " + at + ", " + describe(key) + ":\n" + difference(shown, wanted[at]);
      at++;
    }
    check(differing === null, screen.what + " (" + screen.keys.length + " keys): the page shows the headless " +
          "console's frame" + (differing ? "; " + differing : ""));
  }
  console.log("figure: " + keys.length + " keys compared in " + (Date.now() - started) + " ms");
});
