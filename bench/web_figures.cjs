// node bench/web_figures.cjs PAGE.html VESK-MAKE-SAMPLE [TERMINAL-FIGURES [VESK-EDIT PEER-MODULES]]:
// the web page's speed and size figures in Debian's headless Chromium, printed as vesk-bench
// prints its own (one `name: value unit` line each, then which goals they meet).
// TERMINAL-FIGURES is what vesk-bench printed: the page's key-to-frame figures are judged
// against the terminal's. VESK-EDIT (the terminal build) and PEER-MODULES (bench/web_peer's
// node modules, xterm.js) give the peer of the page's idle cost: the same editor behind a pty
// in xterm.js with its WebGL renderer (web_peer.cjs).
//
// Exit status 0 when every figure asked for was measured, 1 when some could not be, 77 (with one line)
// without Chromium or the node modules. Goals missed do not change the status.
"use strict";

const fs = require("fs");
const path = require("path");
const { withBrowserPage, pageArguments, sleep } = require(path.join(__dirname, "../tests/web/browser_session.cjs"));
const { keyFrameProbe, readyProbe, sampleClick, waitForKeyFrame } = require("./web_probes.cjs");
const { measurePeerIdle, idleBrowserMs } = require("./web_peer.cjs");

// One display refresh of the 80x25 text mode, as vesk-bench counts it: 449 lines of 900 dots
// at 28.322 MHz.
const REFRESH_MS = 449 * 900 / 28.322e6 * 1000;
const LATENCY_PRESSES = 200;
const IDLE_MS = 5000;

const FIGURES = [
  ["web_page_bytes", "bytes", 0],
  ["web_navigation_to_ready_ms", "ms", 1],
  ["web_click_to_first_frame_ms", "ms", 1],
  ["web_key_to_pixels_p50_ms", "ms", 2],
  ["web_key_to_pixels_p95_ms", "ms", 2],
  ["web_key_to_shown_p50_ms", "ms", 2],
  ["web_key_to_shown_p95_ms", "ms", 2],
  ["web_cpu_idle_ms_per_5s", "ms", 0],
  ["web_cpu_idle_process_ms_per_5s", "ms", 0],
  ["web_idle_browser_ms_per_5s", "ms", 0],
  ["web_idle_browser_without_gpu_ms_per_5s", "ms", 0],
  ["xterm_webgl_idle_browser_ms_per_5s", "ms", 0],
  ["xterm_webgl_idle_browser_without_gpu_ms_per_5s", "ms", 0],
  ["web_idle_to_xterm_webgl", "ratio", 2],
  ["web_idle_to_xterm_webgl_without_gpu", "ratio", 2],
];

// At most `high`, or at most a terminal figure plus `plus`.
const GOALS = [
  { figure: "web_page_bytes", high: 1.5e6 },
  { figure: "web_key_to_pixels_p50_ms", terminal: "latency_key_to_frame_p50_ms", plus: REFRESH_MS },
  { figure: "web_key_to_pixels_p95_ms", terminal: "latency_key_to_frame_p95_ms", plus: REFRESH_MS },
  { figure: "web_idle_to_xterm_webgl", high: 1 },
];

const decimalsOf = (name) => (FIGURES.find(([figure]) => figure === name) || [0, 0, 2])[2];
const shown = (name, value) => value.toFixed(decimalsOf(name));

// vesk-bench's `name: value unit` lines, as numbers ("n/a" left out).
function readTerminalFigures(file) {
  const figures = {};
  if (!file || !fs.existsSync(file)) return figures;
  for (const line of fs.readFileSync(file, "utf8").split("\n")) {
    const match = /^(\w+): (-?[\d.]+) /.exec(line);
    if (match) figures[match[1]] = Number(match[2]);
  }
  return figures;
}

// Nearest-rank percentile, as vesk-bench takes it.
function percentile(sample, p) {
  const sorted = [...sample].sort((a, b) => a - b);
  const rank = Math.ceil(p / 100 * sorted.length);
  return sorted[Math.min(Math.max(rank, 1), sorted.length) - 1];
}

// A small seeded generator: the same pauses every run.
function pauses(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let z = Math.imul(state ^ (state >>> 15), state | 1);
    z ^= z + Math.imul(z ^ (z >>> 7), z | 61);
    return ((z ^ (z >>> 14)) >>> 0) / 4294967296;
  };
}

async function measureStart(t, figures, notes) {
  await t.client.Page.addScriptToEvaluateOnNewDocument({ source: readyProbe });
  await t.open();
  figures.web_navigation_to_ready_ms = await t.value("window.pageReadyAt");
  // Effects off, as vesk-bench measures its key figures: the main screen is final as it shows.
  await t.value("document.getElementById('effects').checked = false");
  const clicked = await t.value(sampleClick(t.name(0)));
  await t.waitFor("the first main screen", "window.firstScreenAt !== undefined");
  figures.web_click_to_first_frame_ms = await t.value("window.firstScreenAt") - clicked;
  notes.push("the start without the special effects; ready counts from the navigation's start");
}

// Right and Left in turn between the first two monsters, at random moments (uniform over two
// refreshes after the previous frame, as vesk-bench presses), each timed inside the page from
// the keydown event to the new picture's pixels on the canvas and to the frame that shows them.
async function measureKeys(t, figures, notes) {
  await t.value(keyFrameProbe);
  const random = pauses(2026);
  for (let i = 0; i < LATENCY_PRESSES; i++) {
    await sleep(random() * 2 * REFRESH_MS);
    const [code, monster] = i % 2 === 0 ? ["ArrowRight", 1] : ["ArrowLeft", 0];
    await t.press(code, code);
    if (!await t.value(waitForKeyFrame(i))) throw new Error("press " + (i + 1) + " showed no new frame");
    if (!await t.value(t.showing(t.name(monster)))) throw new Error("press " + (i + 1) + " did not show " + t.name(monster));
  }
  const samples = await t.value("keyFrames.samples");
  const pixels = samples.map((s) => s.pixels), frames = samples.map((s) => s.shown);
  figures.web_key_to_pixels_p50_ms = percentile(pixels, 50);
  figures.web_key_to_pixels_p95_ms = percentile(pixels, 95);
  figures.web_key_to_shown_p50_ms = percentile(frames, 50);
  figures.web_key_to_shown_p95_ms = percentile(frames, 95);
  notes.push("key to frame over " + samples.length + " Right and Left presses: pixels max " +
             shown("web_key_to_pixels_p95_ms", percentile(pixels, 100)) + " ms, shown max " +
             shown("web_key_to_shown_p95_ms", percentile(frames, 100)) + " ms, in the page's clock's 0.1 ms steps");
  notes.push("pixels: from the keydown to the new picture on the canvas, as the terminal's figures count to " +
             "the frame's last byte; shown adds the browser's frame that paints it (a terminal emulator's " +
             "own drawing is in no terminal figure), so only pixels is judged against them");
}

async function measureIdle(t, figures, notes, terminal) {
  await sleep(300);
  const cpu = await t.cpuOver(IDLE_MS);
  const per5s = 5000 / cpu.wallMs;
  figures.web_cpu_idle_ms_per_5s = cpu.threadMs * per5s;
  figures.web_cpu_idle_process_ms_per_5s = cpu.processMs * per5s;
  notes.push("idle 5 s on the main screen: the renderer's main thread " +
             (100 * cpu.threadMs / cpu.wallMs).toFixed(2) + " % of a core, redrawing at each blink change" +
             ("cpu_idle_ms_per_5s" in terminal ? "; the terminal's editor " + terminal.cpu_idle_ms_per_5s + " ms" : ""));
}

// The idle main screen against its peer, in one browser with WebGL (through SwiftShader, the
// software GPU), focused as a window in front is, each as the CPU time of the whole browser over
// IDLE_MS: the page, then xterm.js showing the terminal build behind a pty. Also without the GPU
// process, whose work SwiftShader does on the CPU where a real machine has a graphics card.
async function measureAgainstPeer(pagePath, sampleMaker, editor, modules, figures, notes) {
  await withBrowserPage(pagePath, sampleMaker, async (t) => {
    await t.client.Emulation.setFocusEmulationEnabled({ enabled: true });  // as a window in front is
    await t.open();
    await t.value("document.getElementById('effects').checked = false");
    await t.trySample();
    const page = await idleBrowserMs(t, IDLE_MS);
    const peer = await measurePeerIdle(t, editor, modules, IDLE_MS);
    figures.web_idle_browser_ms_per_5s = page.all;
    figures.web_idle_browser_without_gpu_ms_per_5s = page.withoutGpu;
    figures.xterm_webgl_idle_browser_ms_per_5s = peer.all;
    figures.xterm_webgl_idle_browser_without_gpu_ms_per_5s = peer.withoutGpu;
    figures.web_idle_to_xterm_webgl = page.all / peer.all;
    figures.web_idle_to_xterm_webgl_without_gpu = page.withoutGpu / peer.withoutGpu;
    if (t.errors.length) throw new Error("script errors: " + t.errors.join("; "));
  }, { webgl: true });
  notes.push("idle against xterm.js (WebGL renderer, its cursor blinking every 600 ms) showing the terminal " +
             "build behind a pty, both focused in one Chromium with SwiftShader: the whole browser's CPU, and " +
             "without the GPU process, which SwiftShader makes a CPU cost; the page draws a frame at each of " +
             "the VGA's blink changes (every 8 frames of 70 Hz: 8.8 a second), xterm.js 1.7 a second");
}

function printFigures(figures) {
  for (const [name, unit, decimals] of FIGURES)
    console.log(name + ": " + (name in figures ? figures[name].toFixed(decimals) : "n/a") + " " + unit);
}

function printSummary(figures, terminal, notes, failures) {
  console.log("\nsummary (goals):");
  let met = 0, judged = 0;
  for (const goal of GOALS) {
    const value = figures[goal.figure];
    const base = goal.terminal ? terminal[goal.terminal] : 0;
    const high = goal.terminal ? base + goal.plus : goal.high;
    const text = goal.terminal
      ? goal.terminal + " + " + shown(goal.figure, goal.plus) + (base === undefined ? "" : " (" + shown(goal.figure, high) + ")")
      : String(goal.high);
    const known = value !== undefined && base !== undefined;
    const ok = known && value <= high;
    console.log("  " + (!known ? "n/a   " : ok ? "met   " : "MISSED") + " " + goal.figure + " " +
                (value === undefined ? "-" : shown(goal.figure, value)) + " (goal <= " + text + ")");
    if (known) judged++;
    if (ok) met++;
  }
  console.log("goals met: " + met + " of " + GOALS.length +
              (judged < GOALS.length ? " (" + (GOALS.length - judged) + " not judged)" : ""));
  console.log("the key goals: within one emulated frame (1/70 s ≈ " + REFRESH_MS.toFixed(1) + " ms) of the terminal's");
  if (notes.length) console.log("notes:\n" + notes.map((n) => "  " + n).join("\n"));
  if (failures.length) console.log("not measured:\n" + failures.map((f) => "  " + f).join("\n"));
}

async function main() {
  const { pagePath, sampleMaker, args } =
    pageArguments("bench/web_figures.cjs PAGE.html VESK-MAKE-SAMPLE [TERMINAL-FIGURES [VESK-EDIT PEER-MODULES]]");
  const terminal = readTerminalFigures(args[0]);
  const [editor, peerModules] = args.slice(1);
  const figures = { web_page_bytes: fs.statSync(pagePath).size }, notes = [], failures = [];
  await withBrowserPage(pagePath, sampleMaker, async (t) => {
    for (const measure of [measureStart, measureKeys, measureIdle]) {
      try {
        await measure(t, figures, notes, terminal);
      } catch (error) {
        failures.push(measure.name + ": " + (error && error.message || error));
        break;  // each measurement starts where the one before left the page
      }
    }
    if (t.errors.length) failures.push("script errors: " + t.errors.join("; "));
  });
  if (editor && peerModules) {
    try {
      await measureAgainstPeer(pagePath, sampleMaker, editor, peerModules, figures, notes);
    } catch (error) {
      failures.push("measureAgainstPeer: " + (error && error.message || error));
    }
  } else {
    notes.push("no terminal build and xterm.js modules given: the idle cost is not judged against its peer");
  }
  if (!("latency_key_to_frame_p50_ms" in terminal)) notes.push("no terminal figures to judge the key figures against");
  console.log("\nthe web page in headless Chromium:");
  printFigures(figures);
  printSummary(figures, terminal, notes, failures);
  process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error("web_figures: " + (error && error.stack || error));
  process.exit(1);
});
