// The shell as data in Chromium: events, the tree and waitFor, frames' subscriptions, and the desktop as a screen reader meets it.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, test } from "node:test";
import { CloseShell, kWaitMs, OpenExample, OpenShell, ServeAndLaunch } from "./helpers.mjs";

const kServeLimitMs = 5 * 60 * 1000;
const kExe = process.env.TIVORA_EXE || new URL("../../../build/tivora", import.meta.url).pathname;
const kAxe = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

const run = ServeAndLaunch(kServeLimitMs);

// The events a headless run of the script gives, without their times.
function HeadlessTrace(script, untilMs) {
  const dir = mkdtempSync(join(tmpdir(), "tivora-trace-"));
  try {
    writeFileSync(join(dir, "start.app"), script.replace(/\n/g, "\r\n"));
    const out = execFileSync(kExe, ["--headless", "--until", String(untilMs), "--trace", "-"], { cwd: dir });
    return out.toString().trim().split("\n").map((line) => {
      const { t, ...rest } = JSON.parse(line);
      assert.equal(typeof t, "number");
      return rest;
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Chromium's accessibility tree as assistive technology reads it: [role, name] of each node.
async function AxNodes(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  return nodes.filter((n) => !n.ignored).map((n) => [n.role?.value, n.name?.value ?? ""]);
}

function HasNode(nodes, role, name) {
  return nodes.some(([r, n]) => r === role && n === name);
}

// axe-core's serious and critical findings on a page (and the frames it holds).
async function AxeFindings(page) {
  const found = [];
  for (const frame of page.frames()) {
    await frame.addScriptTag({ path: kAxe });
    const violations = await frame.evaluate(async () => (await window.axe.run(document)).violations);
    for (const v of violations) {
      if (v.impact === "serious" || v.impact === "critical") {
        found.push(`${frame.url()}: ${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
      }
    }
  }
  return found;
}

// A waitFor set up in the page before the input that should satisfy it is sent, so that an
// event that comes at once is not missed; resolves to a function that waits for the event.
async function Waiting(page, name, match = {}) {
  const key = `wait${Math.random()}`.replace(".", "");
  await page.evaluate(([k, n, m]) => { window[k] = window.tivora.shell.waitFor(n, m); }, [key, name, match]);
  return () => page.evaluate((k) => window[k], key);
}

// Past the start-up's animations, so that a click is not met by its repaints.
async function Settled(page) {
  await page.waitForFunction(() => window.tivora.shell.time > 1500, null, { timeout: kWaitMs });
}

describe("the shell as data", { timeout: 4 * 60 * 1000 }, () => {
  test("on() hears the very events of the headless trace; tree() and waitFor() tell the shell as it stands", async () => {
    const script = "CREATEWINDOW Notes\nSAYIN 2 Hello\nBEEP\nMIN 2";
    const expected = HeadlessTrace(script, 3000);
    const shell = await OpenShell(run.browser, run.server.url, { script: "" });
    const seen = await shell.page.evaluate(async (text) => {
      const s = window.tivora.shell;
      const events = [];
      for (const name of ["window-opened", "window-raised", "window-minimised", "line-said", "beep", "command-queued",
        "command-started"]) {
        s.on(name, (event) => events.push(event));
      }
      const minimised = s.waitFor("window-minimised", { title: "Notes" });
      await s.restart(text);
      const last = await minimised;
      const tree = s.tree();
      return { events, last, tree };
    }, script);
    const kept = new Set(seen.events.map((e) => e.event));
    const wanted = expected.filter((e) => kept.has(e.event)).slice(0, seen.events.length);
    assert.deepEqual(seen.events.map(({ t, ...rest }) => rest), wanted);
    assert.ok(seen.events.every((e, i) => typeof e.t === "number" && (i === 0 || e.t >= seen.events[i - 1].t)));
    assert.deepEqual({ ...seen.last, t: 0 }, { t: 0, event: "window-minimised", slot: 2, title: "Notes" });

    // The tree: the front window first, here minimised (and so no longer active), with its
    // lines; the taskbar's buttons in slot order.
    const { tree } = seen;
    assert.deepEqual(tree.windows.map((w) => [w.slot, w.title, w.shown, w.minimised, w.active]),
      [[2, "Notes", false, true, false], [1, "Information", true, false, false]]);
    const notes = tree.windows[0];
    assert.deepEqual([notes.left, notes.top, notes.width, notes.height, notes.maximised, notes.lines],
      [0, 0, 320, 200, false, ["Hello"]]);
    assert.deepEqual(Object.keys(notes.buttons), ["close", "minimise", "maximise"]);
    assert.deepEqual(tree.taskbar.buttons.map((b) => [b.slot, b.title]), [[1, "Information"], [2, "Notes"]]);
    assert.equal(tree.menu.open, false);
    assert.deepEqual(tree.menu.items.map((i) => i.item), ["Add Window", "Refresh", "Show Bar", "ShutDown"]);
    assert.deepEqual(Object.keys(tree.pointer), ["x", "y", "buttons", "shown"]);

    // A press through tree()'s point is a real click; waitFor gives up with a readable error.
    const closed = await shell.page.evaluate(async () => {
      const s = window.tivora.shell;
      const info = s.tree().windows.find((w) => w.slot === 1);
      const gone = s.waitFor("window-closed", { slot: 1 });
      s.click(info.buttons.close.x, info.buttons.close.y);
      const event = await gone;
      let message = "";
      await s.waitFor("logo-started", {}, { timeout: 200 }).catch((error) => { message = error.message; });
      return { title: event.title, left: s.tree().windows.map((w) => w.title), message };
    });
    assert.deepEqual(closed, { title: "Information", left: ["Notes"],
      message: 'waitFor: no "logo-started" event matching {} within 200 ms' });
    await CloseShell(shell);
  });

  test("a frame sends the events its parent subscribes to, and its tree", async () => {
    const { page, errors } = await OpenExample(run.browser, run.server.url, { frame: true });
    const got = await page.evaluate(() => new Promise((resolve) => {
      const frameWindow = document.getElementById("frame").contentWindow;
      const seen = { answers: {}, events: [] };
      window.addEventListener("message", (event) => {
        if (event.source !== frameWindow) return;
        const data = event.data;
        if (data.tivora === "answer") seen.answers[data.to] = data;
        if (data.tivora === "event") seen.events.push(data.event);
        if (data.tivora === "answer" && data.to === "subscribed") {
          frameWindow.postMessage({ tivora: "command", text: "CREATEWINDOW Framed", id: "c" }, "*");
        }
        if (data.tivora === "event" && data.event.event === "window-raised" && data.event.title === "Framed") {
          frameWindow.postMessage({ tivora: "tree", id: "tree" }, "*");
        }
        if (data.tivora === "answer" && data.to === "tree") resolve(seen);
      });
      frameWindow.postMessage({ tivora: "subscribe", events: ["window-opened", "window-raised", "no-such"],
        id: "subscribed" }, "*");
    }));
    assert.deepEqual(got.answers.subscribed, { tivora: "answer", to: "subscribed",
      subscribed: ["window-opened", "window-raised"] });
    // The frame's own start script may still be opening its windows: only the subscribed kinds come.
    assert.ok(got.events.every((e) => e.event === "window-opened" || e.event === "window-raised"));
    assert.deepEqual(got.events.filter((e) => e.title === "Framed").map((e) => e.event), ["window-opened", "window-raised"]);
    assert.ok(got.answers.tree.tree.windows.some((w) => w.title === "Framed"));
    await page.close();
    assert.deepEqual(errors, []);
  });

  test("a screen reader finds the windows, their lines and named buttons; Enter on one minimises its window", async () => {
    const shell = await OpenShell(run.browser, run.server.url, { script: "CREATEWINDOW Notes\nSAYIN 2 Hello there" });
    const { page } = shell;
    await page.getByRole("button", { name: "Minimise Notes" }).waitFor({ state: "attached", timeout: kWaitMs });
    await page.waitForFunction(() => document.querySelector(".tivora-desktop").textContent.includes("Hello there"),
      null, { timeout: kWaitMs });
    await Settled(page);
    const nodes = await AxNodes(page);
    for (const [role, name] of [["group", "Notes"], ["group", "Information"], ["button", "Close Notes"],
      ["button", "Minimise Notes"], ["button", "Maximise Notes"], ["toolbar", "Taskbar"], ["StaticText", "Hello there"],
      ["StaticText", "This is TIVORa III"], ["button", "Open the context menu"]]) {
      assert.ok(HasNode(nodes, role, name), `${role} "${name}" in the accessibility tree`);
    }
    // Windows in stacking order: Notes, active, before Information.
    const groups = nodes.filter(([role]) => role === "group").map(([, name]) => name);
    assert.deepEqual(groups.slice(0, 2), ["Notes", "Information"]);

    await page.getByRole("button", { name: "Minimise Notes" }).focus();
    const visible = await page.evaluate(() => document.querySelector(".tivora-desktop").getBoundingClientRect().width);
    assert.ok(visible > 100, "the focused desktop shows itself");
    const minimised = await Waiting(page, "window-minimised", { slot: 2 });
    await page.keyboard.press("Enter");
    assert.equal((await minimised()).title, "Notes");
    await page.waitForFunction(() => window.tivora.shell.state().windows[1].shown === 0, null, { timeout: kWaitMs });
    await page.getByRole("button", { name: "Minimise Notes" }).waitFor({ state: "detached", timeout: kWaitMs });
    assert.ok(HasNode(await AxNodes(page), "button", "Notes"), "the taskbar's button brings it back");
    await CloseShell(shell);
  });

  test("by keyboard alone: Tab into the desktop, Shift+F10 opens the menu, Enter adds a window and it is said", async () => {
    const shell = await OpenShell(run.browser, run.server.url, { script: "" });
    const { page } = shell;
    await Settled(page);
    await page.locator("#screen").focus();
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute("aria-label")), "Information");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.textContent), "Close Information");

    const opened = await Waiting(page, "menu-opened");
    await page.keyboard.press("Shift+F10");
    await opened();
    await page.waitForFunction(() => document.activeElement.getAttribute("role") === "menuitem", null, { timeout: kWaitMs });
    assert.equal(await page.evaluate(() => document.activeElement.textContent), "Add Window");
    const nodes = await AxNodes(page);
    for (const item of ["Add Window", "Refresh", "Show Bar", "ShutDown"]) assert.ok(HasNode(nodes, "menuitem", item), item);

    const added = await Waiting(page, "window-opened", { title: "Window" });
    await page.keyboard.press("Enter");
    await added();
    await page.waitForFunction(() => document.querySelector(".tivora-said").textContent.includes("Window opened: Window"),
      null, { timeout: kWaitMs });
    assert.equal(await page.evaluate(() => document.querySelector(".tivora-said").getAttribute("aria-live")), "polite");

    // Escape closes a menu opened from the keyboard, and the focus goes back where it was.
    await page.getByRole("button", { name: "Close Information" }).focus();
    await page.keyboard.press("ContextMenu");
    await page.waitForFunction(() => document.activeElement.getAttribute("role") === "menuitem", null, { timeout: kWaitMs });
    const closed = await Waiting(page, "menu-closed");
    await page.keyboard.press("Escape");
    await closed();
    await page.waitForFunction(() => document.activeElement.textContent === "Close Information", null, { timeout: kWaitMs });
    await CloseShell(shell);
  });

  test("axe-core finds nothing serious on the page, the embed and the example; accessible: false leaves the canvas alone",
    async () => {
      const shell = await OpenShell(run.browser, run.server.url, { script: "CREATEWINDOW Notes\nSAYIN 2 Hello" });
      await shell.page.getByRole("button", { name: "Close Notes" }).waitFor({ state: "attached", timeout: kWaitMs });
      assert.deepEqual(await AxeFindings(shell.page), []);
      await CloseShell(shell);

      const embed = await run.browser.newPage({ viewport: { width: 800, height: 600 } });
      await embed.goto(run.server.url + "?embed=1");
      await embed.getByRole("group", { name: "Information" }).waitFor({ state: "attached", timeout: kWaitMs });
      assert.deepEqual(await AxeFindings(embed), []);
      await embed.goto(run.server.url + "?embed=1&accessible=0");
      await embed.waitForFunction(() => window.tivora?.ready, null, { timeout: kWaitMs });
      assert.equal(await embed.evaluate(() => document.querySelectorAll(".tivora-desktop").length), 0);
      await embed.close();

      const { page, errors } = await OpenExample(run.browser, run.server.url, { frame: true });
      assert.deepEqual(await AxeFindings(page), []);
      const off = await page.evaluate(async () => {
        const { mount } = await import("./tivora.mjs");
        const element = document.createElement("div");
        document.body.append(element);
        const plain = await mount(element, { accessible: false });
        const result = [plain.accessible, element.querySelectorAll(".tivora-desktop").length, window.example.first.accessible];
        plain.destroy();
        return result;
      });
      assert.deepEqual(off, [false, 0, true]);
      await page.close();
      assert.deepEqual(errors, []);
    });
});
