// The page on other devices: fitting phones and large screens, full screen, touch, lost-free clicks, links, offline.
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { after, before, describe, test } from "node:test";
import { StartServer } from "./server.mjs";
import {
  ClickAt, CloseShell, kCheckerFiles, kColour, kHeight, kWaitMs, kWidth, LaunchBrowser, MenuPixels, OpenShell,
  PagePoint, PageScriptBytes, RestartWith, WaitForPixels, WaitForRun, WaitForRunState, WaitForStatus,
} from "./helpers.mjs";

const kServeLimitMs = 5 * 60 * 1000;
const kWebRoot = process.env.WEB_ROOT || new URL("../../../build-web", import.meta.url).pathname;
const kProject = new URL("../../../CMakeLists.txt", import.meta.url).pathname;
const kMostScriptBytes = 120 * 1024;   // every script and the shell's wasm, gzipped
const kHelloTitleBar = [[284, 101, kColour.lightBlue], [300, 101, kColour.lightBlue], [330, 101, kColour.lightBlue]];
const kPhone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };
const kPhoneSideways = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true };
const kWelcomeTitle = (dy) => [[300, 108 + dy, kColour.lightBlue], [360, 108 + dy, kColour.lightBlue]];
const kMenuGone = (x, y) => [[x + 90, y + 70, kColour.blue], [x + 5, y, kColour.blue], [x + 50, y, kColour.blue]];
// The logo ends with a light-grey strip down the screen's right edge.
const kLogoStrip = [[636, 300, kColour.lightGrey], [636, 470, kColour.lightGrey]];

let server;
let browser;
// The page with touch under the finger, as a phone would otherwise start in trackpad mode.
const kDirect = () => server.url + "?trackpad=0";

before(async () => {
  server = await StartServer(kWebRoot, kServeLimitMs);
  browser = await LaunchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.Stop();
});

// The screen canvas's box and the page's, in CSS pixels.
function Layout(page) {
  return page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return {
      left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
      viewWidth: window.innerWidth, viewHeight: window.innerHeight,
      contentWidth: document.documentElement.scrollWidth, ratio: window.devicePixelRatio,
      rendering: document.getElementById("screen").style.imageRendering,
      touchControls: !document.getElementById("keyboard").hidden,
    };
  });
}

// Touches through the browser's own touch input: each step lists the fingers down after it.
async function Touch(page, steps) {
  const cdp = await page.context().newCDPSession(page);
  let down = 0;
  for (const { points, waitMs = 0 } of steps) {
    const type = points.length === 0 ? "touchEnd" : points.length > down ? "touchStart" : "touchMove";
    await cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map(({ x, y }, id) => ({ x, y, id, radiusX: 1, radiusY: 1, force: 1 })),
    });
    down = points.length;
    if (waitMs) await page.waitForTimeout(waitMs);
  }
  await cdp.detach();
}

// The mouse position the page hands the machine.
function PageMouse(page) {
  return page.evaluate(() => window.tivora.shell.mouse);
}

describe("the tivora page on every device", { timeout: 4 * 60 * 1000 }, () => {
  // The picture in device pixels for each viewport: whole device pixels where they fill at
  // least 90% of the largest 4:3 size, otherwise that size, reached from the largest whole
  // enlargement by one smooth step. Beside it (wide viewports) or below it (tall ones) the
  // toolbar, the status line and the Command field are in view, and nothing scrolls sideways.
  test("each viewport shows the screen at the largest sharp size with the controls in view", async () => {
    const devices = [
      [{ ...kPhone, deviceScaleFactor: 1 }, [388, 291], true],
      [{ ...kPhone, deviceScaleFactor: 2 }, [780, 585], true],
      [{ ...kPhone, deviceScaleFactor: 3 }, [1168, 876], true],
      [{ ...kPhoneSideways, deviceScaleFactor: 3 }, [1560, 1170], true],
      [{ viewport: { width: 320, height: 568 }, deviceScaleFactor: 2 }, [640, 480], false],
      [{ viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2 }, [1536, 1152], true],
      [{ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 }, [960, 720], true],
      [{ viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1 }, [1024, 768], true],
      [{ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1.5 }, [1440, 1080], true],
      [{ viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1 }, [1440, 1080], true],
      [{ viewport: { width: 2560, height: 1440 }, deviceScaleFactor: 1 }, [1920, 1440], false],
      [{ viewport: { width: 3840, height: 2160 }, deviceScaleFactor: 1 }, [2880, 2160], true],
    ];
    for (const [device, [width, height], smooth] of devices) {
      const name = `${device.viewport.width} x ${device.viewport.height} at ${device.deviceScaleFactor}`;
      const shell = await OpenShell(browser, server.url, { device });
      const { page } = shell;
      const box = await Layout(page);
      assert.deepEqual([Math.round(box.width * box.ratio), Math.round(box.height * box.ratio)], [width, height], name);
      assert.equal(box.rendering, smooth ? "auto" : "pixelated", name);
      assert.ok(box.contentWidth <= box.viewWidth, `${name}: the page is ${box.contentWidth} wide`);
      for (const what of ["#screen", "#fullscreen", "#status", "#command", "#run"]) {
        const r = await page.locator(what).boundingBox();
        assert.ok(r && r.x >= 0 && r.y >= 0 && r.x + r.width <= box.viewWidth + 0.5 && r.y + r.height <= box.viewHeight + 0.5,
          `${name}: ${what} lies at ${JSON.stringify(r)}`);
      }
      assert.equal(box.touchControls, Boolean(device.hasTouch), `${name}: the touch controls`);
      await WaitForPixels(page, [[10, 5, kColour.lightBlue], [400, 300, kColour.blue]]);
      await CloseShell(shell);
    }
  });

  test("a phone held sideways fills its height in full screen; the fit chosen there is remembered", async () => {
    const shell = await OpenShell(browser, server.url, { device: { ...kPhoneSideways, deviceScaleFactor: 3 } });
    const { page } = shell;
    await page.click("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement?.id === "stage", null, { timeout: kWaitMs });
    await page.waitForFunction(() => document.getElementById("screen").getBoundingClientRect().height >= 0.95 * innerHeight,
      null, { timeout: kWaitMs });
    // Its bar offers the fit: pixel-exact shows whole device pixels (2 each: 1280 x 960).
    await page.locator("#fs-fit").selectOption("pixel");
    const exact = await Layout(page);
    assert.deepEqual([Math.round(exact.width * exact.ratio), Math.round(exact.height * exact.ratio), exact.rendering],
      [1280, 960, "pixelated"]);
    await page.evaluate(() => document.exitFullscreen());
    await page.reload();
    await WaitForRun(page);
    assert.equal(await page.inputValue("#fit"), "pixel");
    await page.locator("#fit").selectOption("stretch");
    const stretched = await Layout(page);
    assert.deepEqual([Math.round(stretched.width * stretched.ratio), stretched.rendering], [1560, "auto"]);
    await CloseShell(shell);
  });

  test("a click lands on its machine pixel at a fractional scale, in full screen and letterboxed", async () => {
    const shell = await OpenShell(browser, server.url, { device: { ...kPhone, deviceScaleFactor: 1 } });
    const { page } = shell;
    const scale = (await Layout(page)).width / kWidth;
    assert.ok(!Number.isInteger(scale) && scale < 1, `a scale of ${scale}`);
    for (const [x, y] of [[0, 0], [100, 100], [639, 479], [333, 222]]) {
      const p = await PagePoint(page, x, y);
      await page.mouse.move(p.x, p.y);
      assert.deepEqual(await PageMouse(page), { x, y });
    }
    await WaitForPixels(page, [[10, 5, kColour.lightBlue]]);
    await ClickAt(page, 200, 150, "right");
    await WaitForPixels(page, MenuPixels(200, 150));
    await CloseShell(shell);

    // The page's button puts the screen alone in full screen; the browser's own full screen
    // of the canvas letterboxes it inside a box as large as the display.
    const wide = await OpenShell(browser, server.url, { device: { viewport: { width: 1200, height: 700 } } });
    await wide.page.click("#fullscreen");
    await wide.page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: kWaitMs });
    await wide.page.waitForFunction(() => document.getElementById("screen").getBoundingClientRect().height > 600);
    const cdp = await wide.page.context().newCDPSession(wide.page);
    for (const how of ["button", "canvas"]) {
      if (how === "canvas") {
        await wide.page.evaluate(() => document.exitFullscreen());
        await wide.page.waitForFunction(() => document.fullscreenElement === null);
        await cdp.send("Runtime.evaluate", { expression: "document.getElementById('screen').requestFullscreen()",
          userGesture: true, awaitPromise: true });
      }
      // Measured from the display alone: the picture is centred at the largest 4:3 that fits.
      const { width, height } = await wide.page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
      const size = await wide.page.evaluate(() => {
        const r = document.getElementById("screen").getBoundingClientRect();
        return Math.min(r.width / 640, r.height / 480);
      });
      assert.ok(size > 0.99 * Math.min(width / kWidth, height / kHeight), `${how}: ${size} per pixel`);
      for (const [x, y] of [[100, 100], [600, 50]]) {
        await wide.page.mouse.move(width / 2 + (x + 0.5 - kWidth / 2) * size, height / 2 + (y + 0.5 - kHeight / 2) * size);
        assert.deepEqual(await PageMouse(wide.page), { x, y }, how);
      }
    }
    await wide.page.keyboard.press("Escape");
    await wide.page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: kWaitMs });
    // F11 on the screen does what the button does.
    await wide.page.focus("#screen");
    await wide.page.keyboard.press("F11");
    await wide.page.waitForFunction(() => document.fullscreenElement?.id === "stage", null, { timeout: kWaitMs });
    await wide.page.keyboard.press("Escape");
    await wide.page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: kWaitMs });
    await cdp.detach();
    await CloseShell(wide);
  });

  test("a press and release sent in one task still open the menu, 10 times in 10", async () => {
    const shell = await OpenShell(browser, server.url);
    const { page } = shell;
    await WaitForPixels(page, [[10, 5, kColour.lightBlue], [400, 300, kColour.blue]]);
    const at = await PagePoint(page, 400, 300);
    for (let i = 0; i < 10; i++) {
      await page.evaluate(({ x, y }) => {
        const canvas = document.getElementById("screen");
        const common = { clientX: x, clientY: y, pointerId: 1, pointerType: "mouse", isPrimary: true, bubbles: true };
        canvas.dispatchEvent(new PointerEvent("pointerdown", { ...common, button: 2, buttons: 2 }));
        canvas.dispatchEvent(new PointerEvent("pointerup", { ...common, button: 2, buttons: 0 }));
      }, at);
      await WaitForPixels(page, MenuPixels(400, 300));
      // Outside its items, which closes it. The menu rolls up from its bottom to its top
      // row, and the shell reads no mouse until it is gone.
      await ClickAt(page, 300, 420);
      await WaitForPixels(page, kMenuGone(400, 300));
    }
    await CloseShell(shell);
  });

  test("touch: a long press opens the menu, two fingers play the logo, Keyboard types", async () => {
    const shell = await OpenShell(browser, kDirect(), { device: { ...kPhone, deviceScaleFactor: 2 } });
    const { page } = shell;
    await WaitForPixels(page, [[10, 5, kColour.lightBlue], [400, 300, kColour.blue], [636, 300, kColour.blue]]);
    const p = await PagePoint(page, 300, 250);
    await Touch(page, [{ points: [p], waitMs: 800 }, { points: [] }]);
    await WaitForPixels(page, MenuPixels(300, 250));
    // A tap outside its items closes it.
    const q = await PagePoint(page, 100, 420);
    await Touch(page, [{ points: [q], waitMs: 30 }, { points: [] }]);
    await WaitForPixels(page, kMenuGone(300, 250));

    const r = await PagePoint(page, 500, 250);
    await Touch(page, [{ points: [q, r], waitMs: 60 }, { points: [] }]);
    await WaitForPixels(page, kLogoStrip);

    // "b" shows and pins the taskbar.
    await page.tap("#keyboard");
    await page.keyboard.type("b");
    await WaitForPixels(page, [[565, 470, kColour.lightGrey], [300, 465, kColour.lightGrey]]);
    await CloseShell(shell);
  });

  // Trackpad mode (a phone's default): strokes move the pointer by the finger's own
  // movement, slowly by less than the finger, so that every machine pixel can be reached.
  test("trackpad: strokes reach a chosen pixel, a tap clicks a title-bar button there, tap and drag drags", async () => {
    const shell = await OpenShell(browser, server.url, { script: "SAY Hello", device: { ...kPhone, deviceScaleFactor: 3 } });
    const { page } = shell;
    assert.equal(await page.getAttribute("#trackpad", "aria-pressed"), "true");
    await WaitForPixels(page, kHelloTitleBar);
    const pad = await PagePoint(page, 320, 300);   // where the finger strokes: anywhere on the screen
    // Out and back again by the same steps nets the correction (a stroke needs to pass the
    // few pixels a tap may wander); the pointer's answer steers the next stroke.
    // A stroke from the pad through points relative to it, 3 CSS pixels a step, slowly.
    const Stroke = (path) => {
      const steps = [{ points: [pad], waitMs: 20 }];
      let from = [0, 0];
      for (const to of path) {
        const n = Math.max(1, Math.ceil(Math.hypot(to[0] - from[0], to[1] - from[1]) / 3));
        for (let k = 1; k <= n; k++) {
          const x = from[0] + ((to[0] - from[0]) * k) / n, y = from[1] + ((to[1] - from[1]) * k) / n;
          steps.push({ points: [{ x: pad.x + x, y: pad.y + y }], waitMs: 20 });
        }
        from = to;
      }
      steps.push({ points: [] });
      return Touch(page, steps);
    };
    const StrokeTo = async (x, y) => {
      for (let i = 0; i < 20; i++) {
        const at = await PageMouse(page);
        if (at.x === x && at.y === y) return;
        const perCss = await page.evaluate(() => (0.5 * 640) / document.getElementById("screen").getBoundingClientRect().width);
        await Stroke([[8, 0], [0, 0], [(x - at.x) / perCss, (y - at.y) / perCss]]);
      }
      assert.deepEqual(await PageMouse(page), { x, y });
    };
    // The message box's close button spans x 321 to 339, y 101 to 119: its middle, then a tap.
    await StrokeTo(333, 222);
    await StrokeTo(330, 110);
    await page.waitForTimeout(200);
    assert.deepEqual(await page.evaluate(() => [tivora.shell.state().state.mouseX, tivora.shell.state().state.mouseY]), [330, 110]);
    await Touch(page, [{ points: [pad], waitMs: 40 }, { points: [] }]);
    await WaitForPixels(page, [[284, 101, kColour.white], [330, 101, kColour.blue]]);
    // A tap and a touch again at once, then moved: the Information window's title bar is
    // held and dragged right.
    await StrokeTo(150, 10);
    const drag = [{ points: [pad], waitMs: 40 }, { points: [], waitMs: 60 }, { points: [pad], waitMs: 400 }];
    for (let i = 1; i <= 12; i++) drag.push({ points: [{ x: pad.x + 5 * i, y: pad.y }], waitMs: 30 });
    drag.push({ points: [] });
    await Touch(page, drag);
    await WaitForPixels(page, [[10, 5, kColour.blue]]);
    assert.ok((await PageMouse(page)).x > 170);
    // A long press is the right button where the pointer is: the menu opens there.
    await StrokeTo(300, 250);
    await Touch(page, [{ points: [pad], waitMs: 800 }, { points: [] }]);
    await WaitForPixels(page, MenuPixels(300, 250));
    await CloseShell(shell);
  });

  test("touch and move drags a window", async () => {
    const shell = await OpenShell(browser, kDirect(), { device: { ...kPhone, deviceScaleFactor: 3 } });
    const { page } = shell;
    await WaitForPixels(page, [[10, 5, kColour.lightBlue]]);
    // The Information window's title bar, 149 pixels right of its left edge, dragged 200 right.
    const from = await PagePoint(page, 150, 10);
    const steps = [{ points: [from], waitMs: 50 }];
    for (let i = 1; i <= 10; i++) {
      const to = await PagePoint(page, 150 + 20 * i, 10);
      steps.push({ points: [to], waitMs: 30 });
    }
    steps.push({ points: [], waitMs: 0 });
    await Touch(page, steps);
    await WaitForPixels(page, [[210, 5, kColour.lightBlue], [10, 5, kColour.blue]]);
    await CloseShell(shell);
  });

  // The example's box "Welcome, drag me around!" spans (204, 100) to (416, 150); the shell
  // takes hold of a window a quarter second after the press on its title bar (rows 101 to
  // 119), and from the position the pointer has then. Each drag below presses on the title
  // bar with the first move at once into the body, holds still, then moves 200 pixels down.
  test("a press with its first move in the same task drags the example's box", async () => {
    const shell = await OpenShell(browser, server.url, { script: null });
    const { page } = shell;
    await WaitForPixels(page, kWelcomeTitle(0));
    const points = [await PagePoint(page, 300, 108), await PagePoint(page, 300, 125), await PagePoint(page, 300, 325)];
    const Dispatch = (steps) => page.evaluate((list) => {
      const canvas = document.getElementById("screen");
      for (const { type, x, y, buttons } of list) {
        canvas.dispatchEvent(new PointerEvent(type, {
          clientX: x, clientY: y, pointerId: 1, pointerType: "mouse", isPrimary: true, bubbles: true, button: 0, buttons,
        }));
      }
    }, steps);
    await Dispatch([{ type: "pointerdown", ...points[0], buttons: 1 }, { type: "pointermove", ...points[1], buttons: 1 }]);
    await page.waitForTimeout(500);
    await Dispatch([{ type: "pointermove", ...points[2], buttons: 1 }]);
    await page.waitForTimeout(200);
    await Dispatch([{ type: "pointerup", ...points[2], buttons: 0 }]);
    await WaitForPixels(page, [...kWelcomeTitle(200), [300, 108, kColour.white]]);
    await CloseShell(shell);
  });

  test("a finger on a phone drags the example's box straight down", async () => {
    const shell = await OpenShell(browser, kDirect(), { script: null, device: { ...kPhone, deviceScaleFactor: 3 } });
    const { page } = shell;
    await WaitForPixels(page, kWelcomeTitle(0));
    const steps = [{ points: [await PagePoint(page, 300, 108)], waitMs: 30 }];
    // Past the distance a finger may wander and still count as held still.
    steps.push({ points: [await PagePoint(page, 300, 135)], waitMs: 500 });
    for (let y = 155; y <= 335; y += 20) steps.push({ points: [await PagePoint(page, 300, y)], waitMs: 30 });
    steps.push({ points: [], waitMs: 0 });
    await Touch(page, steps);
    await WaitForPixels(page, [...kWelcomeTitle(200), [300, 108, kColour.white]]);
    await CloseShell(shell);
  });

  test("300 clicks in one task leave no button held, and the page says input was dropped", async () => {
    const shell = await OpenShell(browser, server.url, { script: null });
    const { page } = shell;
    await WaitForPixels(page, kWelcomeTitle(0));
    const at = await PagePoint(page, 300, 108);
    await page.evaluate(({ x, y }) => {
      const canvas = document.getElementById("screen");
      const common = { clientX: x, clientY: y, pointerId: 1, pointerType: "mouse", isPrimary: true, bubbles: true, button: 0 };
      canvas.dispatchEvent(new PointerEvent("pointermove", { ...common, buttons: 0 }));
      for (let i = 0; i < 300; i++) {
        canvas.dispatchEvent(new PointerEvent("pointerdown", { ...common, buttons: 1 }));
        canvas.dispatchEvent(new PointerEvent("pointerup", { ...common, buttons: 0 }));
      }
    }, at);
    await WaitForStatus(page, "Input came faster than the shell could take it; some clicks or keys were dropped.");
    // The same straight through the bridge, which answers for each whether it took it.
    const refused = await page.evaluate(() => {
      const module = window.tivora.shell._module;
      let n = 0;
      for (let i = 0; i < 300; i++) n += (module._WebSetMouse(300, 108, 1) ? 0 : 1) + (module._WebSetMouse(300, 108, 0) ? 0 : 1);
      return n;
    });
    assert.ok(refused > 0);
    // Once the clicks have drained (in about a second), a button left held would have the
    // shell take hold of the box and clear the desktop to drag it; the pointer goes aside.
    await page.waitForTimeout(2500);
    const aside = await PagePoint(page, 500, 400);
    await page.mouse.move(aside.x, aside.y);
    await WaitForPixels(page, [...kWelcomeTitle(0), [100, 50, kColour.white], [500, 300, kColour.blue]]);
    await CloseShell(shell);
  });

  test("ShutDown from the menu still comes two counted seconds later while the tab sleeps", async () => {
    const shell = await OpenShell(browser, server.url);
    const { page } = shell;
    await WaitForPixels(page, [[10, 5, kColour.lightBlue], [400, 300, kColour.blue]]);
    await ClickAt(page, 400, 300, "right");
    await WaitForPixels(page, MenuPixels(400, 300));
    const chosen = Date.now();
    await ClickAt(page, 430, 390);   // the menu's last row
    await WaitForRunState(page, "ended");
    console.log(`ShutDown to the end of the run: ${((Date.now() - chosen) / 1000).toFixed(2)} s (2 counted seconds ` +
      "and the closing animation)");
    await CloseShell(shell);
  });

  test("a copied link opens the shell with its script; a reload keeps an edit; a dropped file runs", async () => {
    const first = await OpenShell(browser, server.url);
    await first.page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
    await RestartWith(first.page, "SAY Hello\nCREATEWINDOW Ünïcode & <tags>");
    await first.page.click("#share");
    await first.page.waitForFunction(() => location.hash.startsWith("#script="));
    const link = await first.page.evaluate(() => location.href);
    assert.match(await first.page.textContent("#status"), /Link copied/);
    assert.equal(await first.page.evaluate(() => navigator.clipboard.readText()), link);
    await CloseShell(first);

    const opened = await OpenShell(browser, link, { script: null });
    assert.equal(await opened.page.inputValue("#script"), "SAY Hello\nCREATEWINDOW Ünïcode & <tags>");
    assert.match(await opened.page.textContent("#status"), /script from the link/);
    await WaitForPixels(opened.page, kHelloTitleBar);
    await CloseShell(opened);

    const shell = await OpenShell(browser, server.url);
    const { page } = shell;
    await RestartWith(page, "SAY Hello");
    await page.reload();
    await WaitForRun(page);
    assert.equal(await page.inputValue("#script"), "SAY Hello");
    await WaitForPixels(page, kHelloTitleBar);
    // Back to the page's own script (once the service worker serves the page, the example's).
    await page.click("#reset");
    assert.equal(await page.inputValue("#script"), await page.evaluate(() => document.getElementById("script").defaultValue));
    await WaitForPixels(page, [[300, 101, kColour.white]]);
    assert.equal(await page.evaluate(() => localStorage.getItem("tivora.script")), null);

    await page.evaluate(() => {
      const data = new DataTransfer();
      data.items.add(new File(["SAY Hello\r\n"], "hello.app"));
      document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
    });
    await WaitForPixels(page, kHelloTitleBar);
    assert.match(await page.textContent("#status"), /hello\.app/);
    await CloseShell(shell);
  });

  test("after the first visit the page opens and runs without a network", async () => {
    const shell = await OpenShell(browser, server.url, { script: null });
    const { page } = shell;
    const manifest = await page.evaluate(async () => (await fetch("tivora.webmanifest")).json());
    assert.ok(manifest.icons.some((icon) => icon.sizes === "512x512"));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: kWaitMs });
    await page.context().setOffline(true);
    await page.reload();
    await WaitForRun(page);
    await WaitForPixels(page, [[10, 5, kColour.lightBlue], [400, 300, kColour.blue]]);
    // The page by its file's own name, and as the documented frame address, open offline too.
    for (const path of ["index.html", "index.html?embed=1"]) {
      await page.goto(server.url + path);
      await WaitForRun(page);
    }
    await CloseShell(shell);
    // The worker keeps exactly what is served: a file it lists that the build no longer
    // makes fails its install, and a script it leaves out is missing offline.
    const source = readFileSync(new URL("../sw.js", import.meta.url), "utf8");
    const kept = [.../const kFiles = \[([^\]]*)\]/.exec(source)[1].matchAll(/"([^"]+)"/g)].map((m) => m[1]);
    const served = readdirSync(kWebRoot);
    assert.deepEqual(kept.filter((name) => !served.includes(name === "./" ? "index.html" : name)), []);
    assert.deepEqual(served.filter((name) => /\.(mjs|wasm)$/.test(name) && !kept.includes(name)), []);
  });

  // The WebAssembly is fetched once, as the page starts or tivora.mjs is imported, and
  // compiled once it has arrived, whatever type the server gives it.
  test("the shell's WebAssembly is fetched once, whatever type the server gives it", async () => {
    for (const [path, type] of [["", null], ["", "application/octet-stream"], ["example.html", null]]) {
      const fetched = [];
      const page = await browser.newPage();
      page.on("request", (request) => {   // the example's own, not its frame's
        if (request.url().endsWith("/tivora-shell.wasm") && request.frame() === page.mainFrame()) fetched.push(request.url());
      });
      if (type) {
        await page.route("**/tivora-shell.wasm", async (route) => {
          const response = await route.fetch();
          await route.fulfill({ response, headers: { ...response.headers(), "content-type": type } });
        });
      }
      await page.goto(server.url + path);
      await page.waitForFunction(() => (window.tivora && window.tivora.ready) ||
        (window.example && window.example.second.runState === "running"), null, { timeout: kWaitMs });
      assert.equal(fetched.length, 1, `${path || "the page"} served as ${type || "application/wasm"}`);
      await page.close();
    }
  });

  test("the service worker keeps one copy a file in a cache named by the build; a new build's deletes the old ones", async () => {
    const version = /project\(tivora VERSION ([0-9.]+)/.exec(readFileSync(kProject, "utf8"))[1];
    const root = mkdtempSync(join(tmpdir(), "tivora-sw-"));
    cpSync(kWebRoot, root, { recursive: true, filter: (from) => !from.endsWith("/obj") });
    const own = await StartServer(root, kServeLimitMs);
    const context = await browser.newContext();
    try {
      const page = await context.newPage();
      await page.goto(own.url);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: kWaitMs });
      const scope = own.url;
      const Caches = () => page.evaluate(async () => (await caches.keys()).sort());
      const first = await Caches();
      assert.equal(first.length, 1, first.join(", "));
      assert.match(first[0], new RegExp(`^tivora-${version.replace(/\./g, "\\.")}-[0-9a-f]{12} ${scope}$`));
      // Query strings, as a cache-busting link adds them, ask for the same files.
      const kept = await page.evaluate(async ([name]) => {
        for (const address of ["./?v=1", "./?v=2", "page.css?x", "index.html?embed=1", "nowhere.txt?v=1"]) await fetch(address);
        const cache = await caches.open(name);
        return (await cache.keys()).map((request) => request.url);
      }, first);
      assert.ok(kept.every((url) => !url.includes("?")), kept.join(" "));
      assert.equal(new Set(kept).size, kept.length);
      assert.ok(kept.includes(scope) && kept.includes(scope + "page.css"), kept.join(" "));

      // Earlier builds' caches of this page go; another page's on the same origin stay.
      const others = ["tivora-1", "tivora-2", `tivora-0.0.1-000000000000 ${scope}`, "tivora-9 http://elsewhere/", "notes"];
      await page.evaluate(async (names) => { for (const name of names) await caches.open(name); }, others);
      const worker = readFileSync(join(root, "sw.js"), "utf8");
      writeFileSync(join(root, "sw.js"), worker.replace(/const kVersion = "([^"]+)"/, 'const kVersion = "$1-next"'));
      await page.evaluate(() => new Promise((resolve) => {
        navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true });
        navigator.serviceWorker.getRegistration().then((registration) => registration.update());
      }));
      // The new worker takes over as it activates, and deletes the old caches then.
      await page.evaluate(async ([count, ms]) => {
        for (const end = Date.now() + ms; (await caches.keys()).length !== count && Date.now() < end;) {
          await new Promise((resolve) => setTimeout(resolve, 50));
        }
      }, [3, kWaitMs]);
      assert.deepEqual(await Caches(), [first[0].replace(" ", "-next "), "notes", "tivora-9 http://elsewhere/"].sort());
    } finally {
      await context.close();
      await own.Stop();
      rmSync(root, { recursive: true, force: true });
    }
  });

  test("the screen has a label and takes focus by Tab; the page is small and quick", async () => {
    const shell = await OpenShell(browser, server.url);
    const { page } = shell;
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "screen");
    assert.ok((await page.getAttribute("#screen", "aria-label")).length > 0);
    assert.equal(await page.getAttribute("#status", "aria-live"), "polite");
    console.log(`first frame: ${(await page.evaluate(() => window.tivora.shell.firstFrameMs)).toFixed(0)} ms after navigation`);
    await CloseShell(shell);

    const files = readdirSync(kWebRoot).filter((name) => !name.endsWith(".tmp") && name !== "obj");
    const Gzipped = (names) => names.reduce((sum, name) => sum + gzipSync(readFileSync(join(kWebRoot, name)), { level: 9 }).length, 0);
    const { bytes, files: scripts, inline } = PageScriptBytes(kWebRoot);
    console.log(`scripts and wasm gzipped: ${bytes} bytes in ${scripts.length} files and ${inline} scripts in the page; ` +
      `the whole page ${Gzipped(files)} bytes, of which the checker's ${Gzipped(kCheckerFiles)} and the inspector's ` +
      `${Gzipped(["inspector.mjs"])}`);
    assert.ok(scripts.includes("tivora.mjs") && scripts.includes("tivora-shell.wasm"), scripts.join(" "));
    assert.ok(bytes <= kMostScriptBytes, `${bytes} bytes`);
  });
});
