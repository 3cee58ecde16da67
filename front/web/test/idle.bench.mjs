// The page's idle load beside a plain canvas page's: the whole browser's CPU while each is open and left alone.
// Usage: WEB_ROOT=build-web node idle.bench.mjs [rounds]   (make bench-web runs it)
// Each round launches a browser for the tivora page and one for the plain page (test/plain/),
// the order changing every round; once the page has settled, every thread of every process
// of that browser is read from /proc over kMeasureSeconds, so the figure is what the page
// costs the machine (its renderer, the GPU and browser processes), not its script alone.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { readdirSync, readFileSync } from "node:fs";
import { createInterface } from "node:readline";
import { LaunchBrowser } from "./helpers.mjs";

const kRounds = Number(process.argv[2] || 3);
const kSettleMs = 4000;         // past the page's start and the shell's first idle sleep
const kMeasureSeconds = 10;
const kGoalPoints = 0.05;       // percent of a core above the plain page
const kLimitMs = 600000;
const kWebRoot = process.env.WEB_ROOT || new URL("../../../build-web", import.meta.url).pathname;

function Median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The processes below pid, pid itself left out.
function Descendants(pid) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  for (let todo = [...(children.get(pid) || [])]; todo.length;) {
    const p = todo.pop();
    found.push(p);
    todo.push(...(children.get(p) || []));
  }
  return found;
}

// Nanoseconds on a processor of every thread of these processes so far.
function CpuNs(pids) {
  let total = 0;
  for (const pid of pids) {
    let tasks = [];
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const task of tasks) {
      try {
        total += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8").split(" ")[0]);
      } catch {
        // ended meanwhile
      }
    }
  }
  return total;
}

async function Serve(root) {
  const child = spawn(process.execPath, [new URL("serve.mjs", import.meta.url).pathname, root, String(kLimitMs)],
    { stdio: ["pipe", "pipe", "inherit"] });
  const [url] = await once(createInterface({ input: child.stdout }), "line");
  return { url, child, Stop: () => child.stdin.end() };
}

const servers = { tivora: await Serve(kWebRoot), plain: await Serve(new URL("plain", import.meta.url).pathname) };
const ready = {
  tivora: () => window.tivora && window.tivora.ready && window.tivora.shell.firstFrameMs > 0,
  plain: () => window.firstFrameMs > 0,
};
const load = { tivora: [], plain: [] };
try {
  for (let round = 0; round < kRounds; round++) {
    for (const name of round % 2 ? ["plain", "tivora"] : ["tivora", "plain"]) {
      const browser = await LaunchBrowser();
      try {
        const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
        await page.goto(servers[name].url);
        await page.waitForFunction(ready[name], null, { timeout: 20000 });
        await page.waitForTimeout(kSettleMs);
        const serverPids = new Set(Object.values(servers).map((s) => s.child.pid));
        const pids = Descendants(process.pid).filter((pid) => !serverPids.has(pid));
        const t0 = process.hrtime.bigint(), c0 = CpuNs(pids);
        await new Promise((resolve) => setTimeout(resolve, kMeasureSeconds * 1000));
        const c1 = CpuNs(pids), t1 = process.hrtime.bigint();
        load[name].push((100 * (c1 - c0)) / Number(t1 - t0));
      } finally {
        await browser.close();
      }
    }
  }
} finally {
  for (const server of Object.values(servers)) server.Stop();
}
const tivora = Median(load.tivora), plain = Median(load.plain);
const spread = (values) => `${Math.min(...values).toFixed(2)}–${Math.max(...values).toFixed(2)}`;
console.log("");
console.log(`page idle, ${kRounds} rounds in turns, ${kMeasureSeconds} s each, a browser of its own each, every process counted`);
console.log("");
console.log("| measure | figure (median, spread) | floor or peer (median, spread) | difference | goal | verdict |");
console.log("|---|---|---|---|---|---|");
console.log(`| page open and idle, the whole browser | ${tivora.toFixed(2)} % (${spread(load.tivora)}) | ` +
  `plain canvas page: ${plain.toFixed(2)} % (${spread(load.plain)}) | +${(tivora - plain).toFixed(2)} points | ` +
  `≤ +${kGoalPoints} points | ${tivora - plain <= kGoalPoints ? "met" : "missed"} |`);
