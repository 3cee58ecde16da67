// The shell in other people's pages: two mounted shells apart, the state as the headless dump, a frame driven by messages.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { deflateSync } from "node:zlib";
import { join } from "node:path";
import { describe, test } from "node:test";
import { kColour, kHelloTitleBar, kWaitMs, OpenExample, ServeAndLaunch, WaitForPixels } from "./helpers.mjs";

const kServeLimitMs = 5 * 60 * 1000;
const kExe = process.env.TIVORA_EXE || new URL("../../../build/tivora", import.meta.url).pathname;
// The message box of "SAY Hello, first" (and of any SAY): its title bar's left part.
const kBoxBar = [[284, 101, kColour.lightBlue], [300, 101, kColour.lightBlue]];
const kNoBox = [[284, 101, kColour.white], [300, 101, kColour.white]];
const kDesktop = [[10, 5, kColour.lightBlue], [400, 300, kColour.blue]];

const run = ServeAndLaunch(kServeLimitMs);

// A script as a link carries it: deflated, in base64url.
function LinkCode(script) {
  return deflateSync(Buffer.from(script)).toString("base64url");
}

describe("the shell in other pages", { timeout: 4 * 60 * 1000 }, () => {
  test("two shells on one page are independent: a command, a restart and an end reach only their own", async () => {
    const { page, errors } = await OpenExample(run.browser, run.server.url);
    await WaitForPixels(page, kDesktop, "#first canvas");
    await WaitForPixels(page, kDesktop, "#second canvas");
    const answer = await page.evaluate(() => window.example.first.command("SAY Hello, first"));
    assert.deepEqual(answer, { queued: true, result: 0, reason: "queued", command: "SAY Hello, first" });
    await WaitForPixels(page, kBoxBar, "#first canvas");
    await page.waitForTimeout(300);
    await WaitForPixels(page, kNoBox, "#second canvas");
    // Each has its own tables: the second's windows are its own script's.
    const titles = await page.evaluate(() => [window.example.first, window.example.second].map((shell) =>
      shell.state().windows.filter((w) => w.layer > 0).map((w) => w.title)));
    assert.deepEqual(titles, [["Information", "First", "Message Box"], ["Information", "Second"]]);

    // Restarting the second leaves the first's box open; ending the first leaves the second running.
    await page.evaluate(() => window.example.second.restart("SAY Hello, second"));
    await WaitForPixels(page, kBoxBar, "#second canvas");
    await WaitForPixels(page, kBoxBar, "#first canvas");
    const ended = await page.evaluate(() => new Promise((resolve) => {
      window.example.first.on("ended", () => resolve([window.example.first.runState, window.example.second.runState]));
      window.example.first.command("SHUTDOWN");
    }));
    assert.deepEqual(ended, ["ended", "running"]);
    // A destroyed shell is gone from its element; the other goes on taking commands.
    await page.evaluate(() => window.example.first.destroy());
    assert.equal(await page.locator("#first canvas").count(), 0);
    await page.evaluate(() => window.example.second.restart(""));
    await WaitForPixels(page, kNoBox, "#second canvas");
    assert.equal((await page.evaluate(() => window.example.second.command("SAY Hello"))).queued, true);
    await WaitForPixels(page, kBoxBar, "#second canvas");
    await page.close();
    assert.deepEqual(errors, []);
  });

  // What mount() and restart() promise: a command sent the moment they resolve runs after
  // the start script; a destroyed shell says so and settles what it was asked; no source
  // hands over more than 1 MiB, and a text too long is refused in words.
  test("mount and restart resolve once the script is queued; destroy settles all; 1 MiB for every source", async () => {
    const { page, errors } = await OpenExample(run.browser, run.server.url);
    const seen = await page.evaluate(async () => {
      const { mount } = await import("./tivora.mjs");
      const Slots = (shell) => shell.state().windows.map((w) => (w.layer > 0 ? w.title : "")).slice(0, 4);
      const Settled = (shell) => new Promise((resolve) => setTimeout(() => resolve(Slots(shell)), 1500));
      const element = document.createElement("div");
      document.body.append(element);
      const out = {};
      const shell = await mount(element, { script: "CREATEWINDOW Script" });
      await shell.command("CREATEWINDOW Command");
      out.mounted = await Settled(shell);
      await shell.restart("CREATEWINDOW Again");
      await shell.command("CREATEWINDOW Command");
      out.restarted = await Settled(shell);
      const tooLong = "#".repeat((1 << 20) + 1);
      out.refused = await Promise.all([
        mount(document.createElement("div"), { script: tooLong }).then(() => "mounted", (e) => e.constructor.name),
        shell.restart(tooLong).then(() => "restarted", (e) => e.constructor.name),
        shell.command("#".repeat(4 << 20)).then(() => "queued", (e) => e.message),
      ]);
      const pending = shell.restart("BEEP");
      shell.destroy();
      out.pending = await pending.then(() => "resolved", (e) => e.message);
      out.runState = shell.runState;
      out.state = (() => { try { shell.state(); return "answered"; } catch (e) { return e.message; } })();
      out.screenshot = await shell.screenshot().then(() => "answered", (e) => e.message);
      return out;
    });
    assert.deepEqual(seen.mounted, ["Information", "Script", "Command", ""]);
    assert.deepEqual(seen.restarted, ["Information", "Again", "Command", ""]);
    assert.deepEqual(seen.refused.slice(0, 2), ["RangeError", "RangeError"]);
    assert.match(seen.refused[2], /more than the 1 MiB a command may be/);
    assert.deepEqual([seen.pending, seen.runState, seen.state, seen.screenshot],
      ["the shell was destroyed", "destroyed", "the shell was destroyed", "the shell was destroyed"]);
    await page.close();
    assert.deepEqual(errors, []);
  });

  // The same script on the same clock makes the same run: the page's state at its end is
  // the headless runner's dump of it.
  test("state() is the headless runner's dump of the same run", { skip: !existsSync(kExe) && "no build/tivora" }, async () => {
    const script = "CREATEWINDOW Notes, \"SAYIN 2 Hello, world\"\r\nSAY Grüße\r\nSHOWBAR\r\nSHUTDOWN\r\n";
    const dir = mkdtempSync(join(tmpdir(), "tivora-state-"));
    try {
      writeFileSync(join(dir, "start.app"), Buffer.from(script, "latin1"));
      execFileSync(kExe, ["--headless", "--clock", "09:30:00", "--dump", "end.json"], { cwd: dir });
      const headless = JSON.parse(readFileSync(join(dir, "end.json"), "utf8"));
      const { page, errors } = await OpenExample(run.browser, run.server.url);
      const state = await page.evaluate(async (text) => {
        const { mount } = await import("./tivora.mjs");
        const host = document.createElement("div");
        document.body.append(host);
        const shell = await mount(host, { clock: "09:30:00", muted: true });
        const ended = new Promise((resolve) => shell.on("ended", resolve));
        await shell.restart(text);
        await ended;
        return shell.state();
      }, script);
      assert.equal(state.ended, true);
      assert.deepEqual(state, headless);
      await page.close();
      assert.deepEqual(errors, []);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  // The page's disk is held in memory: start.app by any name that leads to it, and nothing else.
  test("READ finds start.app by any path to it and no other file", async () => {
    const { page, errors } = await OpenExample(run.browser, run.server.url);
    const seen = await page.evaluate(async () => {
      const { mount } = await import("./tivora.mjs");
      const host = document.createElement("div");
      document.body.append(host);
      const shell = await mount(host, { script: "CREATEWINDOW A", muted: true });
      const Titles = () => shell.state().windows.filter((w) => w.layer > 0).map((w) => w.title).sort();
      const Until = (test) => new Promise((resolve) => {
        const timer = setInterval(() => { if (test()) { clearInterval(timer); resolve(); } }, 20);
      });
      await Until(() => Titles().includes("A"));
      await shell.command("READ ./x/../start.app");
      await Until(() => Titles().length === 3);
      const read = Titles();
      await shell.command("READ other.app");
      await Until(() => shell.state().state.fileErrorFlag === 1);
      return { read, after: Titles() };
    });
    assert.deepEqual(seen, { read: ["A", "A", "Information"], after: ["A", "A", "Information", "Message Box"] });
    await page.close();
    assert.deepEqual(errors, []);
  });

  test("?embed=1 is the screen alone filling the frame, driven by messages from its parent only", async () => {
    const alone = await run.browser.newPage({ viewport: { width: 800, height: 600 } });
    await alone.goto(run.server.url + "?embed=1&fit=stretch&muted=1#script=" + LinkCode("SAY Hello"));
    await alone.waitForFunction(() => window.tivora && window.tivora.ready, null, { timeout: kWaitMs });
    await WaitForPixels(alone, kHelloTitleBar);
    const shown = await alone.evaluate(() => ({
      // The desktop as text, for screen readers, is the screen's own and no control of the page.
      controls: document.querySelectorAll(":is(button, select, textarea, #toolbar, #status, #command):not(.tivora-desktop *)")
        .length,
      canvas: document.getElementById("screen").getBoundingClientRect().toJSON(),
      scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
      muted: window.tivora.shell.muted,
    }));
    assert.equal(shown.controls, 0);
    assert.deepEqual([shown.canvas.width, shown.canvas.height, shown.canvas.x, shown.canvas.y], [800, 600, 0, 0]);
    assert.deepEqual(shown.scroll, [800, 600]);
    assert.equal(shown.muted, true);
    await alone.close();

    const { page, errors } = await OpenExample(run.browser, run.server.url);
    await page.waitForFunction(() => document.getElementById("frame").contentWindow.tivora?.ready, null,
      { timeout: kWaitMs });
    // Commands from the page around it are answered to it by their id.
    const answer = await page.evaluate(() => new Promise((resolve) => {
      const frameWindow = document.getElementById("frame").contentWindow;
      window.addEventListener("message", (event) => {
        if (event.source === frameWindow && event.data.tivora === "answer") resolve(event.data);
      });
      frameWindow.postMessage({ tivora: "command", text: "SAY Hello", id: 7 }, "*");
    }));
    assert.deepEqual(answer, { tivora: "answer", to: 7, queued: true, result: 0, reason: "queued", command: "SAY Hello" });
    const frameHandle = await (await page.$("#frame")).contentFrame();
    await WaitForPixels(frameHandle, kHelloTitleBar);
    const restarted = await page.evaluate(() => new Promise((resolve) => {
      const frameWindow = document.getElementById("frame").contentWindow;
      window.addEventListener("message", (event) => {
        if (event.data.tivora === "answer" && event.data.to === "r") resolve(event.data);
      });
      frameWindow.postMessage({ tivora: "restart", script: "", id: "r" }, "*");
    }));
    assert.deepEqual(restarted, { tivora: "answer", to: "r", restarted: true });
    // A script beyond the page's 1 MiB is refused, and the shell goes on.
    const refused = await page.evaluate((script) => new Promise((resolve) => {
      const frameWindow = document.getElementById("frame").contentWindow;
      window.addEventListener("message", (event) => {
        if (event.data.tivora === "answer" && event.data.to === "large") resolve(event.data);
      });
      frameWindow.postMessage({ tivora: "restart", script, id: "large" }, "*");
    }), "SAY Hello\n".repeat(110000));
    assert.deepEqual(refused, { tivora: "answer", to: "large", restarted: false,
      reason: "the script was not taken: it is larger than 1 MiB (1,100,000 characters)" });
    await WaitForPixels(frameHandle, [[284, 101, kColour.white]]);
    // A message not from the parent, or not of the known shape, does nothing.
    await frameHandle.evaluate(() => {
      window.postMessage({ tivora: "command", text: "SAY Hello" }, "*");
      window.parent.postMessage("SAY Hello", "*");
    });
    await page.evaluate(() => document.getElementById("frame").contentWindow.postMessage({ tivora: "command", text: 5 }, "*"));
    await page.waitForTimeout(500);
    await WaitForPixels(frameHandle, [[284, 101, kColour.white]]);

    // A frame told its parent's origin hears no other.
    await page.evaluate(() => { document.getElementById("frame").src = "index.html?embed=1&origin=https://elsewhere.example"; });
    await page.waitForFunction(() => document.getElementById("frame").contentWindow.tivora?.ready, null,
      { timeout: kWaitMs });
    const other = await (await page.$("#frame")).contentFrame();
    await page.evaluate(() => document.getElementById("frame").contentWindow.postMessage({ tivora: "command", text: "SAY Hello" }, "*"));
    await page.waitForTimeout(500);
    await WaitForPixels(other, [[284, 101, kColour.white]]);
    await page.close();
    assert.deepEqual(errors, []);
  });
});
