// The peer the page's idle cost is judged against in bench/web_figures.cjs: the same editor (the
// terminal build) behind a pseudo-terminal, shown by xterm.js with its WebGL renderer in the
// same headless Chromium, its cursor blinking as a terminal's does. Both are measured as the CPU
// time of the whole browser (every process) over an idle main screen.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const path = require("path");

// A page holding xterm.js at 80x25 with the WebGL renderer; what the pty prints comes through
// window.feed(base64), what the terminal answers or is typed goes out through the binding
// ptyInput. window.peerReady says which renderer took the terminal.
function peerPage(modules) {
  const file = (relative) => "file://" + path.join(modules, relative);
  return `<!doctype html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="${file("@xterm/xterm/css/xterm.css")}">
<style>html, body { margin: 0; background: #000; }</style></head><body><div id="terminal"></div>
<script src="${file("@xterm/xterm/lib/xterm.js")}"></script>
<script src="${file("@xterm/addon-webgl/lib/addon-webgl.js")}"></script>
<script>
  const term = new Terminal({ cols: 80, rows: 25, cursorBlink: true });
  term.open(document.getElementById("terminal"));
  try {
    term.loadAddon(new WebglAddon.WebglAddon());
    window.peerReady = "webgl";
  } catch (error) {
    window.peerReady = "no webgl: " + error.message;
  }
  term.onData((data) => ptyInput(data));
  window.feed = (base64) => term.write(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
  window.screenText = () => {
    const lines = [];
    for (let y = 0; y < term.rows; y++) lines.push(term.buffer.active.getLine(y).translateToString(true));
    return lines.join("\\n");
  };
</script></body></html>`;
}

// The editor `editor` on a copy of the sample in `folder`, in a pty of 80x25 (util-linux's
// script), its output fed to the page of `t` and the page's answers typed at it. Gives the
// process, ended by the caller.
function editorBehindPty(t, editor, folder) {
  const command = "stty rows 25 cols 80; exec " + JSON.stringify(path.resolve(editor)) + " -N VENEMY.DAT";
  const pty = spawn("script", ["-qfec", command, "/dev/null"],
                    { cwd: folder, env: { ...process.env, TERM: "xterm-256color" }, stdio: ["pipe", "pipe", "ignore"] });
  pty.stdout.on("data", (data) => {
    t.client.Runtime.evaluate({ expression: "feed(" + JSON.stringify(data.toString("base64")) + ")" }).catch(() => {});
  });
  t.client.Runtime.bindingCalled(({ name, payload }) => {
    if (name === "ptyInput" && pty.stdin.writable) pty.stdin.write(payload);
  });
  return pty;
}

// The whole browser's CPU time over `ms` of an idle xterm.js showing the editor's main screen,
// scaled to 5 s; or an exception saying what was missing.
async function measurePeerIdle(t, editor, modules, ms) {
  if (!fs.existsSync(path.join(modules, "@xterm/addon-webgl"))) throw new Error("no xterm.js modules in " + modules);
  const folder = path.join(t.scratch, "peer");
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, "VENEMY.DAT"), t.sample);
  const page = path.join(folder, "peer.html");
  fs.writeFileSync(page, peerPage(path.resolve(modules)));
  await t.client.Runtime.addBinding({ name: "ptyInput" });
  await t.client.Page.navigate({ url: "file://" + page });
  const renderer = await t.waitFor("xterm.js to start", "window.peerReady");
  if (renderer !== "webgl") throw new Error("xterm.js has " + renderer);
  const pty = editorBehindPty(t, editor, folder);
  try {
    await t.waitFor("the editor's main screen in xterm.js",
                    "window.screenText().includes('Level #01') && window.screenText().includes(" + JSON.stringify(t.name(0)) + ")");
    // Focused, as the page is, so that its cursor blinks (xterm.js blinks only in a focused terminal).
    await t.value("term.focus(), document.hasFocus()");
    return await idleBrowserMs(t, ms);
  } finally {
    pty.kill("SIGHUP");
  }
}

// The browser's CPU time over the next `ms`, scaled to 5 s (after a moment to settle): `all` of
// its processes, and `withoutGpu`, all but the GPU process, whose work SwiftShader (the software
// GPU headless Chromium has for WebGL) does on the CPU in place of a graphics card.
async function idleBrowserMs(t, ms) {
  await t.sleep(300);
  const before = t.browserCpuMs(), started = Date.now();
  await t.sleep(ms);
  const after = t.browserCpuMs(), scale = 5000 / (Date.now() - started);
  const spent = Object.keys(after).map((type) => [type, (after[type] - (before[type] || 0)) * scale]);
  const sum = (list) => list.reduce((total, [, ms]) => total + ms, 0);
  return { all: sum(spent), withoutGpu: sum(spent.filter(([type]) => type !== "gpu-process")) };
}

module.exports = { measurePeerIdle, idleBrowserMs };
