// Saved states in Chromium: resumed headless and back at the same moment, pause, speed and rewind, bad states refused, the toolbar, the next visit.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, test } from "node:test";
import { CloseShell, kWaitMs, OpenShell, ServeAndLaunch, WaitForRun } from "./helpers.mjs";

const kServeLimitMs = 5 * 60 * 1000;
const kExe = process.env.TIVORA_EXE || new URL("../../../build/tivora", import.meta.url).pathname;
const kScript = "CREATEWINDOW Notes\nSAYIN 1 Written in the page\nSAY Hello";
const kHeadlessScript = "CREATEWINDOW Elsewhere\r\nSAYIN 1 Written headless\r\nCREATEWINDOW Second\r\n";

const run = ServeAndLaunch(kServeLimitMs);

// Runs the headless runner in a fresh folder holding files; gives its dump and the files it wrote.
function Headless(files, args, wrote = []) {
  const dir = mkdtempSync(join(tmpdir(), "tivora-state-"));
  try {
    for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
    const dump = JSON.parse(execFileSync(kExe, ["--headless", ...args, "--dump", "-"], { cwd: dir }));
    return { dump, ...Object.fromEntries(wrote.map((name) => [name, readFileSync(join(dir, name))])) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The shell paused, then its dump, time and saved state's bytes.
async function PauseAndSave(page) {
  return page.evaluate(async () => {
    const s = window.tivora.shell;
    s.pause();
    const blob = await s.save();
    return { state: s.state(), time: s.time, bytes: Array.from(new Uint8Array(await blob.arrayBuffer())) };
  });
}

// Loads bytes (and as many zero bytes after them as padding says) as a state; the error's
// message when refused, "" when resumed.
async function Load(page, bytes, padding = 0) {
  return page.evaluate(async ({ list, zeros }) => {
    try {
      await window.tivora.shell.load(new Blob([new Uint8Array(list), new Uint8Array(zeros)]));
      return "";
    } catch (error) {
      return error.message;
    }
  }, { list: Array.from(bytes), zeros: padding });
}

// Machine time over wall time while the shell runs for wallMs, the mouse moving all the
// while: an idle shell's clock is brought level only as it wakes, an active one's always.
async function Rate(page, wallMs) {
  const box = await page.locator("#screen").boundingBox();
  const Now = () => page.evaluate(() => ({ wall: performance.now(), machine: window.tivora.shell.time }));
  const start = await Now();
  for (let i = 0, end = Date.now() + wallMs; Date.now() < end; i++) {
    await page.mouse.move(box.x + 100 + (i % 2) * 20, box.y + box.height - 100);
    await page.waitForTimeout(20);
  }
  const stop = await Now();
  return (stop.machine - start.machine) / (stop.wall - start.wall);
}

const Titles = (state) => state.windows.filter((w) => w.shown).map((w) => w.title);

describe("saved states in the page", { timeout: 4 * 60 * 1000 }, () => {
  test("saved in Chromium resumes headless at the same moment, and saved headless resumes in the page", async () => {
    const shell = await OpenShell(run.browser, run.server.url, { script: kScript });
    const { page } = shell;
    await page.waitForFunction(() => window.tivora.shell.state().windows.some((w) => w.title === "Message Box"),
      null, { timeout: kWaitMs });
    const saved = await PauseAndSave(page);
    // Paused, the machine's clock stands still.
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.tivora.shell.time), saved.time);
    const resumed = Headless({ "moment.tivstate": Buffer.from(saved.bytes) },
      ["--load-state", "moment.tivstate", "--until", String(Math.ceil(saved.time))]);
    assert.deepEqual(resumed.dump, saved.state);

    // Headless, in a folder of another script, to the page: the page stands at that moment, still paused.
    const made = Headless({ "start.app": kHeadlessScript }, ["--until", "1700", "--save-state", "h.tivstate"], ["h.tivstate"]);
    assert.equal(await Load(page, made["h.tivstate"]), "");
    assert.deepEqual(await page.evaluate(() => window.tivora.shell.state()), made.dump);
    assert.deepEqual(Titles(made.dump).sort(), ["Elsewhere", "Information", "Second"]);
    assert.equal(await page.evaluate(() => window.tivora.shell.paused), true);
    await CloseShell(shell);
  });

  test("pause stops the machine's clock, 2x runs it faster, rewind takes it back and on", async () => {
    const shell = await OpenShell(run.browser, run.server.url, { script: kScript });
    const { page } = shell;
    await page.waitForFunction(() => window.tivora.shell.time > 4000, null, { timeout: kWaitMs });
    await page.evaluate(() => window.tivora.shell.pause());
    assert.equal(await Rate(page, 400), 0);
    await page.evaluate(() => window.tivora.shell.resume());
    const usual = await Rate(page, 2000);
    assert.ok(usual > 0.7 && usual < 1.2, `1x ran at ${usual}`);
    assert.equal(await page.evaluate(() => window.tivora.shell.speed(2)), 2);
    const fast = await Rate(page, 2000);
    assert.ok(fast > 1.5, `2x ran at ${fast}`);
    // Beyond 1/4 to 8 is refused, and the speed stays.
    for (const factor of [16, 0.1, "fast"]) {
      const said = await page.evaluate((f) => { try { window.tivora.shell.speed(f); return ""; } catch (e) { return e.message; } }, factor);
      assert.match(said, /is not from 1\/4 to 8/);
    }
    assert.equal(await page.evaluate(() => window.tivora.shell.speed()), 2);
    await page.evaluate(() => window.tivora.shell.speed(1));

    // Rewind 3 s: back to the latest moment kept at or before then, and the machine runs on from there.
    const { before, after } = await page.evaluate(async () => {
      const s = window.tivora.shell;
      const at = s.time;
      await s.rewind(3000);
      return { before: at, after: s.time };
    });
    assert.ok(after <= before - 3000 && after > before - 4000, `${before} rewound to ${after}`);
    assert.ok(await Rate(page, 500) > 0.5);
    // Paused, a rewind stays paused.
    await page.evaluate(async () => {
      window.tivora.shell.pause();
      await window.tivora.shell.rewind(1000);
    });
    assert.equal(await page.evaluate(() => window.tivora.shell.paused), true);
    assert.equal(await Rate(page, 300), 0);
    await CloseShell(shell);
  });

  test("a bad state is refused with a readable error and the running shell goes on untouched", async () => {
    const shell = await OpenShell(run.browser, run.server.url, { script: kScript });
    const { page } = shell;
    await page.waitForFunction(() => window.tivora.shell.time > 1500, null, { timeout: kWaitMs });
    const good = Buffer.from((await PauseAndSave(page)).bytes);
    const flipped = Buffer.from(good);
    flipped[Math.floor(flipped.length / 2)] ^= 0x10;
    const newer = Buffer.from(good);
    newer.writeUInt32LE(99, 8);
    const png = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
    const cases = [
      ["empty", Buffer.alloc(0), "it is empty"],
      ["cut", good.subarray(0, good.length - 100), "it is cut short"],
      ["cut in its magic", good.subarray(0, 5), "it is cut short"],
      ["one byte changed", flipped, "it is damaged (its checksum does not match)"],
      ["a PNG", png, "it is no tivora state (a state file begins with TIVSTATE)"],
      ["text", Buffer.from("SAY Hello\r\n"), "it is no tivora state (a state file begins with TIVSTATE)"],
      ["newer", newer, "it was saved by a newer tivora (state version 99; this one reads up to 1)"],
      ["too large", good, "it is larger than a state can be (16 MiB)", 16 << 20],
    ];
    await page.evaluate(() => window.tivora.shell.resume());
    for (const [what, bytes, why, padding = 0] of cases) {
      const before = await page.evaluate(() => ({ runs: window.tivora.shell.runs, time: window.tivora.shell.time }));
      assert.equal(await Load(page, bytes, padding), `the state was not resumed: ${why}`, what);
      const after = await page.evaluate(() => ({ runs: window.tivora.shell.runs, time: window.tivora.shell.time, paused: window.tivora.shell.paused }));
      assert.equal(after.runs, before.runs, what);
      assert.equal(after.paused, false, what);
      assert.ok(after.time >= before.time, what);
    }
    assert.deepEqual(Titles(await page.evaluate(() => window.tivora.shell.state())).sort(), ["Information", "Message Box", "Notes"]);
    // And a good one still resumes after them.
    assert.equal(await Load(page, good), "");
    await CloseShell(shell);
  });

  test("the toolbar saves a download that Load state and a drop resume; a refused file says why", async () => {
    const shell = await OpenShell(run.browser, run.server.url, { script: kScript });
    const { page } = shell;
    await page.waitForFunction(() => window.tivora.shell.time > 2500, null, { timeout: kWaitMs });
    await page.click("#pause");
    assert.equal(await page.getAttribute("#pause", "aria-pressed"), "true");
    const downloading = page.waitForEvent("download");
    await page.click("#save-state");
    const download = await downloading;
    assert.equal(download.suggestedFilename(), "tivora.tivstate");
    const bytes = readFileSync(await download.path());
    const saved = await page.evaluate(() => window.tivora.shell.state());
    await page.click("#pause");
    await page.evaluate(() => window.tivora.shell.command("CREATEWINDOW Later"));
    await page.waitForFunction(() => window.tivora.shell.tree().windows.some((w) => w.title === "Later"));
    // Load state: paused again first, so that the moment can be read as it was resumed.
    await page.click("#pause");
    await page.setInputFiles("#state-file", { name: "tivora.tivstate", mimeType: "application/octet-stream", buffer: bytes });
    await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Resumed tivora.tivstate"),
      null, { timeout: kWaitMs });
    assert.deepEqual(await page.evaluate(() => window.tivora.shell.state()), saved);
    // Dropped: a good one resumes, a text file named as a state is refused.
    const Drop = (name, list) => page.evaluate(({ n, l }) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(l)], n));
      document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
    }, { n: name, l: Array.from(list) });
    await Drop("bad.tivstate", Buffer.from("SAY Hello"));
    await page.waitForFunction(() => document.getElementById("status").textContent ===
      "bad.tivstate was not resumed: it is no tivora state (a state file begins with TIVSTATE). The shell is as it was.");
    await page.click("#pause");
    await page.evaluate(() => window.tivora.shell.command("CREATEWINDOW Later"));
    await page.waitForFunction(() => window.tivora.shell.tree().windows.some((w) => w.title === "Later"));
    await Drop("again.tivstate", bytes);
    await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Resumed again.tivstate"),
      null, { timeout: kWaitMs });
    assert.ok(!(await page.evaluate(() => window.tivora.shell.tree().windows.some((w) => w.title === "Later"))));
    // Rewind held: each step shows its moment, held still; let go, the run goes on from the last.
    await page.waitForFunction(() => window.tivora.shell.time > 6000, null, { timeout: kWaitMs });
    const before = await page.evaluate(() => window.tivora.shell.time);
    await page.hover("#rewind");
    await page.mouse.down();
    await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Rewinding: "));
    await page.waitForTimeout(600);
    assert.equal(await page.evaluate(() => window.tivora.shell.paused), true);
    await page.mouse.up();
    await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Rewound to "),
      null, { timeout: kWaitMs });
    const after = await page.evaluate(() => ({ time: window.tivora.shell.time, paused: window.tivora.shell.paused }));
    assert.ok(after.time < before - 2000, `${before} rewound to ${after.time}`);
    assert.equal(after.paused, false);
    await CloseShell(shell);
  });

  test("the run is kept when the tab goes and offered on the next visit, not in a frame", async () => {
    const shell = await OpenShell(run.browser, run.server.url, { script: kScript });
    const { page } = shell;
    await page.waitForFunction(() => window.tivora.shell.time > 1500, null, { timeout: kWaitMs });
    await page.evaluate(() => window.tivora.shell.command("CREATEWINDOW Kept"));
    await page.waitForFunction(() => window.tivora.shell.tree().windows.some((w) => w.title === "Kept"));
    assert.ok(await page.locator("#pick-up").isHidden());
    await page.reload();
    await WaitForRun(page);
    await page.waitForSelector("#pick-up", { state: "visible" });
    assert.match(await page.textContent("#pick-up-text"), /^Your last visit's run was kept at \d+\.\d s of machine time/);
    assert.ok(!(await page.evaluate(() => window.tivora.shell.tree().windows.some((w) => w.title === "Kept"))));
    await page.click("#pick-up-yes");
    await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Picked up where you left off"),
      null, { timeout: kWaitMs });
    assert.ok(await page.evaluate(() => window.tivora.shell.tree().windows.some((w) => w.title === "Kept")));
    assert.ok(await page.locator("#pick-up").isHidden());
    // A frame of the same origin neither offers it nor keeps its own over it.
    await page.goto(run.server.url + "?embed=1");
    await page.waitForFunction(() => window.tivora?.ready, null, { timeout: kWaitMs });
    assert.equal(await page.locator("#pick-up").count(), 0);
    await CloseShell(shell);
  });

  test("a frame's page answers pause, speed, save, load and rewind by id", async () => {
    const page = await run.browser.newPage();
    await page.goto(run.server.url + "example.html");
    await page.waitForFunction(() => document.querySelector("iframe").contentWindow.tivora?.ready, null, { timeout: kWaitMs });
    const answers = await page.evaluate(async () => {
      const target = document.querySelector("iframe").contentWindow;
      let id = 0;
      const Ask = (message) => new Promise((resolve) => {
        const mine = ++id;
        const listen = (event) => {
          if (event.data?.tivora === "answer" && event.data.to === mine) {
            window.removeEventListener("message", listen);
            resolve(event.data);
          }
        };
        window.addEventListener("message", listen);
        target.postMessage({ ...message, id: mine }, "*");
      });
      await new Promise((resolve) => setTimeout(resolve, 1500));
      const paused = await Ask({ tivora: "pause" });
      const saved = await Ask({ tivora: "save" });
      const speed = await Ask({ tivora: "speed", factor: 4 });
      const badSpeed = await Ask({ tivora: "speed", factor: 9 });
      const badLoad = await Ask({ tivora: "load", state: new Blob(["text"]) });
      const loaded = await Ask({ tivora: "load", state: saved.saved });
      const resumed = await Ask({ tivora: "resume" });
      await new Promise((resolve) => setTimeout(resolve, 1200));
      const rewound = await Ask({ tivora: "rewind", ms: 500 });
      return { paused, saved: saved.saved instanceof Blob && saved.saved.size, speed, badSpeed, badLoad, loaded, resumed, rewound };
    });
    assert.equal(answers.paused.paused, true);
    assert.ok(answers.saved > 100);
    assert.equal(answers.speed.speed, 4);
    assert.equal(answers.badSpeed.reason, "speed: 9 is not from 1/4 to 8");
    assert.deepEqual(answers.badLoad, { tivora: "answer", to: answers.badLoad.to, loaded: false,
      reason: "the state was not resumed: it is no tivora state (a state file begins with TIVSTATE)" });
    assert.equal(answers.loaded.loaded, true);
    assert.equal(answers.resumed.paused, false);
    assert.equal(answers.rewound.rewound, true);
    await page.close();
  });
});
