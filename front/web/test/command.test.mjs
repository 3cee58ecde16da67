// The page's command line in a real Chromium: Enter and Run queue a line, its history, refusals, and keys kept apart.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import {
  CloseShell, kColour, kHelloTitleBar, kWaitMs, OpenShell, PagePoint, RestartWith, ScreenPixel, ServeAndLaunch,
  WaitForPixels, WaitForRunState, WaitForStatus,
} from "./helpers.mjs";

const kServeLimitMs = 5 * 60 * 1000;
const kQueueSize = 100;          // places in the shell's command queue
const kPageCapacity = 16;        // lines the page may hold for one service call
// The desktop as a run starts: the Information window's bar, white where the box's bar
// will be, and the blue desktop where the taskbar shows once pinned.
const kFreshDesktop = [[10, 5, kColour.lightBlue], [284, 101, kColour.white], [330, 101, kColour.blue],
  [565, 470, kColour.blue]];
const kTaskbar = [[565, 470, kColour.lightGrey], [300, 465, kColour.lightGrey]];

const run = ServeAndLaunch(kServeLimitMs);

async function Fresh(page) {
  await RestartWith(page, "");
  await WaitForPixels(page, kFreshDesktop);
}

describe("the page's command line", { timeout: 4 * 60 * 1000 }, () => {
  test("Enter and the Run button queue a typed line; its keys never reach the shell, the screen's still do", async () => {
    const shell = await OpenShell(run.browser, run.server.url);
    const { page } = shell;
    await WaitForPixels(page, kFreshDesktop);
    // "b" pins the taskbar when the shell reads it: typed into the field, it must not.
    await page.click("#command");
    await page.keyboard.type("bb");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Backspace");
    await page.keyboard.type("SAY Hello");
    await page.keyboard.press("Enter");
    await WaitForPixels(page, kHelloTitleBar);
    await WaitForStatus(page, "Command queued: SAY Hello");
    assert.equal(await page.inputValue("#command"), "");
    assert.equal(await page.evaluate(() => document.activeElement.id), "command");
    await page.waitForTimeout(300);
    assert.deepEqual(await ScreenPixel(page, 565, 470), kColour.blue);

    await Fresh(page);
    await page.fill("#command", "  SAY Hello  ");
    await page.click("#run");
    await WaitForPixels(page, kHelloTitleBar);
    await WaitForStatus(page, "Command queued: SAY Hello");
    assert.equal(await page.evaluate(() => document.activeElement.id), "command");

    await page.focus("#screen");
    await page.keyboard.press("b");
    await WaitForPixels(page, kTaskbar);
    await CloseShell(shell);
  });

  test("the status echoes the line as the queue took it: a line of 100,000 characters is said cut to 255", async () => {
    const shell = await OpenShell(run.browser, run.server.url);
    const { page } = shell;
    const long = "SAY " + "x".repeat(100000 - 4);
    for (const [line, queued] of [["  " + long, long.slice(0, 255)], ["  SAY\tHello\t ", "SAY\tHello\t"]]) {
      await page.fill("#command", line);
      await page.press("#command", "Enter");
      await WaitForStatus(page, "Command queued: " + queued);
    }
    await CloseShell(shell);
  });

  test("Up and Down walk the history and back to the line being typed; a recalled line runs", async () => {
    const shell = await OpenShell(run.browser, run.server.url);
    const { page } = shell;
    for (const line of ["SAY Hello", "nothing", "nothing", "   "]) {
      await page.fill("#command", line);
      await page.press("#command", "Enter");
    }
    await WaitForPixels(page, kHelloTitleBar);
    await Fresh(page);   // the history outlives a restart
    await page.fill("#command", "draft");
    const steps = [["ArrowUp", "nothing"], ["ArrowUp", "SAY Hello"], ["ArrowUp", "SAY Hello"],
      ["ArrowDown", "nothing"], ["ArrowDown", "draft"], ["ArrowDown", "draft"], ["ArrowUp", "nothing"],
      ["ArrowUp", "SAY Hello"]];
    for (const [key, shown] of steps) {
      await page.press("#command", key);
      assert.equal(await page.inputValue("#command"), shown, `after ${key}`);
    }
    assert.deepEqual(await ScreenPixel(page, 284, 101), kColour.white);
    await page.press("#command", "Enter");
    await WaitForPixels(page, kHelloTitleBar);
    await CloseShell(shell);
  });

  test("a refused line says why on the status line, which is announced", async () => {
    const shell = await OpenShell(run.browser, run.server.url);
    const { page } = shell;
    assert.equal(await page.getAttribute("#status", "aria-live"), "polite");
    for (const line of ["", "    "]) {
      await page.fill("#command", line);
      await page.press("#command", "Enter");
      await WaitForStatus(page, "Command not run: an empty command line.");
      await page.evaluate(() => { document.getElementById("status").textContent = ""; });
    }

    // The field cannot hold a line break, but the page's way in refuses one all the same.
    const lineBreak = await page.evaluate(() => tivora.shell.command("SAY a\r\nb"));
    assert.deepEqual(lineBreak, { queued: false, result: 2, reason: "a command line cannot hold a line break", command: "" });

    // More lines in one go than the page holds for a service call: the rest are refused.
    const flooded = await page.evaluate(async (count) => {
      const field = document.getElementById("command");
      for (let i = 0; i < count; i++) {
        field.value = "nothing";
        document.getElementById("commandbar").requestSubmit();
      }
      // The refusal is answered during its call, and said as soon as the task lets it.
      await Promise.resolve();
      await Promise.resolve();
      return document.getElementById("status").textContent;
    }, kPageCapacity + 1);
    assert.equal(flooded, "Command not run: too many commands are waiting for the shell.");
    await WaitForStatus(page, "Command queued: nothing");

    // While a window is dragged nothing else of the shell runs, so the queue fills up.
    await Fresh(page);
    const grab = await PagePoint(page, 150, 10);
    await page.mouse.move(grab.x, grab.y);
    await page.mouse.down();
    await WaitForPixels(page, [[10, 5, kColour.white]]);
    await page.fill("#command", "SAY Hello");
    await page.press("#command", "Enter");
    for (let i = 1; i <= kQueueSize; i++) {
      await page.press("#command", "ArrowUp");
      await page.press("#command", "Enter");
    }
    await WaitForStatus(page, "Command not run: the command queue is full.");
    await page.mouse.up();
    await WaitForPixels(page, kHelloTitleBar);

    await RestartWith(page, "SHUTDOWN");
    await WaitForRunState(page, "ended");
    await page.fill("#command", "SAY Hello");
    await page.press("#command", "Enter");
    await WaitForStatus(page, "Command not run: the shell is not running.");
    await CloseShell(shell);
  });

  test("each line's answer comes back to it, a refusal before the lines held for the service call", async () => {
    const shell = await OpenShell(run.browser, run.server.url);
    const { page } = shell;
    await WaitForPixels(page, kFreshDesktop);
    const answers = await page.evaluate((count) => new Promise((resolve) => {
      const lines = ["SAY Hello", "   ", "SAY a\nb"];
      while (lines.length < count + 1) lines.push("nothing");
      const got = [];
      lines.forEach((line, i) => tivora.shell.command(line).then(({ result }) => {
        got.push({ i, result });
        if (got.length === lines.length) resolve(got);
      }));
    }), kPageCapacity);
    assert.deepEqual(answers[0], { i: kPageCapacity, result: 5 });
    assert.deepEqual(answers.slice(1, 4).map((a) => [a.i, a.result]), [[0, 0], [1, 1], [2, 2]]);
    await WaitForPixels(page, kHelloTitleBar);
    await CloseShell(shell);
  });
});
