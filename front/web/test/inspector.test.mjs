// The inspector in Chromium: the example run's events, a chosen moment's screen and tree, steps, resume and back to now.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, test } from "node:test";
import { CloseShell, kColour, kWaitMs, OpenShell, ScreenPixel, ServeAndLaunch } from "./helpers.mjs";

const kServeLimitMs = 5 * 60 * 1000;
const kExe = process.env.TIVORA_EXE || new URL("../../../build/tivora", import.meta.url).pathname;
const kExample = new URL("../../../examples/start.app", import.meta.url).pathname;
const kAxe = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

const run = ServeAndLaunch(kServeLimitMs);

// The windows, lines and queue of a headless run at untilMs: of the example script, or
// resumed from a saved state's bytes in a folder without it.
function HeadlessEnd(untilMs, state = null) {
  const dir = mkdtempSync(join(tmpdir(), "tivora-inspect-"));
  try {
    const from = state ? ["--load-state", "moment.tivstate"] : [];
    if (state) writeFileSync(join(dir, "moment.tivstate"), state);
    else copyFileSync(kExample, join(dir, "start.app"));
    const dump = JSON.parse(execFileSync(kExe, ["--headless", ...from, "--until", String(untilMs), "--dump", "-"],
      { cwd: dir }));
    return { windows: dump.windows, lines: dump.lines, queue: dump.queue };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function PageEnd(page) {
  return page.evaluate(() => {
    const { windows, lines, queue } = window.tivora.shell.state();
    return { windows, lines, queue };
  });
}

// Until the inspector has taken the run where it was sent and the machine stands still there.
async function Held(page) {
  await page.waitForFunction(() => window.tivora.shell.history().settled &&
    document.getElementById("inspect-tree").textContent.startsWith("At "), null, { timeout: kWaitMs });
}

// axe-core's serious and critical findings on a page.
async function AxeFindings(page) {
  await page.addScriptTag({ path: kAxe });
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations);
  return violations.filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
}

const MessageBox = (tree) => tree.windows.find((w) => w.title === "Message Box");

describe("the inspector", { timeout: 4 * 60 * 1000 }, () => {
  test("after the example script, a chosen moment shows its screen and tree; steps, resume and back to now", async () => {
    assert.ok(readFileSync(kExample, "latin1").includes('"SAY Welcome'));
    const shell = await OpenShell(run.browser, run.server.url, { script: null });
    const { page } = shell;
    await page.waitForFunction(() => {
      const box = window.tivora.shell.tree().windows.find((w) => w.title === "Message Box");
      return box && window.tivora.shell.time > 3000;
    }, null, { timeout: kWaitMs });
    const box = MessageBox(await page.evaluate(() => window.tivora.shell.tree()));
    // Its title bar, a row below its top, light blue while it is there.
    const bar = [box.left + 4, box.top + 1];
    assert.deepEqual(await ScreenPixel(page, ...bar), kColour.lightBlue);

    // Inspect lists the run's events, newest last, in the shell's own words.
    await page.click("#inspect");
    const words = await page.locator("#inspect-events li .words").allTextContents();
    for (const expected of ["window-opened 2 Notes", "line-said 2 Drag a title bar to move a window.",
      "command-started MIN 1", "window-opened 3 Message Box"]) {
      assert.ok(words.includes(expected), `${expected} among ${words.join(" | ")}`);
    }
    assert.ok(words.indexOf("window-opened 2 Notes") < words.indexOf("window-opened 3 Message Box"));
    // The filter keeps one kind.
    await page.selectOption("#inspect-kind", "window-opened");
    assert.deepEqual(await page.locator("#inspect-events li .words").allTextContents(),
      ["window-opened 1 Information", "window-opened 2 Notes", "window-opened 3 Message Box"]);

    // The moment Notes opened: held there, before the Message Box, whose title bar shows
    // what was under it then; the tree is that moment's.
    await page.click("#inspect-events li:has-text('window-opened 2 Notes')");
    await Held(page);
    const then = await page.evaluate(() => window.tivora.shell.tree());
    assert.equal(MessageBox(then), undefined);
    assert.ok(then.windows.some((w) => w.title === "Notes"));
    const under = await ScreenPixel(page, ...bar);
    assert.ok([kColour.blue, kColour.white].some((c) => c.every((v, i) => v === under[i])), `title bar shows ${under}`);
    const treeText = await page.textContent("#inspect-tree");
    assert.match(treeText, /Window 2 Notes/);
    assert.match(treeText, /Command queue:\n {2}SAYIN 2 Drag a title bar/);
    assert.doesNotMatch(treeText, /Message Box/);
    const notesAt = then.t;
    assert.equal(await page.getAttribute("#inspect-events", "aria-activedescendant") !== null, true);

    // Right goes to the next event of the list shown, Next event to the next one the run says.
    await page.focus("#inspect-events");
    await page.keyboard.press("ArrowRight");
    await Held(page);
    assert.ok(MessageBox(await page.evaluate(() => window.tivora.shell.tree())));
    await page.keyboard.press("ArrowLeft");
    await Held(page);
    assert.equal((await page.evaluate(() => window.tivora.shell.tree())).t, notesAt);
    // Next command: the run goes on until the next command begins, and holds there.
    await page.click("#inspect-next-command");
    await Held(page);
    assert.match(await page.textContent("#inspect-where"), /Held at/);
    const lastStarted = await page.evaluate(() => window.tivora.shell.history().events()
      .filter((e) => e.event === "command-started" && e.t > 0).map((e) => e.t));
    assert.ok(lastStarted.length > 0);
    await page.click("#inspect-next-event");
    await Held(page);
    const stepped = await page.evaluate(() => window.tivora.shell.tree());
    assert.ok(stepped.t > notesAt, `${stepped.t} after ${notesAt}`);
    await page.fill("#inspect-ms", "250");
    const before = stepped.t;
    await page.click("#inspect-step-ms");
    await Held(page);
    assert.ok((await page.evaluate(() => window.tivora.shell.tree())).t >= before + 250);

    // Back to now: the run as it was, the Message Box up again.
    await page.click("#inspect-now");
    await page.waitForFunction(() => !window.tivora.shell.history().held && !window.tivora.shell.history().away);
    assert.ok(MessageBox(await page.evaluate(() => window.tivora.shell.tree())));

    // Resume from the Notes moment: the rest of the run is dropped from the history and
    // made again, and the run ends where the headless run of the same script does.
    await page.selectOption("#inspect-kind", "");
    await page.click("#inspect-events li:has-text('window-opened 2 Notes')");
    await Held(page);
    const saved = Buffer.from(await page.evaluate(async () =>
      Array.from(new Uint8Array(await (await window.tivora.shell.history().save()).arrayBuffer()))));
    assert.equal(saved.subarray(0, 8).toString("latin1"), "TIVSTATE");
    // It is that moment: resumed headless just after it, Notes is open and no Message Box yet.
    const titles = HeadlessEnd(Math.ceil(notesAt) + 1, saved).windows.filter((w) => w.shown).map((w) => w.title);
    assert.deepEqual(titles, ["Information", "Notes"]);
    await page.click("#inspect-resume");
    await page.waitForFunction(() => {
      const s = window.tivora.shell;
      return !s.history().held && !s.history().away && s.tree().windows.some((w) => w.title === "Message Box") &&
        s.time > 4000;
    }, null, { timeout: kWaitMs });
    const end = await PageEnd(page);
    assert.deepEqual(end, HeadlessEnd(5000, saved));
    assert.deepEqual(end, HeadlessEnd(5000));
    const events = await page.evaluate(() => window.tivora.shell.history().events().map((e) => e.event));
    assert.equal(events.filter((e) => e === "window-opened").length, 3);
    await CloseShell(shell);
  });

  test("in a frame only when asked for, by the keyboard alone, and nothing serious for axe-core", async () => {
    const frame = await run.browser.newPage({ viewport: { width: 1200, height: 600 } });
    await frame.goto(run.server.url + "?embed=1");
    await frame.waitForFunction(() => window.tivora?.ready, null, { timeout: kWaitMs });
    assert.equal(await frame.locator("#inspector").count(), 0);
    await frame.goto(run.server.url + "?embed=1&inspect=1");
    await frame.waitForFunction(() => window.tivora?.ready && window.tivora.shell.time > 1500, null, { timeout: kWaitMs });
    assert.ok(await frame.locator("#inspector").isVisible());
    // The list has the focus: End takes the run to the newest event's moment, Home to the oldest.
    await frame.waitForFunction(() => document.querySelectorAll("#inspect-events li").length > 3);
    await frame.focus("#inspect-events");
    await frame.keyboard.press("Home");
    await Held(frame);
    const first = await frame.evaluate(() => window.tivora.shell.history().events()[0]);
    assert.equal(await frame.evaluate(() => window.tivora.shell.time), await frame.evaluate((n) =>
      window.tivora.shell.history().momentOf(n), first.n));
    assert.equal(await frame.getAttribute("#inspect-events", "aria-activedescendant"), `inspect-event-${first.n}`);
    assert.equal(await frame.getAttribute(`#inspect-event-${first.n}`, "aria-selected"), "true");
    // The slider: the latest moment kept (a checkpoint, an event's) at or before its place.
    await frame.fill("#inspect-time", "1200");
    await frame.waitForFunction(() => {
      const t = window.tivora.shell.time;
      return window.tivora.shell.history().held && t <= 1200 && t > 600;
    }, null, { timeout: kWaitMs });
    assert.deepEqual(await AxeFindings(frame), []);
    await frame.close();

    const shell = await OpenShell(run.browser, run.server.url, { script: "CREATEWINDOW Notes\nSAYIN 2 Hello" });
    await shell.page.waitForFunction(() => window.tivora.shell.time > 1500, null, { timeout: kWaitMs });
    await shell.page.click("#inspect");
    assert.equal(await shell.page.getAttribute("#inspect", "aria-expanded"), "true");
    await shell.page.keyboard.press("End");
    await Held(shell.page);
    assert.deepEqual(await AxeFindings(shell.page), []);
    await CloseShell(shell);
  });
});
