// The page's test verbs in Firefox: Debian's Firefox ESR headless with a profile of its own,
// driven over WebDriver BiDi (its --remote-debugging-port), with the same verbs as
// browser_session.cjs gives over Chromium's DevTools protocol where a test needs them (value,
// waitFor, press, type, setFiles, downloaded, ...).
//
// A test calls runFirefoxTest(usage, async (t) => { ... }), run as
//   node TEST.cjs PAGE.html VESK-MAKE-SAMPLE [more arguments, in t.args]
// It exits 77 (a skip) with one line where Firefox or the node modules are missing, 1 when a
// check failed or the test threw, else 0.
"use strict";

const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { check, sleep, keysTyping, pageArguments, RECORD, ALT, CTRL, SHIFT } = require("./browser_session.cjs");

const SKIP = 77;
const FIREFOX = process.env.VESK_FIREFOX || "/usr/bin/firefox-esr";

// WebDriver's key values of the keys the tests press by name; others are their character.
const KEY_VALUES = {
  Escape: "\uE00C", Enter: "\uE007", Tab: "\uE004", Backspace: "\uE003", Insert: "\uE016", Delete: "\uE017",
  Home: "\uE011", End: "\uE010", PageUp: "\uE00E", PageDown: "\uE00F", ArrowLeft: "\uE012", ArrowUp: "\uE013",
  ArrowRight: "\uE014", ArrowDown: "\uE015", F1: "\uE031", F2: "\uE032", F3: "\uE033", F4: "\uE034", F5: "\uE035",
  F6: "\uE036", F7: "\uE037", F8: "\uE038", F9: "\uE039", F10: "\uE03A", F11: "\uE03B", F12: "\uE03C",
};
const MODIFIER_VALUES = [[SHIFT, "\uE008"], [CTRL, "\uE009"], [ALT, "\uE00A"]];

// The profile: downloads go to `downloads` without a question; nothing asked at the start.
function writeProfile(profile, downloads) {
  fs.mkdirSync(profile, { recursive: true });
  const prefs = {
    "browser.download.dir": downloads,
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": true,
    "browser.download.always_ask_before_handling_new_types": false,
    "browser.download.start_downloads_in_tmp_dir": false,
    "browser.shell.checkDefaultBrowser": false,
    "datareporting.policy.dataSubmissionEnabled": false,
    "toolkit.telemetry.reportingpolicy.firstRun": false,
    "browser.aboutwelcome.enabled": false,
  };
  fs.writeFileSync(path.join(profile, "user.js"),
                   Object.entries(prefs).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});`).join("\n") + "\n");
}

function startFirefox(profile) {
  const firefox = spawn(FIREFOX, ["--headless", "--no-remote", "--profile", profile, "--remote-debugging-port=0",
                                  "about:blank"],
                        { stdio: ["ignore", "ignore", "pipe"], detached: true });
  return new Promise((resolve, reject) => {
    let said = "";
    const timer = setTimeout(() => reject(new Error("Firefox gave no WebDriver BiDi address:\n" + said)), 60000);
    firefox.stderr.on("data", (data) => {
      said += data;
      const match = /WebDriver BiDi listening on (ws:\/\/[^\s]+)/.exec(said);
      if (match) {
        clearTimeout(timer);
        resolve({ firefox, url: match[1] });
      }
    });
    firefox.on("exit", (code) => reject(new Error("Firefox ended (" + code + "):\n" + said)));
  });
}

// A WebDriver BiDi connection: send(method, params) gives the command's result; `on` hears events.
async function connect(WebSocket, url) {
  const socket = new WebSocket(url + "/session");
  await new Promise((resolve, reject) => {
    socket.once("open", resolve);
    socket.once("error", reject);
  });
  let next = 1;
  const waiting = new Map(), listeners = [];
  socket.on("message", (data) => {
    const message = JSON.parse(data);
    if (message.id !== undefined && waiting.has(message.id)) {
      const { resolve, reject } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.type === "error") reject(new Error(message.error + ": " + message.message));
      else resolve(message.result);
    } else if (message.type === "event") {
      for (const listener of listeners) listener(message);
    }
  });
  return {
    send: (method, params = {}) => new Promise((resolve, reject) => {
      const id = next++;
      waiting.set(id, { resolve, reject });
      socket.send(JSON.stringify({ id, method, params }));
    }),
    on: (listener) => listeners.push(listener),
    close: () => socket.close(),
  };
}

async function verbsFor(bidi, pagePath, scratch, downloads, sample) {
  await bidi.send("session.new", { capabilities: {} });
  const { contexts } = await bidi.send("browsingContext.getTree", {});
  const context = contexts[0].context;
  const errors = [], downloadsEnded = [];
  await bidi.send("session.subscribe", { events: ["log.entryAdded", "browsingContext.downloadEnd"] });
  bidi.on((event) => {
    if (event.method === "log.entryAdded" && event.params.type === "javascript" && event.params.level === "error")
      errors.push(event.params.text);
    if (event.method === "browsingContext.downloadEnd") downloadsEnded.push(event.params);
  });

  const t = { bidi, pagePath, scratch, downloads, sample, errors, sleep, check, RECORD, ALT, CTRL, SHIFT };
  // The value of an expression (awaited when a promise), through JSON.
  t.value = async (expression) => {
    const result = await bidi.send("script.evaluate", {
      expression: `(async () => JSON.stringify(await (${expression})))()`,
      target: { context }, awaitPromise: true, resultOwnership: "none" });
    if (result.type === "exception") throw new Error(expression + ": " + result.exceptionDetails.text);
    const text = result.result.value;
    return text === undefined ? undefined : JSON.parse(text);
  };
  t.screen = () => t.value("document.getElementById('screen-text').textContent");
  t.showing = (text) => "document.getElementById('screen-text').textContent.includes(" + JSON.stringify(text) + ")";
  t.status = () => t.value("document.getElementById('status').textContent");
  t.statusHas = (text) => "document.getElementById('status').textContent.includes(" + JSON.stringify(text) + ")";
  t.waitFor = async (what, expression, seconds = 30) => {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const got = await t.value(expression).catch((error) => (Date.now() > deadline ? Promise.reject(error) : null));
      if (got) return got;
      if (Date.now() > deadline) throw new Error("waited in vain for " + what + "; the screen:\n" + await t.screen());
      await sleep(25);
    }
  };
  // A key press as WebDriver types it: the modifiers held, the key down and up.
  t.press = async (code, key, modifiers = 0) => {
    const held = MODIFIER_VALUES.filter(([bit]) => modifiers & bit).map(([, value]) => value);
    const value = KEY_VALUES[key] || key;
    const actions = [...held.map((v) => ({ type: "keyDown", value: v })), { type: "keyDown", value },
                     { type: "keyUp", value }, ...held.reverse().map((v) => ({ type: "keyUp", value: v }))];
    await bidi.send("input.performActions", { context, actions: [{ type: "key", id: "keyboard", actions }] });
  };
  // The pointer, as browser_session.cjs's verbs: a left click in the middle of the frame's cell
  // (column, row), the wheel turned there (pixels, > 0 down or right).
  t.cellPoint = (column, row) => t.value(`(() => { const b = document.getElementById('screen').getBoundingClientRect();
      return { x: Math.round(b.left + (${column} + 0.5) * b.width / 80), y: Math.round(b.top + (${row} + 0.5) * b.height / 25) }; })()`);
  t.clickCell = async (column, row) => {
    const { x, y } = await t.cellPoint(column, row);
    const actions = [{ type: "pointerMove", x, y, origin: "viewport" }, { type: "pointerDown", button: 0 },
                     { type: "pointerUp", button: 0 }];
    await bidi.send("input.performActions", {
      context, actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }] });
  };
  t.wheelCell = async (column, row, deltaY, deltaX = 0) => {
    const { x, y } = await t.cellPoint(column, row);
    await bidi.send("input.performActions", {
      context, actions: [{ type: "wheel", id: "wheel", actions: [{ type: "scroll", x, y, deltaX, deltaY, origin: "viewport" }] }] });
  };
  t.type = async (text) => {
    for (const [code, key, modifiers] of keysTyping(text)) await t.press(code, key, modifiers & ~SHIFT);
  };
  t.name = (index) => {
    const at = index * RECORD;
    return sample.subarray(at + 1, at + 1 + sample[at]).toString("latin1");
  };
  t.open = async () => {
    await bidi.send("browsingContext.navigate", { context, url: "file://" + path.resolve(pagePath), wait: "complete" });
    await t.waitFor("the page to be ready", "document.documentElement.dataset.ready === 'yes'");
  };
  t.trySample = async () => {
    await t.value("document.getElementById('sample').click()");
    await t.waitFor("the first main screen", t.showing("Level #01") + " && " + t.showing(t.name(0)));
  };
  t.setFiles = async (selector, files) => {
    const found = await bidi.send("script.evaluate", {
      expression: `document.querySelector(${JSON.stringify(selector)})`, target: { context }, awaitPromise: false,
      resultOwnership: "root" });
    await bidi.send("input.setFiles", { context, element: { sharedId: found.result.sharedId }, files });
  };
  // A downloaded file once Firefox says its download ended (before, the name may hold an empty
  // placeholder and the bytes NAME.part), or null when it did not complete.
  t.downloaded = async (name, seconds = 30) => {
    const file = path.join(downloads, name);
    const ended = () => downloadsEnded.find((d) => d.filepath && path.resolve(d.filepath) === file);
    const deadline = Date.now() + seconds * 1000;
    while (!ended() && Date.now() < deadline) await sleep(50);
    const end = ended();
    return end && end.status === "complete" ? fs.readFileSync(file) : null;
  };
  return t;
}

async function runFirefoxTest(usage, test) {
  const { pagePath, sampleMaker, args } = pageArguments(usage);
  if (!fs.existsSync(FIREFOX)) {
    console.log("SKIPPED: no Firefox at " + FIREFOX + " (Debian package firefox-esr)");
    process.exit(SKIP);
  }
  let WebSocket;
  try {
    WebSocket = require("ws");
  } catch (error) {
    console.log("SKIPPED: no ws among the node modules (npm ci in tests/web)");
    process.exit(SKIP);
  }
  let failed = false;
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "vesk-firefox-test-"));
  let firefox, bidi;
  try {
    const samplePath = path.join(scratch, "VENEMY.DAT");
    execFileSync(sampleMaker, [samplePath]);
    const sample = fs.readFileSync(samplePath);
    const downloads = path.join(scratch, "downloads");
    fs.mkdirSync(downloads);
    const profile = path.join(scratch, "profile");
    writeProfile(profile, downloads);
    const started = await startFirefox(profile);
    firefox = started.firefox;
    bidi = await connect(WebSocket, started.url);
    const t = await verbsFor(bidi, pagePath, scratch, downloads, sample);
    t.args = args;
    t.check = (condition, what) => {
      check(condition, what);
      if (!condition) failed = true;
    };
    await test(t);
    t.check(t.errors.length === 0, "no script errors" + (t.errors.length ? ": " + t.errors.join("; ") : ""));
  } catch (error) {
    console.log("FAIL " + (error && error.stack || error));
    failed = true;
  } finally {
    if (bidi) {
      await bidi.send("session.end", {}).catch(() => {});
      bidi.close();
    }
    if (firefox) {
      await new Promise((resolve) => {
        firefox.on("exit", resolve);
        process.kill(-firefox.pid, "SIGTERM");
      });
    }
    try {
      fs.rmSync(scratch, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch (error) {
      console.log("note: could not remove " + scratch + ": " + error.code);
    }
  }
  if (failed) process.exit(1);
}

module.exports = { runFirefoxTest };
