// The page's bench: its first frame beside a plain canvas page's, both served the same way, in turns.
// Usage: WEB_ROOT=build-web node first_frame.bench.mjs [rounds]   (make bench-web runs it)
// Each round opens the tivora page and the plain page (test/plain/) once each, in a fresh
// browser context (nothing cached, no service worker), the order changing every round, and
// takes each one's first frame: performance.now() when it first drew a picture (the plain
// page in its first script; the tivora page when its screen first showed the shell's first
// picture: drawn by the page's own script as it is read, the screen the shell then takes
// over and draws the same picture on), from navigation start. The running shell's own first
// picture, at the machine's first turn, is shown beside it.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { cpus, loadavg } from "node:os";
import { createInterface } from "node:readline";
import { LaunchBrowser, PageScriptBytes } from "./helpers.mjs";

const kRounds = Number(process.argv[2] || 21);
const kWarmRounds = 2;      // a fresh browser's first pages are slower; they are not counted
const kLimitMs = 600000;
const kGoalRatio = 1.3;
const kGoalMs = 100;
const kGoalBytes = 120 * 1024;   // every script and the WebAssembly the page loads to show, gzipped
const kWebRoot = process.env.WEB_ROOT || new URL("../../../build-web", import.meta.url).pathname;

function Median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function Spread(values) {
  return `${Math.min(...values).toFixed(1)}–${Math.max(...values).toFixed(1)}`;
}

// Opens url in a fresh context and resolves to the first frame's time once ready() holds.
async function FirstFrame(browser, url, ready, frameMs) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(url);
  await page.waitForFunction(ready, null, { timeout: 20000 });
  const ms = await page.evaluate(frameMs);
  await context.close();
  if (errors.length) throw new Error(`${url}: ${errors.join("; ")}`);
  return ms;
}

const pages = {
  tivora: {
    ready: () => window.tivora && window.tivora.ready && window.tivora.shell.firstFrameMs > 0,
    frameMs: () => [window.tivora.firstPictureMs, window.tivora.shell.firstFrameMs],
  },
  plain: {
    ready: () => window.firstFrameMs > 0,
    frameMs: () => [window.firstFrameMs],
  },
};

// Each page is served by a process of its own, as a host would serve it, so that no server
// waits on the bench's own work between its requests.
async function Serve(root) {
  const child = spawn(process.execPath, [new URL("serve.mjs", import.meta.url).pathname, root, String(kLimitMs)],
    { stdio: ["pipe", "pipe", "inherit"] });
  const [url] = await once(createInterface({ input: child.stdout }), "line");
  return { url, Stop: () => child.stdin.end() };
}

const tivoraServer = await Serve(kWebRoot);
const plainServer = await Serve(new URL("plain", import.meta.url).pathname);
pages.tivora.url = tivoraServer.url;
pages.plain.url = plainServer.url;
const browser = await LaunchBrowser();
const times = { tivora: [], plain: [], shell: [] };
const loadBefore = loadavg()[0];
try {
  for (let round = 0; round < kWarmRounds + kRounds; round++) {
    const order = round % 2 ? ["plain", "tivora"] : ["tivora", "plain"];
    for (const name of order) {
      const p = pages[name];
      const [ms, shellMs] = await FirstFrame(browser, p.url, p.ready, p.frameMs);
      if (round >= kWarmRounds) times[name].push(ms);
      if (round >= kWarmRounds && shellMs !== undefined) times.shell.push(shellMs);
    }
  }
} finally {
  await browser.close();
  tivoraServer.Stop();
  plainServer.Stop();
}
const loadAfter = loadavg()[0];

const tivora = Median(times.tivora);
const plain = Median(times.plain);
const ratio = tivora / plain;
const ratios = times.tivora.map((ms, i) => ms / times.plain[i]);
const misses = [ratio > kGoalRatio && "the ratio", tivora > kGoalMs && "the time"].filter(Boolean);
const { bytes, files: scripts, inline } = PageScriptBytes(kWebRoot);
console.log(`page first frame, ${kRounds} rounds in turns, Chromium at 1366 x 768, fresh context each`);
console.log(`machine: ${cpus().length} cores, load average ${loadBefore.toFixed(2)} before, ${loadAfter.toFixed(2)} after`);
console.log("");
console.log("| measure | figure (median, spread) | floor or peer (median, spread) | ratio (median of rounds' ratios) | goal | verdict |");
console.log("|---|---|---|---|---|---|");
console.log(`| page start to its first picture | ${tivora.toFixed(1)} ms (${Spread(times.tivora)}) | ` +
  `plain canvas page: ${plain.toFixed(1)} ms (${Spread(times.plain)}) | ${ratio.toFixed(2)}x (${Median(ratios).toFixed(2)}x) | ` +
  `≤ ${kGoalRatio}x, ≤ ${kGoalMs} ms | ${misses.length ? "missed: " + misses.join(", ") : "met"} |`);
const shell = Median(times.shell);
console.log(`| page start to the running shell's own first picture | ${shell.toFixed(1)} ms (${Spread(times.shell)}) | ` +
  `plain canvas page, the same rounds | ${(shell / plain).toFixed(2)}x (${Median(times.shell.map((ms, i) => ms / times.plain[i])).toFixed(2)}x) | – | – |`);
console.log(`| the page's scripts and WebAssembly, gzipped | ${(bytes / 1024).toFixed(1)} KB in ${scripts.length} files and ${inline} in the page | – | – | ` +
  `≤ ${kGoalBytes / 1024} KB | ${bytes <= kGoalBytes ? "met" : "missed"} |`);
