// An idle page uses no CPU to speak of: before any editor runs, while the editor waits for a key
// on its main screen, and with its help box open. Waiting for a key, the editor wakes only to
// draw the picture again at each change of the blink phases (every eight emulated frames), so
// its main thread is busy a small fraction of the time; a page that polls or spins is near 100%.
//
// usage: node page_idle_test.cjs PAGE.html VESK-MAKE-SAMPLE
"use strict";

const { runPageTest, check } = require("./browser_session.cjs");

// A bound far above an idle page's few per cent and far below a busy one's whole core.
const IDLE_SHARE = 0.10;

runPageTest("page_idle_test.cjs PAGE.html VESK-MAKE-SAMPLE", async (t) => {
  const { value, waitFor, showing, press } = t;
  const states = [
    ["before any editor runs", 2000, () => t.open()],
    ["while the editor waits for a key", 3000, async () => {
      // Without the opening fade, the main screen is still as soon as it shows.
      await value("document.getElementById('effects').checked = false");
      await t.trySample();
    }],
    ["with the help box open", 2000, async () => {
      await press("F1", "F1");
      await waitFor("the help", showing("Press any key to go back"));
    }],
  ];
  for (const [what, ms, reach] of states) {
    await reach();
    const cpu = await t.cpuOver(ms);
    const share = cpu.threadMs / cpu.wallMs;
    console.log("figure: " + what + ": main thread " + (100 * share).toFixed(2) + " % of a core (" +
                cpu.threadMs.toFixed(1) + " ms in " + cpu.wallMs.toFixed(0) + " ms), renderer process " +
                cpu.processMs.toFixed(0) + " ms");
    check(share < IDLE_SHARE, "the page's main thread is busy under " + 100 * IDLE_SHARE + " % of the time " + what);
  }
});
