// The page's first picture in Chromium: drawn by the page itself before the shell's module has come, the shell's own.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { kAfterFirstPictureFiles, kWaitMs, ServeAndLaunch } from "./helpers.mjs";

const run = ServeAndLaunch(4 * 60 * 1000);

// The shell's first two draws onto the screen's canvas (a canvas in a .tivora-screen box)
// are taken down as the canvas shows them (the first one just before too), with the files
// asked for by then; the page's own first picture is filled, not put or drawn, and so is not
// among them.
function WatchScreenDraws() {
  const shots = [];
  window.screenShots = shots;
  const Shot = window.ScreenShot = (canvas) => {
    const r = canvas.getBoundingClientRect();
    return {
      pixels: canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data,
      where: [r.left, r.top, r.width, r.height, canvas.width, canvas.height, canvas.style.imageRendering].join(" "),
    };
  };
  for (const name of ["putImageData", "drawImage"]) {
    const own = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function (...args) {
      const onScreen = this.canvas.parentElement?.classList.contains("tivora-screen") && shots.length < 3;
      if (onScreen && shots.length === 0) {
        shots.push(Shot(this.canvas));
        window.askedBeforeShell = performance.getEntriesByType("resource").map((e) => e.name.split("/").pop());
      }
      const result = own.apply(this, args);
      if (onScreen) shots.push(Shot(this.canvas));
      return result;
    };
  }
}

// How many device pixels of two shots differ, and whether they lie the same on the page.
function Compare(a, b) {
  let differ = 0;
  for (let i = 0; i < a.pixels.length; i += 4) {
    if (a.pixels[i] !== b.pixels[i] || a.pixels[i + 1] !== b.pixels[i + 1] || a.pixels[i + 2] !== b.pixels[i + 2]) differ++;
  }
  return { differ: a.pixels.length === b.pixels.length ? differ : -1, sameWhere: a.where === b.where, where: [a.where, b.where] };
}

// Opens the page with tivora.mjs held back: resolves once the page's own first picture is
// drawn, with a function that lets the module come and resolves once the shell is ready.
async function OpenHeld(browser, { query = "", viewport, deviceScaleFactor = 1, fit = null }) {
  const context = await browser.newContext({ viewport, deviceScaleFactor });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route("**/tivora.mjs", async (route) => {
    await held;
    await route.continue();
  });
  if (fit) await page.addInitScript((name) => localStorage.setItem("tivora.fit", name), fit);
  await page.addInitScript(WatchScreenDraws);
  await page.goto(run.server.url + query, { waitUntil: "commit" });
  await page.waitForFunction(() => self.tivoraFirstPicture, null, { timeout: kWaitMs });
  await page.evaluate(`window.Compare = ${Compare.toString()}`);
  // The page's own picture, before any of the shell's code has run.
  await page.evaluate(() => {
    const { canvas, ms } = self.tivoraFirstPicture;
    window.ownPicture = { canvas, ms, ...window.ScreenShot(canvas) };
  });
  assert.equal(await page.evaluate(() => window.screenShots.length), 0);
  const Release = async () => {
    release();
    await page.waitForFunction(() => window.tivora?.ready && window.screenShots.length >= 3, null, { timeout: kWaitMs });
  };
  return { context, page, errors, Release };
}

describe("the page's first picture", { timeout: 4 * 60 * 1000 }, () => {
  // The bench's desktop (a smooth step up from 640 x 480); a pixel ratio of 2 with the
  // screen stretched (the picture enlarged twice, then smoothly); a frame at whole pixels;
  // the fit kept from the last visit, which the page's own picture must follow too.
  const kCases = [
    { name: "a desktop", viewport: { width: 1366, height: 768 } },
    { name: "pixel ratio 2, stretched", viewport: { width: 800, height: 700 }, deviceScaleFactor: 2, query: "?fit=stretch" },
    { name: "a frame", viewport: { width: 900, height: 600 }, query: "?embed=1" },
    { name: "the kept fit", viewport: { width: 1366, height: 768 }, fit: "pixel" },
  ];
  for (const c of kCases) {
    test(`is the shell's own first picture, pixel for pixel, where the shell draws it: ${c.name}`, async () => {
      const { context, page, errors, Release } = await OpenHeld(run.browser, c);
      await Release();
      const result = await page.evaluate(() => {
        const [before, first, next] = window.screenShots;
        const own = window.ownPicture;
        return {
          taken: document.getElementById("screen") === own.canvas && window.tivora.firstPictureMs === own.ms,
          counted: window.tivora.firstPictureMs < window.tivora.shell.firstFrameMs,
          untouched: Compare(own, before),   // nothing cleared or moved it before the shell drew
          first: Compare(own, first),
          next: Compare(own, next),          // the shell's next picture: the square a step larger
          scale: own.canvas.width / 640,
          asked: window.askedBeforeShell,
        };
      });
      assert.ok(result.taken, "the shell took the page's own screen over");
      assert.ok(result.counted);
      // What the page's size leaves out is not even asked for before the shell's own first picture.
      assert.ok(result.asked.includes("tivora-shell.wasm"), result.asked.join(" "));
      assert.deepEqual(result.asked.filter((name) => kAfterFirstPictureFiles.includes(name)), []);
      for (const shot of [result.untouched, result.first]) {
        assert.ok(shot.sameWhere, shot.where.join(" / "));
        assert.equal(shot.differ, 0);
      }
      // The comparison tells a picture one step of the square apart: 5 x 5 against 3 x 3 or more.
      assert.ok(result.next.differ >= 16 * result.scale * result.scale, `${result.next.differ}`);
      await context.close();
      assert.deepEqual(errors, []);
    });
  }
});
