// Helpers for the browser tests: Debian's Chromium through Playwright, and the page's screen pixels.
import assert from "node:assert/strict";
import { accessSync, constants, readdirSync, readFileSync } from "node:fs";
import { delimiter, join } from "node:path";
import { gzipSync } from "node:zlib";
import { after, before } from "node:test";
import { chromium } from "playwright-core";
import { StartServer } from "./server.mjs";

export const kWaitMs = 20000;   // the longest any one expected picture may take to appear
// The checker's worker and module, which the page loads only once its script is edited, and
// so are not part of what the page loads to show the shell.
export const kCheckerFiles = ["check_worker.mjs", "tivora-check.mjs", "tivora-check.wasm"];
// Those and the inspector's module, which the page loads once its first picture is drawn.
export const kAfterFirstPictureFiles = [...kCheckerFiles, "inspector.mjs"];
// The scripts the page runs to show the shell, each gzipped: every script file and the
// shell's wasm it loads (those it loads only after its first picture aside), and the
// scripts written into index.html itself.
export function PageScriptBytes(root) {
  const Gzipped = (bytes) => gzipSync(bytes, { level: 9 }).length;
  const files = readdirSync(root).filter((name) => /\.(m?js|wasm)$/.test(name) && !kAfterFirstPictureFiles.includes(name));
  const inline = [...readFileSync(join(root, "index.html"), "utf8").matchAll(/<script>([^]*?)<\/script>/g)].map((m) => m[1]);
  const bytes = files.reduce((sum, name) => sum + Gzipped(readFileSync(join(root, name))), 0) +
    inline.reduce((sum, text) => sum + Gzipped(Buffer.from(text)), 0);
  return { bytes, files, inline: inline.length };
}

export const kWidth = 640;
export const kHeight = 480;

export const kColour = {
  blue: [0, 0, 170],
  lightGrey: [170, 170, 170],
  lightBlue: [85, 85, 255],
  black: [0, 0, 0],
  white: [255, 255, 255],
};

// The Chromium on PATH, as Debian installs it.
export function FindChromium() {
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  return null;
}

export async function LaunchBrowser() {
  const args = [
    "--disable-gpu",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
  ];
  // Chromium's sandbox cannot start for root; everyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: FindChromium(), args, timeout: kWaitMs });
}

// For a test file: the built page served and a browser launched before its tests, both
// stopped after them. Their handles are on the object returned, once the tests run.
export function ServeAndLaunch(limitMs) {
  const run = { server: null, browser: null };
  before(async () => {
    run.server = await StartServer(process.env.WEB_ROOT || new URL("../../../build-web", import.meta.url).pathname,
      limitMs);
    run.browser = await LaunchBrowser();
  });
  after(async () => {
    if (run.browser) await run.browser.close();
    if (run.server) await run.server.Stop();
  });
  return run;
}

// A fresh page on the shell. Its start script is the given one, put into the page in
// place of the built-in one so that no test depends on the example script; null keeps the
// built-in one. Errors the page reports (an abort of the shell's module among them) are
// collected for CloseShell.
// The page is 1400 x 1400 unless the device (viewport, ratio, touch) is given.
export async function OpenShell(browser, url, { script = "", deviceScaleFactor = 1, prepare = null, device = {} } = {}) {
  const page = await browser.newPage({ viewport: { width: 1400, height: 1400 }, deviceScaleFactor, ...device });
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  if (script !== null) {
    await page.route((address) => address.pathname === "/" || address.pathname === "/index.html", async (route) => {
      const response = await route.fetch();
      const text = script.replace(/&/g, "&amp;").replace(/</g, "&lt;");
      const body = (await response.text()).replace(/(<textarea id="script"[^>]*>)[^<]*(<\/textarea>)/,
        (all, open, close) => open + text + close);
      await route.fulfill({ response, body });
    });
  }
  if (prepare) await prepare(page);
  await page.goto(url);
  await WaitForRun(page);
  return { page, errors };
}

// Waits until the page's shell is running (after a load or a reload).
export async function WaitForRun(page) {
  await page.waitForFunction(() => window.tivora && window.tivora.ready && window.tivora.shell.runState === "running",
    null, { timeout: kWaitMs });
}

// The open message box of "SAY Hello" (left 280, top 100, width 60): its light-blue title
// bar on row 101, over what is the Information window's white body and the desktop before.
export const kHelloTitleBar = [[284, 101, kColour.lightBlue], [300, 101, kColour.lightBlue], [330, 101, kColour.lightBlue]];

// The desktop menu open with its top-left corner at (x, y): light grey inside its square
// of 100 x 100 pixels (its empty fourth row among it), the desktop's blue just left of it.
export function MenuPixels(x, y) {
  return [[x + 90, y + 70, kColour.lightGrey], [x + 5, y + 65, kColour.lightGrey], [x - 1, y + 70, kColour.blue]];
}

export async function CloseShell({ page, errors }) {
  await page.close();
  assert.deepEqual(errors, []);
}

// The colour shown on a screen canvas (the page's own unless a selector is given) at a
// pixel of the 640 x 480 picture, whatever whole enlargement the canvas holds.
export async function ScreenPixel(page, x, y, selector = "#screen") {
  return page.evaluate(([px, py, which]) => {
    const canvas = document.querySelector(which);
    const s = canvas.width / 640;
    const d = canvas.getContext("2d").getImageData(Math.floor((px + 0.5) * s), Math.floor((py + 0.5) * s), 1, 1).data;
    return Array.from(d.slice(0, 3));
  }, [x, y, selector]);
}

// Waits until every listed pixel shows its colour; on a time-out says what was seen.
export async function WaitForPixels(page, expected, selector = "#screen") {
  try {
    await page.waitForFunction(([want, which]) => {
      const canvas = document.querySelector(which);
      const s = canvas.width / 640;
      const context = canvas.getContext("2d");
      return want.every(([x, y, rgb]) => {
        const d = context.getImageData(Math.floor((x + 0.5) * s), Math.floor((y + 0.5) * s), 1, 1).data;
        return d[0] === rgb[0] && d[1] === rgb[1] && d[2] === rgb[2];
      });
    }, [expected, selector], { timeout: kWaitMs, polling: 50 });
  } catch (error) {
    const seen = [];
    for (const [x, y] of expected) seen.push(`(${x},${y})=${await ScreenPixel(page, x, y, selector)}`);
    throw new Error(`pixels not as expected: ${JSON.stringify(expected)}; seen ${seen.join(" ")}`, { cause: error });
  }
}

// Page coordinates of the middle of a picture pixel, whatever the canvas's scale.
export async function PagePoint(page, x, y, selector = "#screen") {
  const rect = await page.locator(selector).boundingBox();
  return { x: rect.x + ((x + 0.5) * rect.width) / kWidth, y: rect.y + ((y + 0.5) * rect.height) / kHeight };
}

// Presses and releases a button at a picture pixel, held long enough for the shell's
// polling loop to see it.
export async function ClickAt(page, x, y, button = "left") {
  const p = await PagePoint(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down({ button });
  await page.waitForTimeout(100);
  await page.mouse.up({ button });
}

// Restarts the shell with a start script and waits until the fresh run has begun.
export async function RestartWith(page, script) {
  const run = await page.evaluate(() => window.tivora.shell.runs);
  await page.fill("#script", script);
  await page.click("#restart");
  await page.waitForFunction((previous) => window.tivora.shell.runs > previous, run, { timeout: kWaitMs });
}

// The page's shell's run state: "waiting", "running" or "ended".
export async function WaitForRunState(page, state) {
  await page.waitForFunction((want) => window.tivora.shell.runState === want, state, { timeout: kWaitMs });
}

// Waits until the status line reads text; on a time-out says what it read (a long text cut short).
export async function WaitForStatus(page, text) {
  const Short = (said) => (said.length > 300 ? said.slice(0, 300) + `... (${said.length} characters)` : said);
  await page.waitForFunction((want) => document.getElementById("status").textContent === want, text,
    { timeout: kWaitMs }).catch(async (error) => {
    throw new Error(`status not "${Short(text)}" but "${Short(await page.textContent("#status"))}"`, { cause: error });
  });
}

// Counts the picture's pixels of one colour.
export async function CountColour(page, rgb) {
  return page.evaluate((want) => {
    const canvas = document.getElementById("screen");
    const s = canvas.width / 640;
    const d = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] === want[0] && d[i + 1] === want[1] && d[i + 2] === want[2]) n++;
    return n / (s * s);
  }, rgb);
}

// The page holding the example of embedding (two mounted shells and a frame), once both
// shells run and, with `frame`, the frame's shell is ready too; its page errors gathered.
export async function OpenExample(browser, url, { frame = false } = {}) {
  const page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(url + "example.html");
  await page.waitForFunction((frame) => window.example && window.example.first.runState === "running" &&
    window.example.second.runState === "running" &&
    (!frame || document.getElementById("frame").contentWindow.tivora?.ready), frame, { timeout: kWaitMs });
  return { page, errors };
}
