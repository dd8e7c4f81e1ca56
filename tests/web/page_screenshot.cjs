// The README's picture of the web page: a field's box (the name of the sample's third monster,
// as the terminals' pictures show it), the canvas at 720x400 taken from headless Chromium at one
// device pixel to the pixel, with the cursor in its lit phase.
//
// usage: node page_screenshot.cjs PAGE.html VESK-MAKE-SAMPLE OUT.png
// Exits 77 with one line without Chromium or the node modules, 1 when it could not be taken.
"use strict";

const fs = require("fs");
const { withBrowserPage, pageArguments } = require("./browser_session.cjs");

// Holds the canvas at the first picture whose cursor is lit, so that the blinking cannot change
// it while it is taken: the cursor's cell's bottom scan line, which the cursor always covers,
// then differs from its neighbour's, where a glyph leaves the background.
const HOLD_LIT_CURSOR = `new Promise((resolve) => {
    const vesk = Module.vesk, draw = vesk.showPixels;
    const [row, column] = document.getElementById("screen-text").dataset.cursor.split(",").map(Number);
    const neighbour = column > 0 ? column - 1 : column + 1;
    const bottom = (rgba, width, cell) => {
      const at = 4 * ((row * 16 + 15) * width + cell * 9);
      return rgba.slice(at, at + 3).join();
    };
    vesk.showPixels = (rgba, width, height) => {
      draw(rgba, width, height);
      if (bottom(rgba, width, column) === bottom(rgba, width, neighbour)) return;
      vesk.showPixels = () => {};
      window.releaseCanvas = () => { vesk.showPixels = draw; };
      requestAnimationFrame(() => resolve(true));
    };
    setTimeout(() => resolve(false), 5000);
  })`;

async function takePicture(t, out) {
  const { client, value, waitFor, showing, press, name } = t;
  await client.Emulation.setDeviceMetricsOverride({ width: 800, height: 560, deviceScaleFactor: 1, mobile: false });
  await t.open();
  await value("document.getElementById('effects').checked = false");
  await t.trySample();
  await press("ArrowRight", "ArrowRight");
  await press("ArrowRight", "ArrowRight");
  await waitFor("monster 3", showing("Monster #03") + " && " + showing(name(2)));
  await press("Digit1", "1");
  await waitFor("the name's box", showing("[ESC] - Cancels"));
  await press("Home", "Home");
  await waitFor("the cursor at the name's start",
                "document.getElementById('screen-text').dataset.cursor !== ''");
  if (!await value(HOLD_LIT_CURSOR)) throw new Error("the cursor was never seen lit");
  const box = await value(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.left + scrollX, y: r.top + scrollY, width: r.width, height: r.height, scale: 1 }; })()`);
  if (box.width !== 720 || box.height !== 400) throw new Error("the canvas is shown at " + box.width + "x" + box.height);
  const { data } = await client.Page.captureScreenshot({ format: "png", clip: box });
  await value("releaseCanvas()");
  fs.writeFileSync(out, Buffer.from(data, "base64"));
  console.log("wrote " + out);
}

const USAGE = "page_screenshot.cjs PAGE.html VESK-MAKE-SAMPLE OUT.png";
const { pagePath, sampleMaker, args } = pageArguments(USAGE);
if (args.length !== 1) {
  console.error("usage: node " + USAGE);
  process.exit(2);
}
withBrowserPage(pagePath, sampleMaker, (t) => takePicture(t, args[0])).catch((error) => {
  console.error("page_screenshot: " + (error && error.message || error));
  process.exit(1);
});
