// What bench/web_figures.cjs runs inside the page to time it: each script records times from
// the page's own clock (performance.now(), from the navigation's start), so that the DevTools
// round trips of the driver count in no figure.
"use strict";

// Run on every new document before its scripts: when the page says it is ready.
const readyProbe = `new MutationObserver((changes, observer) => {
    if (document.documentElement && document.documentElement.dataset.ready === "yes") {
      window.pageReadyAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ["data-ready"] });`;

// Clicks "Try a sample" and gives the time of the click; window.firstScreenAt is set when the
// first main screen's rows (level 1 and the first monster's name) have been drawn.
function sampleClick(firstName) {
  return `(() => {
    const showText = Module.vesk.showText;
    Module.vesk.showText = (text, row, column) => {
      showText(text, row, column);
      if (text.includes("Level #01") && text.includes(${JSON.stringify(firstName)})) {
        window.firstScreenAt = performance.now();
        Module.vesk.showText = showText;
      }
    };
    const clicked = performance.now();
    document.getElementById("sample").click();
    return clicked;
  })()`;
}

// From each key's keydown event (its timeStamp, when the browser took the key) to the picture
// it brought: `pixels` once they are on the canvas, `shown` once the next animation frame, which
// paints them, is rendered. The editor's present() puts a new picture's pixels on the canvas
// and then gives its rows; a redraw for the blinking gives no rows, so the first rows after a
// key are that key's picture.
const keyFrameProbe = `(() => {
    const probe = window.keyFrames = { key: null, pixelsAt: 0, samples: [], onShown: null };
    addEventListener("keydown", (event) => { probe.key = event.timeStamp; }, true);
    const vesk = Module.vesk, showPixels = vesk.showPixels, showText = vesk.showText;
    vesk.showPixels = (...args) => {
      showPixels(...args);
      probe.pixelsAt = performance.now();
    };
    vesk.showText = (...args) => {
      showText(...args);
      if (probe.key === null) return;
      const key = probe.key, sample = { pixels: probe.pixelsAt - key, shown: null };
      probe.key = null;
      probe.samples.push(sample);
      requestAnimationFrame(() => {
        // A message posted from the animation frame arrives after that frame's rendering.
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          sample.shown = performance.now() - key;
          if (probe.onShown) probe.onShown();
        };
        channel.port2.postMessage(null);
      });
    };
  })()`;

// Whether the picture of key press `index` (from 0) was shown within five seconds.
function waitForKeyFrame(index) {
  return `new Promise((resolve) => {
    const done = () => keyFrames.samples.length > ${index} && keyFrames.samples[${index}].shown !== null;
    if (done()) return resolve(true);
    const timer = setTimeout(() => resolve(false), 5000);
    keyFrames.onShown = () => {
      if (!done()) return;
      clearTimeout(timer);
      keyFrames.onShown = null;
      resolve(true);
    };
  })`;
}

module.exports = { readyProbe, sampleClick, keyFrameProbe, waitForKeyFrame };
