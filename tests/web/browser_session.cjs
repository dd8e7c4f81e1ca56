// What every test of the web page needs: Debian's headless Chromium started with a profile of its
// own, the DevTools client connected to its page, the sample maker's table, and the small verbs
// the tests are written in (evaluate, wait for, press a key, type, check).
//
// A test file calls runPageTest(usage, async (t) => { ... }) and is run as
//   node TEST.cjs PAGE.html VESK-MAKE-SAMPLE [more arguments, in t.args]
// It exits 77 (a skip) with one line when Chromium or the test's node modules are missing, 1 when
// a check failed or the test threw, else 0. A script that is no test (the benchmark's figures, the
// README's screenshot) calls withBrowserPage(page, sample maker, async (t) => { ... }) instead:
// the same session and verbs, without the checks' bookkeeping.
"use strict";

const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const SKIP = 77;
const RECORD = 239;
const CHROMIUM = process.env.VESK_CHROMIUM || "/usr/bin/chromium";
// DevTools' modifier bits, as Input.dispatchKeyEvent takes them.
const ALT = 1, CTRL = 2, SHIFT = 8;

function skip(why) {
  console.log("SKIPPED: " + why);
  process.exit(SKIP);
}

// With `webgl`, WebGL through SwiftShader, the software GPU (a benchmark's peer needs it); else
// no GPU at all.
function startChromium(profile, webgl = false) {
  const gpu = webgl ? ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"] : ["--disable-gpu"];
  const flags = ["--headless", ...gpu, "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                 "--remote-debugging-port=0", "--window-size=1600,1000", "about:blank"];
  if (process.getuid && process.getuid() === 0) flags.unshift("--no-sandbox");  // root has no sandbox
  // In a process group of its own, so that its helpers end with it.
  const chromium = spawn(CHROMIUM, flags, { stdio: ["ignore", "ignore", "pipe"], detached: true });
  return new Promise((resolve, reject) => {
    let said = "";
    const timer = setTimeout(() => reject(new Error("Chromium gave no DevTools address:\n" + said)), 60000);
    chromium.stderr.on("data", (data) => {
      said += data;
      const match = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(said);
      if (match) {
        clearTimeout(timer);
        resolve({ chromium, port: Number(match[1]) });
      }
    });
    chromium.on("exit", (code) => reject(new Error("Chromium ended (" + code + "):\n" + said)));
  });
}

// The key presses that type `text` on a US keyboard, [code, key, modifiers] each: letters,
// digits, spaces and the few signs the tests type (others go without a code, by key alone).
function keysTyping(text) {
  return [...text].map((c) => {
    const letter = /[a-z]/i.test(c);
    const code = letter ? "Key" + c.toUpperCase() : /\d/.test(c) ? "Digit" + c : c === " " ? "Space" : "";
    const shifted = (letter && c === c.toUpperCase()) || /[<>&!]/.test(c);
    return [code, c, shifted ? SHIFT : 0];
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// In the page: a stand-in for a FileSystemWritableFileStream over a file holding `bytes`, as
// createWritable({ keepExistingData: keep }) gives it: writes of bytes at its position or of
// { type: "write", position, data }, and at close done(the file's new bytes).
const FAKE_WRITABLE = `((bytes, keep, done) => {
    const data = keep ? Array.from(bytes) : [];
    let at = 0;
    const put = (chunk, position) => {
      if (position !== undefined) at = position;
      for (const byte of chunk) data[at++] = byte;
    };
    return { write: async (what) => (what && what.type === "write" ? put(what.data, what.position) : put(what)),
             close: async () => done(new Uint8Array(data)), abort: async () => {} }; })`;

// The verbs of a test, over one connected page.
async function verbsFor(client, pagePath, scratch, sample) {
  const { Page, Runtime, Input } = client;
  await Page.enable();
  await Runtime.enable();
  const downloads = path.join(scratch, "downloads");
  fs.mkdirSync(downloads, { recursive: true });
  // Downloads as Chromium tells of them: each completed one's suggested name and file, until a
  // test takes it (the file may be there, or reserved, before its bytes are).
  const completed = [], begun = new Map();
  client.Browser.downloadWillBegin(({ guid, suggestedFilename }) => begun.set(guid, suggestedFilename));
  client.Browser.downloadProgress(({ guid, state, filePath }) => {
    if (state === "completed") completed.push({ name: begun.get(guid), filePath });
  });
  await client.Browser.setDownloadBehavior({ behavior: "allow", downloadPath: downloads, eventsEnabled: true });
  const errors = [];
  Runtime.exceptionThrown(({ exceptionDetails }) => errors.push(exceptionDetails.text));

  const t = { client, pagePath, scratch, downloads, sample, errors, sleep, closing: [], RECORD, ALT, CTRL, SHIFT };
  t.value = async (expression) => {
    const result = await Runtime.evaluate({ expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) throw new Error(expression + ": " + result.exceptionDetails.text);
    return result.result.value;
  };
  t.screen = () => t.value("document.getElementById('screen-text').textContent");
  t.showing = (text) => "document.getElementById('screen-text').textContent.includes(" + JSON.stringify(text) + ")";
  t.waitFor = async (what, expression, seconds = 30) => {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      // (An evaluation may meet the document while it is being replaced: it is tried again.)
      const got = await t.value(expression).catch((error) => (Date.now() > deadline ? Promise.reject(error) : null));
      if (got) return got;
      if (Date.now() > deadline) throw new Error("waited in vain for " + what + "; the screen:\n" + await t.screen());
      await sleep(25);
    }
  };
  // Keys as the browser's events: the physical key, what it types, the modifiers.
  // With `virtualKey` (Windows' key code, as a real key press has it) the browser also acts on
  // the key as on its own shortcuts: Ctrl-V pastes.
  t.press = async (code, key, modifiers = 0, virtualKey = undefined) => {
    const more = virtualKey === undefined ? {} : { windowsVirtualKeyCode: virtualKey };
    await Input.dispatchKeyEvent({ type: "rawKeyDown", code, key, modifiers, ...more });
    await Input.dispatchKeyEvent({ type: "keyUp", code, key, modifiers, ...more });
  };
  // The pointer: the viewport's point at the middle of the frame's cell (column, row) as the
  // canvas is shown now, a left click there (a press and a release), the wheel turned there
  // (deltas in pixels, > 0 down or right; modifiers as t.press takes them).
  t.cellPoint = (column, row) => t.value(`(() => { const b = document.getElementById('screen').getBoundingClientRect();
      return { x: b.left + (${column} + 0.5) * b.width / 80, y: b.top + (${row} + 0.5) * b.height / 25 }; })()`);
  t.clickCell = async (column, row, modifiers = 0) => {
    const { x, y } = await t.cellPoint(column, row);
    await Input.dispatchMouseEvent({ type: "mouseMoved", x, y, modifiers });
    for (const type of ["mousePressed", "mouseReleased"])
      await Input.dispatchMouseEvent({ type, x, y, modifiers, button: "left", buttons: type === "mousePressed" ? 1 : 0,
                                       clickCount: 1 });
  };
  t.wheelCell = async (column, row, deltaY, deltaX = 0, modifiers = 0) => {
    const { x, y } = await t.cellPoint(column, row);
    await Input.dispatchMouseEvent({ type: "mouseWheel", x, y, deltaX, deltaY, modifiers });
  };
  // The column of `text` in the row of the screen that shows it first, and that row (-1, -1: none).
  t.placeOf = async (text) => {
    const rows = (await t.screen()).split("\n");
    const row = rows.findIndex((line) => line.includes(text));
    return row < 0 ? [-1, -1] : [rows[row].indexOf(text), row];
  };
  // The browser's clipboard holding `text`, as another program's copy leaves it.
  t.copyToClipboard = async (text) => {
    await client.Emulation.setFocusEmulationEnabled({ enabled: true });
    await client.Browser.grantPermissions({ permissions: ["clipboardReadWrite", "clipboardSanitizedWrite"] });
    await t.value("navigator.clipboard.writeText(" + JSON.stringify(text) + ")");
  };
  t.type = async (text) => {
    for (const [code, key, modifiers] of keysTyping(text)) await t.press(code, key, modifiers);
  };
  // The sample's monster `index` (0 to 130): its name.
  t.name = (index) => {
    const at = index * RECORD;
    return sample.subarray(at + 1, at + 1 + sample[at]).toString("latin1");
  };
  // The page from file://, until it says it is ready.
  t.open = async () => {
    await Page.navigate({ url: "file://" + path.resolve(pagePath) });
    await t.waitFor("the page to be ready", "document.documentElement.dataset.ready === 'yes'");
  };
  // The sample tried, until its first main screen shows.
  t.trySample = async () => {
    await t.value("document.getElementById('sample').click()");
    await t.waitFor("the first main screen", t.showing("Level #01") + " && " + t.showing(t.name(0)));
  };
  t.status = () => t.value("document.getElementById('status').textContent");
  t.statusHas = (text) => "document.getElementById('status').textContent.includes(" + JSON.stringify(text) + ")";
  // Files given to the page's file input `selector` ("#file", "#import-file"), as a user picks them.
  t.setFiles = async (selector, files) => {
    const { root } = await client.DOM.getDocument();
    const { nodeId } = await client.DOM.querySelector({ nodeId: root.nodeId, selector });
    await client.DOM.setFileInputFiles({ nodeId, files });
  };
  // The page from a static server on this machine (a secure context, where the page may have
  // the origin's private file system), until it says it is ready.
  t.openServed = async () => {
    const http = require("http");
    const page = fs.readFileSync(pagePath);
    const server = http.createServer((request, response) => {
      const found = request.url === "/vesk-edit.html";
      response.writeHead(found ? 200 : 404, { "Content-Type": found ? "text/html" : "text/plain" });
      response.end(found ? page : "");
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    t.closing.push(() => {
      if (server.closeAllConnections) server.closeAllConnections();
      server.close();
    });
    await Page.navigate({ url: "http://127.0.0.1:" + server.address().port + "/vesk-edit.html" });
    await t.waitFor("the served page to be ready", "document.documentElement.dataset.ready === 'yes' && location.protocol === 'http:'");
  };
  // A file the page offered as a download, once it is there (null after `seconds`).
  t.downloaded = async (name, seconds = 30) => {
    const deadline = Date.now() + seconds * 1000;
    let at;
    while ((at = completed.findIndex((d) => d.name === name)) < 0 && Date.now() < deadline) await sleep(50);
    if (at < 0) return null;
    const [done] = completed.splice(at, 1);
    return fs.readFileSync(done.filePath || path.join(downloads, name));
  };
  // What the page's renderer spent over the next `ms`, in ms, from DevTools' Performance
  // metrics: the CPU time of its main thread (where the page's script and the editor run), the
  // tasks that thread ran, and the whole renderer process's CPU time (in 10 ms steps).
  let metering = null;
  const metrics = async () =>
    Object.fromEntries((await client.Performance.getMetrics()).metrics.map(({ name, value }) => [name, value]));
  t.cpuOver = async (ms) => {
    await (metering = metering || client.Performance.enable());
    const before = await metrics();
    await sleep(ms);
    const after = await metrics();
    const spent = (name) => (after[name] - before[name]) * 1000;
    return { wallMs: spent("Timestamp"), threadMs: spent("ThreadTime"), taskMs: spent("TaskDuration"),
             processMs: spent("ProcessTime") };
  };
  return t;
}

let failures = 0;
function check(condition, what) {
  console.log((condition ? "ok   " : "FAIL ") + what);
  if (!condition) failures++;
}

// The page and the sample maker from the command line, and what follows them.
function pageArguments(usage) {
  const [pagePath, sampleMaker, ...args] = process.argv.slice(2);
  if (!pagePath || !sampleMaker) {
    console.error("usage: node " + usage);
    process.exit(2);
  }
  return { pagePath, sampleMaker, args };
}

// The CPU time all of a process group's threads have had, in ms (from each thread's schedstat,
// in ns: finer than the clock ticks of /proc/PID/stat), by Chromium's process type ("browser"
// for the one without a --type).
function groupCpuMs(group) {
  const byType = {};
  for (const pid of fs.readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync("/proc/" + pid + "/stat", "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(fields[2]) !== group) continue;  // the process group, after state and parent
      const type = (/--type=([\w-]+)/.exec(fs.readFileSync("/proc/" + pid + "/cmdline", "utf8")) || [0, "browser"])[1];
      for (const task of fs.readdirSync("/proc/" + pid + "/task")) {
        const ns = Number(fs.readFileSync("/proc/" + pid + "/task/" + task + "/schedstat", "utf8").split(" ")[0]);
        byType[type] = (byType[type] || 0) + ns / 1e6;
      }
    } catch (error) {
      // (A process or thread that ended meanwhile.)
    }
  }
  return byType;
}

// Chromium with one page and the DevTools client on it: body(t) gets the verbs, and whatever it
// does, Chromium ends and the scratch folder goes. Without Chromium or the node modules, a skip.
// options.webgl: WebGL on (startChromium). t.browserCpuMs() is the CPU time the whole browser,
// every process of it, has had so far, in ms by process type ({ browser, renderer, gpu-process,
// utility, ... }).
async function withBrowserPage(pagePath, sampleMaker, body, options = {}) {
  if (!fs.existsSync(CHROMIUM)) skip("no Chromium at " + CHROMIUM + " (Debian package chromium)");
  let CDP;
  try {
    CDP = require("chrome-remote-interface");
  } catch (error) {
    skip("no chrome-remote-interface among the node modules (npm ci in tests/web)");
  }
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "vesk-web-test-"));
  let client, chromium;
  try {
    // The sample maker's table is what the page's "Try a sample" must start from.
    const samplePath = path.join(scratch, "VENEMY.DAT");
    execFileSync(sampleMaker, [samplePath]);
    const sample = fs.readFileSync(samplePath);
    const started = await startChromium(path.join(scratch, "profile"), options.webgl);
    chromium = started.chromium;
    const targets = await CDP.List({ port: started.port });
    client = await CDP({ port: started.port, target: targets.find((target) => target.type === "page") });
    const t = await verbsFor(client, pagePath, scratch, sample);
    t.browserCpuMs = () => groupCpuMs(chromium.pid);
    t.browserPid = chromium.pid;
    try {
      return await body(t);
    } finally {
      for (const close of t.closing) close();
    }
  } finally {
    if (client) await client.close().catch(() => {});
    if (chromium) {
      await new Promise((resolve) => {
        chromium.on("exit", resolve);
        process.kill(-chromium.pid, "SIGTERM");
      });
    }
    // Chromium's helpers may still be leaving the profile: removed with retries, never failing.
    try {
      fs.rmSync(scratch, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch (error) {
      console.log("note: could not remove " + scratch + ": " + error.code);
    }
  }
}

async function runPageTest(usage, test) {
  const { pagePath, sampleMaker, args } = pageArguments(usage);
  try {
    await withBrowserPage(pagePath, sampleMaker, async (t) => {
      t.check = check;
      t.args = args;
      await test(t);
      check(t.errors.length === 0, "no script errors" + (t.errors.length ? ": " + t.errors.join("; ") : ""));
    });
  } catch (error) {
    console.log("FAIL " + (error && error.stack || error));
    failures++;
  }
  if (failures > 0) {
    console.log(failures + " check(s) failed");
    process.exit(1);
  }
}

module.exports = { runPageTest, withBrowserPage, pageArguments, check, sleep, keysTyping, FAKE_WRITABLE, RECORD, ALT,
                   CTRL, SHIFT };
