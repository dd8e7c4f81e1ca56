// The page's pointer in Debian's headless Chromium, over the DevTools protocol, on the sample
// without the special effects. A mouse at two scales of the page (the canvas at 720 CSS pixels,
// and at 360 over a device pixel ratio of 2): a click on a field's line opens its box, a click
// outside the box closes it as Esc does, a click on [F1] shows the help and any click closes it,
// the wheel changes the monster and with Shift (or sideways) the level, and the wheel is never
// the page's scroll; a trackpad's small deltas add up to one monster, not one each; a pen's tap
// and stroke. Then a phone (touch emulation): the key row only for a coarse pointer, under the
// screen; a tap opens a field, the device's keyboard types into it through the unseen input
// (which keeps no text), the key row's keys act, swipes change the monster and the level.
//
// usage: node page_pointer_test.cjs PAGE.html VESK-MAKE-SAMPLE
"use strict";

const { runPageTest, check, SHIFT } = require("./browser_session.cjs");

const FIELD_OPEN = "Module._web_entry_field_open() === 1";
const FIELD_CLOSED = "Module._web_entry_field_open() === 0";
const KEY_ROW = "document.getElementById('key-row')";
const TYPE_TARGET = "document.getElementById('type-target')";
const WAITS = "Module.vesk.wakeOnKey !== null";  // the editor waits for a key

// The main screen's rows: the field lines [1] to [7] from row 4, the monster's place, the keys.
const FIELD_ROW = (key) => 3 + key;

runPageTest("page_pointer_test.cjs PAGE.html VESK-MAKE-SAMPLE", async (t) => {
  const { client, value, waitFor, showing, name } = t;
  const { Emulation, Input } = client;
  const at = (level, monster) => showing("Level #0" + level + ": Monster #0" + monster + "]");

  await Emulation.setDeviceMetricsOverride({ width: 800, height: 600, deviceScaleFactor: 1, mobile: false });
  await t.open();
  await value("document.getElementById('effects').checked = false");
  await t.trySample();
  await value(`window.wheelsKept = [];
      window.addEventListener("wheel", (e) => wheelsKept.push(e.defaultPrevented))`);
  check(await value(KEY_ROW + ".hidden"), "no key row for a mouse, a fine pointer");

  const SCALES = [
    { what: "at 720 CSS pixels", metrics: { width: 800, height: 600, deviceScaleFactor: 1 }, css: 720 },
    { what: "at 360 CSS pixels over a device pixel ratio of 2", metrics: { width: 500, height: 800, deviceScaleFactor: 2 },
      css: 360 },
  ];
  for (const scale of SCALES) {
    await Emulation.setDeviceMetricsOverride({ ...scale.metrics, mobile: false });
    await waitFor("the canvas " + scale.what, "parseFloat(document.getElementById('screen').style.width) === " + scale.css);
    await waitFor("the first monster", at(1, 1) + " && " + WAITS);

    await t.clickCell(12, FIELD_ROW(2));
    await waitFor("the strength's box", FIELD_OPEN + " && " + showing("[ Strength ]"));
    await t.clickCell(2, 20);
    await waitFor("the box closed", FIELD_CLOSED + " && !" + showing("[ Strength ]") + " && " + at(1, 1));
    check(true, scale.what + ": a click on a field's line opens its box, a click outside it closes it");

    await t.wheelCell(40, 12, 100);
    await waitFor("the next monster", at(1, 2) + " && " + showing(name(1)));
    await t.wheelCell(40, 12, -100);
    await waitFor("the monster before", at(1, 1));
    await t.wheelCell(40, 12, 100, 0, SHIFT);
    await waitFor("the next level", at(2, 1) + " && " + showing(name(11)));
    await t.wheelCell(40, 12, 0, -100);
    await waitFor("the level before", at(1, 1) + " && " + showing(name(0)));
    check(true, scale.what + ": the wheel changes the monster, with Shift or sideways the level");

    const [f1, helpRow] = await t.placeOf("[F1]");
    await t.clickCell(f1 + 1, helpRow);
    await waitFor("the help", showing("Press any key to go back"));
    await t.clickCell(70, 3);
    await waitFor("the main screen again", "!" + showing("Press any key to go back") + " && " + at(1, 1));
    check(true, scale.what + ": a click on [F1] shows the help, a click closes it");
  }
  const kept = await value("wheelsKept");
  check(kept.length === 8 && kept.every(Boolean), "the wheel over the screen is the editor's, never the page's scroll: " +
        JSON.stringify(kept));

  // A trackpad's stream: twelve events of 10 pixels, at once. The click on [1] behind them opens
  // the name's box only once the wheel's reports before it are served: one monster on, no more.
  await value(`(() => { const c = document.getElementById('screen'), b = c.getBoundingClientRect();
      for (let i = 0; i < 12; i++)
        c.dispatchEvent(new WheelEvent("wheel", { deltaY: 10, clientX: b.left + b.width / 2, clientY: b.top + b.height / 2,
                                                  bubbles: true, cancelable: true })); })()`);
  await t.clickCell(12, FIELD_ROW(1));
  await waitFor("the name's box", FIELD_OPEN + " && " + showing("[ Monster Name ]"));
  check(await value(at(1, 2)), "a trackpad's twelve small deltas move one monster on, not twelve");
  await t.press("Escape", "Escape");
  await waitFor("the main screen", FIELD_CLOSED + " && " + WAITS);
  await t.wheelCell(40, 12, -100);
  await waitFor("the first monster", at(1, 1) + " && " + WAITS);

  // A pen: a tap that moves a little is a click, a stroke up is a swipe.
  const pen = async (column, row, dx, dy) => {
    const { x, y } = await t.cellPoint(column, row);
    const down = { button: "left", buttons: 1, clickCount: 1, pointerType: "pen" };
    await Input.dispatchMouseEvent({ type: "mouseMoved", x, y, pointerType: "pen" });
    await Input.dispatchMouseEvent({ type: "mousePressed", x, y, ...down });
    for (let i = 1; i <= 4; i++)
      await Input.dispatchMouseEvent({ type: "mouseMoved", x: x + dx * i, y: y + dy * i, ...down, clickCount: 0 });
    await Input.dispatchMouseEvent({ type: "mouseReleased", x: x + 4 * dx, y: y + 4 * dy, ...down, buttons: 0 });
  };
  await pen(12, FIELD_ROW(3), 1, 1);
  await waitFor("the gold's box", FIELD_OPEN + " && " + showing("[ Gold ]"));
  await t.press("Escape", "Escape");
  await waitFor("the main screen", FIELD_CLOSED + " && " + WAITS);
  await pen(40, 12, 0, -15);
  await waitFor("the next monster", at(1, 2) + " && " + WAITS);
  check(true, "a pen's tap that moves a few pixels is a click, its stroke up the next monster");
  await t.wheelCell(40, 12, -100);
  await waitFor("the first monster", at(1, 1) + " && " + WAITS);

  await touchScreen(t, at);
});

// The phone: the key row for a coarse pointer, taps, the device's keyboard, swipes.
async function touchScreen(t, at) {
  const { client, value, waitFor, showing } = t;
  const { Emulation, Input } = client;
  await Emulation.setDeviceMetricsOverride({ width: 400, height: 800, deviceScaleFactor: 2, mobile: true });
  await waitFor("the canvas across the phone", "parseFloat(document.getElementById('screen').style.width) === 360");
  check(await value(KEY_ROW + ".hidden"), "no key row before the pointer is coarse");
  await Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
  await waitFor("the key row", "matchMedia('(pointer: coarse)').matches && !" + KEY_ROW + ".hidden");
  const placed = await value(`(() => { const s = document.getElementById('screen').getBoundingClientRect(),
      k = ${KEY_ROW}.getBoundingClientRect();
      return [k.top >= s.bottom, k.bottom <= innerHeight, ${KEY_ROW}.querySelectorAll('button').length]; })()`);
  check(placed[0] && placed[1] && placed[2] === 15,
        "the key row shows for a coarse pointer, its 15 keys under the screen, in the window: " + placed);
  const gestures = await value("[getComputedStyle(document.getElementById('screen')).touchAction, " +
                               "getComputedStyle(document.body).touchAction]");
  check(gestures[0] === "none" && gestures[1] === "auto",
        "while the editor runs a finger's gestures on the screen are its own, elsewhere the page's: " + gestures);

  const touch = (type, point) => Input.dispatchTouchEvent({ type, touchPoints: point ? [{ ...point, id: 1 }] : [] });
  const tapAt = async (point) => {
    await touch("touchStart", point);
    await touch("touchEnd");
  };
  const tapCell = async (column, row) => tapAt(await t.cellPoint(column, row));
  const tapKey = async (label) => tapAt(await value(`(() => {
      const b = [...${KEY_ROW}.querySelectorAll('button')].find((each) => each.textContent === ${JSON.stringify(label)});
      const r = b.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`));
  // A finger down in the middle of the screen, moved 60 CSS pixels (a step and a half) in
  // four moves along (dx, dy), lifted.
  const swipe = async (dx, dy) => {
    const from = await t.cellPoint(40, 12);
    await touch("touchStart", from);
    for (let i = 1; i <= 4; i++) await touch("touchMove", { x: from.x + dx * 15 * i, y: from.y + dy * 15 * i });
    await touch("touchEnd");
  };

  // A tap on the name's line opens its box and the device's keyboard; Ctrl-Y of the key row
  // erases the name, the keyboard types a new one, a word of it composed (and the input keeps
  // none of it), its Backspace and Enter are the keys.
  await tapCell(12, 4);
  await waitFor("the name's box", FIELD_OPEN + " && " + showing("[ Monster Name ]"));
  await waitFor("the keyboard's input focused", "document.activeElement === " + TYPE_TARGET);
  check(true, "a tap on a field's line opens its box, and focuses the input for the device's keyboard");
  await tapKey("Ctrl-Y");
  await waitFor("the name erased", "/\\[\\.+\\]/.test(document.getElementById('screen-text').textContent) && " + WAITS);
  // Typed, then a word composed (a keyboard's suggestions): typed once, when it is done.
  await Input.insertText({ text: "Newt " });
  await waitFor("the typed word", showing("[Newt ...") + " && " + WAITS);
  await Input.imeSetComposition({ text: "Ki", selectionStart: 2, selectionEnd: 2 });
  await Input.imeSetComposition({ text: "Kin", selectionStart: 3, selectionEnd: 3 });
  await Input.insertText({ text: "King" });
  await waitFor("the typed name", showing("[Newt King...") + " && " + WAITS);
  check(await value(TYPE_TARGET + ".value === '' && document.activeElement === " + TYPE_TARGET),
        "the keyboard types into the field; its input keeps no text and keeps the focus through the key row");
  const input = (type) => value(`${TYPE_TARGET}.dispatchEvent(new InputEvent("beforeinput",
      { inputType: ${JSON.stringify(type)}, bubbles: true, cancelable: true }))`);
  await input("deleteContentBackward");
  await waitFor("a letter erased", showing("Newt Kin") + " && !" + showing("Newt King"));
  await input("insertLineBreak");
  await waitFor("the box closed", FIELD_CLOSED + " && " + showing("[Newt Kin]") + " && " + WAITS);
  await waitFor("the keyboard's input left", "document.activeElement !== " + TYPE_TARGET);
  check(true, "the keyboard's Backspace and Enter are the keys; the input is left as the field closes");

  // Swipes: up is the next monster, down the one before, left the next level, right the one
  // before (as the content would move under the finger).
  await swipe(0, -1);
  await waitFor("the next monster", at(1, 2));
  await swipe(0, 1);
  await waitFor("the monster before", at(1, 1) + " && " + showing("[Newt Kin]"));
  await swipe(-1, 0);
  await waitFor("the next level", at(2, 1));
  await swipe(1, 0);
  await waitFor("the level before", at(1, 1) + " && " + showing("[Newt Kin]"));
  check(true, "a vertical swipe changes the monster, a horizontal one the level");

  // The key row's arrow and F1; a tap closes the help.
  await tapKey("\u25BA");
  await waitFor("the next monster", at(1, 2));
  await tapKey("F1");
  await waitFor("the help", showing("Press any key to go back"));
  await tapCell(70, 3);
  await waitFor("the main screen again", "!" + showing("Press any key to go back") + " && " + at(1, 2));
  check(true, "the key row's keys are their keys; a tap closes the help");

  await Emulation.setTouchEmulationEnabled({ enabled: false });
  await waitFor("the key row gone", "!matchMedia('(pointer: coarse)').matches && " + KEY_ROW + ".hidden");
  check(true, "the key row goes when the pointer is fine again");
}
