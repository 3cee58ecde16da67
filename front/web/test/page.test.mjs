// The tivora page in a real Chromium: the desktop appears, the mouse and keys work, restarts, an idle tab.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { StartServer } from "./server.mjs";
import {
  ClickAt, CloseShell, CountColour, kColour, kWaitMs, LaunchBrowser, MenuPixels, OpenShell, PagePoint, RestartWith, ScreenPixel, WaitForPixels,
  WaitForRun, WaitForRunState,
} from "./helpers.mjs";

const kServeLimitMs = 5 * 60 * 1000;   // the server stops itself after this, whatever happens
const kIdleSampleMs = 5000;
const kIdleSettleMs = 1000;            // the page sleeps once nothing has happened for half a second
const kMostIdleLoad = 0.05;            // of one core; generous, since CI machines are busy

// The message box of "SAY Hello": left 280, top 100, width 60, its title bar on rows 101 to 120.
// Before it opens, the first two lie on the Information window's white body, the third on the desktop.
const kHelloTitleBar = [[284, 101], [300, 101], [330, 101]];
// A plain part of the "Information" window's title bar, clear of its title and buttons.
const kInformationBar = [255, 10];
const kExampleScript = new URL("../../../examples/start.app", import.meta.url).pathname;
const kFallbackScript = new URL("../default.app", import.meta.url).pathname;

let server;
let browser;

before(async () => {
  server = await StartServer(process.env.WEB_ROOT || new URL("../../../build-web", import.meta.url).pathname,
    kServeLimitMs);
  browser = await LaunchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.Stop();
});

describe("the tivora page", { timeout: 4 * 60 * 1000 }, () => {
  test("shows the desktop and the Information window, each pixel a whole number of device pixels", async () => {
    for (const ratio of [1, 1.5, 2]) {
      const shell = await OpenShell(browser, server.url, { deviceScaleFactor: ratio });
      const { page } = shell;
      await WaitForPixels(page, [[10, 5, kColour.lightBlue], [400, 300, kColour.blue], [600, 400, kColour.blue]]);
      const scale = await page.evaluate(() => {
        const rect = document.getElementById("screen").getBoundingClientRect();
        return [rect.width, rect.height].map((size, i) => (size * window.devicePixelRatio) / [640, 480][i]);
      });
      assert.equal(scale[0], scale[1]);
      assert.ok(Number.isInteger(scale[0]) && scale[0] >= 1, `ratio ${ratio}: ${scale[0]} device pixels per pixel`);
      await CloseShell(shell);
    }
  });

  test("holds the example start script, or the built-in one when there is none, its controls placed after the first picture", async () => {
    // Chromium goes over the form fields a document holds once it is parsed, in the first
    // picture's way; the controls wait in templates (or, after a second, are placed anyway).
    const prepare = (page) => page.addInitScript(() => document.addEventListener("DOMContentLoaded", () => {
      window.whenParsed = { fields: document.querySelectorAll("input, select, textarea, button").length, ms: performance.now() };
    }));
    const shell = await OpenShell(browser, server.url, { script: null, prepare });
    const parsed = await shell.page.evaluate(() => window.whenParsed);
    if (parsed.ms < 900) assert.equal(parsed.fields, 0, "form fields in the document as it was parsed");
    const shown = await shell.page.inputValue("#script");
    const file = existsSync(kExampleScript) ? kExampleScript : kFallbackScript;
    assert.equal(shown, readFileSync(file, "latin1").replace(/\r\n?/g, "\n"));
    await CloseShell(shell);
  });

  test("a right click opens the menu, and Add Window adds a window", async () => {
    const shell = await OpenShell(browser, server.url);
    const { page } = shell;
    await WaitForPixels(page, [[10, 5, kColour.lightBlue], [...kInformationBar, kColour.lightBlue]]);
    // The browser's own menu must not open over the screen.
    const menuPrevented = page.evaluate(() => new Promise((resolve) => {
      document.getElementById("screen").addEventListener("contextmenu", (e) => resolve(e.defaultPrevented),
        { once: true });
    }));
    await ClickAt(page, 400, 300, "right");
    assert.equal(await menuPrevented, true);
    // The menu's square from (400, 300) to (500, 400): light grey in its empty fourth row.
    await WaitForPixels(page, MenuPixels(400, 300));
    await ClickAt(page, 450, 310);
    // The new window is on top: the Information title bar turns grey, a new light-blue bar
    // (148 x 20 pixels less its title) appears, and the menu is gone.
    await WaitForPixels(page, [[...kInformationBar, kColour.lightGrey], [490, 370, kColour.blue]]);
    assert.ok(await CountColour(page, kColour.lightBlue) >= 2000);
    await CloseShell(shell);
  });

  test("a drag that leaves the screen goes on reporting until the button is up", async () => {
    const shell = await OpenShell(browser, server.url);
    const { page } = shell;
    await WaitForPixels(page, [[10, 5, kColour.lightBlue]]);
    // Hold the Information window's title bar 149 pixels right of its left edge until the
    // drag begins (its white silhouette), then move right off the screen and let go there:
    // the mouse reads x = 639, so the window's left becomes 490.
    const grab = await PagePoint(page, 150, 10);
    const rect = await page.locator("#screen").boundingBox();
    await page.mouse.move(grab.x, grab.y);
    await page.mouse.down();
    await WaitForPixels(page, [[10, 5, kColour.white]]);
    await page.mouse.move(rect.x + rect.width + 40, grab.y, { steps: 8 });
    await WaitForPixels(page, [[600, 50, kColour.white], [10, 5, kColour.blue]]);   // the white silhouette
    await page.mouse.up();
    await WaitForPixels(page, [[600, 15, kColour.lightBlue], [480, 15, kColour.blue], [10, 5, kColour.blue]]);
    await CloseShell(shell);
  });

  test("keys reach the shell only while the page, not the text area, has focus", async () => {
    const shell = await OpenShell(browser, server.url);
    const { page } = shell;
    await WaitForPixels(page, [[10, 5, kColour.lightBlue], [565, 470, kColour.blue]]);
    await page.focus("#script");
    await page.keyboard.type("b");
    await page.waitForTimeout(500);
    assert.deepEqual(await ScreenPixel(page, 565, 470), kColour.blue);
    // "b" on the screen shows and pins the taskbar, a light-grey strip along the bottom.
    await page.focus("#screen");
    await page.keyboard.press("b");
    await WaitForPixels(page, [[565, 470, kColour.lightGrey], [300, 465, kColour.lightGrey]]);
    await CloseShell(shell);
  });

  test("restarting with an edited script shows its message box", async () => {
    const shell = await OpenShell(browser, server.url);
    const { page } = shell;
    await WaitForPixels(page, [[10, 5, kColour.lightBlue], [284, 101, kColour.white], [300, 101, kColour.white],
      [330, 101, kColour.blue]]);
    await RestartWith(page, "SAY Hello");
    await WaitForPixels(page, [...kHelloTitleBar.map(([x, y]) => [x, y, kColour.lightBlue]),
      [...kInformationBar, kColour.lightGrey]]);
    await CloseShell(shell);
  });

  test("SHUTDOWN ends the run on a blank screen, and Restart starts the shell again", async () => {
    const shell = await OpenShell(browser, server.url);
    const { page } = shell;
    await RestartWith(page, "SHUTDOWN");
    await WaitForRunState(page, "ended");
    await WaitForPixels(page, [[10, 5, kColour.black], [400, 300, kColour.black]]);
    assert.match(await page.textContent("#status"), /shut down/);
    await RestartWith(page, "");
    await WaitForPixels(page, [[10, 5, kColour.lightBlue], [400, 300, kColour.blue]]);
    await CloseShell(shell);
  });

  test("BEEP plays an 800 Hz square wave for a quarter second, once sound is allowed; the audio rests between beeps", async () => {
    const shell = await OpenShell(browser, server.url, { prepare: (page) => page.addInitScript(() => {
      window.beepLog = [];
      window.audioContexts = [];
      const Plain = window.AudioContext;
      window.AudioContext = class extends Plain {
        constructor(...args) {
          super(...args);
          window.audioContexts.push(this);
        }
      };
      const start = OscillatorNode.prototype.start;
      const stop = OscillatorNode.prototype.stop;
      OscillatorNode.prototype.start = function (when) {
        this.startedAt = when;
        return start.call(this, when);
      };
      OscillatorNode.prototype.stop = function (when) {
        window.beepLog.push({ type: this.type, hz: this.frequency.value, seconds: when - this.startedAt });
        return stop.call(this, when);
      };
    }) });
    const { page } = shell;
    await ClickAt(page, 630, 300);   // the user's first gesture allows sound
    await RestartWith(page, "BEEP\nBEEP");
    await page.waitForFunction(() => window.beepLog.length >= 2, null, { timeout: kWaitMs });
    const log = await page.evaluate(() => window.beepLog);
    assert.equal(log.length, 2);
    for (const beep of log) {
      assert.equal(beep.type, "square");
      assert.equal(beep.hz, 800);
      assert.ok(Math.abs(beep.seconds - 0.25) < 1e-6, `a beep of ${beep.seconds} s`);
    }
    // Once the beeps have played the one context is suspended; the next beep wakes it.
    await page.waitForFunction(() => window.audioContexts.length === 1 && window.audioContexts[0].state === "suspended",
                               null, { timeout: kWaitMs });
    await RestartWith(page, "BEEP");
    await page.waitForFunction(() => window.beepLog.length === 3 && window.audioContexts[0].state === "running",
                               null, { timeout: kWaitMs });
    await CloseShell(shell);
  });

  test("the screenshot button saves the 640 x 480 picture as a PNG, without the pointer", async () => {
    const shell = await OpenShell(browser, server.url);
    const { page } = shell;
    const spot = await PagePoint(page, 400, 300);
    await page.mouse.move(spot.x, spot.y);
    // The pointer's outline covers (400, 300) on the screen, over the blue desktop.
    await WaitForPixels(page, [[10, 5, kColour.lightBlue], [400, 300, kColour.black]]);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#screenshot")]);
    assert.equal(download.suggestedFilename(), "tivora.png");
    const png = readFileSync(await download.path());
    assert.equal(png.subarray(1, 4).toString(), "PNG");
    const picture = await page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const at = (x, y) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3));
      return { width: image.width, height: image.height, title: at(10, 5), underPointer: at(400, 300) };
    }, png.toString("base64"));
    assert.deepEqual(picture, { width: 640, height: 480, title: kColour.lightBlue, underPointer: kColour.blue });
    // Moved on, the pointer leaves the screen as it was where it had been.
    const away = await PagePoint(page, 500, 350);
    await page.mouse.move(away.x, away.y);
    await WaitForPixels(page, [[400, 300, kColour.blue], [500, 350, kColour.black]]);
    await CloseShell(shell);
  });

  test("Record GIF saves tivora.gif: it decodes, ends on the screen at the stop and lasts as long as the recording", async () => {
    const shell = await OpenShell(browser, server.url);
    const { page } = shell;
    await WaitForPixels(page, [[10, 5, kColour.lightBlue]]);
    const spot = await PagePoint(page, 400, 300);
    await page.mouse.move(spot.x, spot.y);
    // The machine's clock at the very moment of each press (it does not move within a task).
    const Press = () => page.evaluate(() => {
      document.getElementById("record").click();
      return window.tivora.shell.time;
    });
    const started = await Press();
    assert.equal(await page.getAttribute("#record", "aria-pressed"), "true");
    await page.fill("#command", "SAY Hello");
    await page.press("#command", "Enter");
    await WaitForPixels(page, kHelloTitleBar.map(([x, y]) => [x, y, kColour.lightBlue]));
    const to = await PagePoint(page, 500, 350);
    await page.mouse.move(to.x, to.y, { steps: 5 });
    await page.waitForTimeout(600);   // nothing changes in the last moments: the screen is settled
    const [download, stopped] = await Promise.all([page.waitForEvent("download"), Press()]);
    assert.equal(download.suggestedFilename(), "tivora.gif");
    assert.equal(await page.getAttribute("#record", "aria-pressed"), "false");
    const gif = readFileSync(await download.path());
    const decoded = await page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const decoder = new ImageDecoder({ data: bytes, type: "image/gif" });
      await decoder.tracks.ready;
      const count = decoder.tracks.selectedTrack.frameCount;
      let totalUs = 0;
      const out = new OffscreenCanvas(640, 480).getContext("2d");
      for (let i = 0; i < count; i++) {
        const { image } = await decoder.decode({ frameIndex: i });
        totalUs += image.duration;
        if (i === count - 1) out.drawImage(image, 0, 0);
        image.close();
      }
      // The last frame against the screen as shown, pointer and all, pixel by pixel.
      const last = out.getImageData(0, 0, 640, 480).data;
      const canvas = document.getElementById("screen");
      const s = canvas.width / 640;
      const shown = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let differing = 0;
      for (let y = 0; y < 480; y++) {
        for (let x = 0; x < 640; x++) {
          const a = 4 * (y * 640 + x), b = 4 * (Math.floor((y + 0.5) * s) * canvas.width + Math.floor((x + 0.5) * s));
          if (last[a] !== shown[b] || last[a + 1] !== shown[b + 1] || last[a + 2] !== shown[b + 2]) differing++;
        }
      }
      return { count, totalMs: totalUs / 1000, differing };
    }, gif.toString("base64"));
    assert.ok(decoded.count > 5, `${decoded.count} frames`);
    assert.equal(decoded.differing, 0);
    // Delays are whole hundredths of the machine's clock: within one of the recording's length.
    assert.ok(Math.abs(decoded.totalMs - (stopped - started)) <= 10,
      `${decoded.totalMs} ms of GIF for ${stopped - started} ms recorded`);
    await CloseShell(shell);
  });

  test("Help lists the gestures and links the guide; Mute silences beeps and is remembered", async () => {
    const shell = await OpenShell(browser, server.url, { prepare: (page) => page.addInitScript(() => {
      window.tones = 0;
      const start = OscillatorNode.prototype.start;
      OscillatorNode.prototype.start = function (when) {
        window.tones++;
        return start.call(this, when);
      };
    }) });
    const { page } = shell;
    await page.click("#help-open");
    assert.equal(await page.evaluate(() => document.getElementById("help").open), true);
    assert.match(await page.textContent("#help"), /Trackpad[\s\S]*SAYIN/);
    const guide = await page.evaluate(async () => {
      const response = await fetch(document.querySelector("#help a").href);
      return [response.status, (await response.text()).split("\n")[0]];
    });
    assert.deepEqual(guide, [200, "# TIVORa III user guide"]);
    await page.keyboard.press("Escape");
    assert.equal(await page.evaluate(() => document.getElementById("help").open), false);

    await ClickAt(page, 630, 300);   // the user's first gesture allows sound
    await page.click("#mute");
    assert.equal(await page.getAttribute("#mute", "aria-pressed"), "true");
    await RestartWith(page, "BEEP\nBEEP");
    await page.waitForFunction(() => window.tivora.shell.state().beeps === 2, null, { timeout: kWaitMs });
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.tones), 0);
    await page.reload();
    await WaitForRun(page);
    assert.equal(await page.getAttribute("#mute", "aria-pressed"), "true");
    assert.equal(await page.evaluate(() => window.tivora.shell.muted), true);
    await page.click("#mute");
    assert.equal(await page.evaluate(() => localStorage.getItem("tivora.muted")), "0");
    await CloseShell(shell);
  });

  test("an idle tab stays cheap", async () => {
    const shell = await OpenShell(browser, server.url);
    const { page } = shell;
    await WaitForPixels(page, [[10, 5, kColour.lightBlue]]);
    await page.waitForTimeout(kIdleSettleMs);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const Sample = async () => {
      const { metrics } = await cdp.send("Performance.getMetrics");
      const value = (name) => metrics.find((m) => m.name === name).value;
      return { busy: value("TaskDuration"), at: value("Timestamp") };
    };
    const first = await Sample();
    await page.waitForTimeout(kIdleSampleMs);
    const last = await Sample();
    const load = (last.busy - first.busy) / (last.at - first.at);
    console.log(`idle tab: main thread busy ${(100 * load).toFixed(2)}% of one core`);
    assert.ok(load < kMostIdleLoad, `idle load ${load}`);
    await CloseShell(shell);
  });
});
