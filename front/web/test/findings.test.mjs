// The checker under the page's editor in a real Chromium: findings as you type, each a way to its line, READ on the page, and loaded only when wanted.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { CloseShell, kWaitMs, OpenShell, ServeAndLaunch } from "./helpers.mjs";

const kServeLimitMs = 5 * 60 * 1000;
const kCheckerFile = /\/(check_worker\.mjs|tivora-check\.(mjs|wasm))$/;

const run = ServeAndLaunch(kServeLimitMs);

// The findings shown once the checker has answered for the text as it is now.
async function Findings(page, summary = /^The checker finds/) {
  await page.waitForFunction((want) => new RegExp(want).test(document.getElementById("check-summary").textContent),
    summary.source, { timeout: kWaitMs });
  return page.$$eval("#finding-list li", (items) => items.map((item) => item.textContent));
}

// The caret's line (from 1) and its place in that line (from 0), in the editor with focus.
function Caret(page) {
  return page.evaluate(() => {
    const editor = document.activeElement;
    const before = editor.value.slice(0, editor.selectionStart);
    return { id: editor.id, line: before.split("\n").length, at: before.length - before.lastIndexOf("\n") - 1 };
  });
}

describe("the checker under the editor", { timeout: 4 * 60 * 1000 }, () => {
  test("a misspelt keyword's line is named as you type; a click or Enter on it puts the caret on that line", async () => {
    const shell = await OpenShell(run.browser, run.server.url);
    const { page } = shell;
    await page.click("#script");
    await page.keyboard.type("CREATEWINDOW Notes\nSAYN 2 Hi\nBEEP");
    const misspelt = 'line 2: warning: "SAYN" is no keyword: did you mean SAYIN? ("SAYIN 2 Hi")';
    assert.deepEqual(await Findings(page), [misspelt]);
    assert.equal(await page.textContent("#check-summary"),
      "The checker finds 1 warning and 0 notes; each takes you to its line.");
    await page.click("#finding-list button");
    assert.deepEqual(await Caret(page), { id: "script", line: 2, at: 0 });

    // By keyboard: the findings follow the editor's buttons, each named by what it says.
    await page.keyboard.press("Control+End");
    await page.focus("#reset");
    await page.keyboard.press("Tab");
    const focused = page.getByRole("list", { name: "What the checker finds in start.app" }).getByRole("button", { name: misspelt });
    assert.equal(await focused.evaluate((button) => button === document.activeElement), true);
    await page.keyboard.press("Enter");
    assert.deepEqual(await Caret(page), { id: "script", line: 2, at: 0 });

    // Mended where the caret is, the line is no longer named.
    for (let i = 0; i < 3; i++) await page.keyboard.press("ArrowRight");
    await page.keyboard.type("I");
    assert.equal(await page.inputValue("#script"), "CREATEWINDOW Notes\nSAYIN 2 Hi\nBEEP");
    assert.deepEqual(await Findings(page, /^The checker finds nothing/), []);
    await CloseShell(shell);
  });

  test("on the page, READ finds start.app (by any of its names) and nothing else; a column is a character of the editor", async () => {
    const shell = await OpenShell(run.browser, run.server.url);
    const { page } = shell;
    await page.fill("#script", "SAY Ünï😀, wörld\nREAD ./start.app\nREAD other.app");
    const findings = await Findings(page);
    const expected = [
      /^line 1: warning: the comma ends the command: SAY shows "\\xDCn\\xEF\?\?", and "w\\xF6rld" becomes a line of its own/,
      /^line 2: note: a loop: this script reads itself/,
      /^line 3: warning: there is no file "other\.app": when this runs, the shell shows "File not found: other\.app"$/,
    ];
    for (const want of expected) assert.ok(findings.some((finding) => want.test(finding)), `${want} in ${findings.join("\n")}`);
    // The comma, after two characters of two UTF-8 bytes each and one of four.
    await page.getByRole("button", { name: /^line 1: warning: the comma/ }).click();
    assert.deepEqual(await Caret(page), { id: "script", line: 1, at: "SAY Ünï😀".length });
    await CloseShell(shell);
  });

  test("the checker loads only once the script is looked at, never before the first picture", async () => {
    const loaded = [];
    const shell = await OpenShell(run.browser, run.server.url, {
      script: "SAYN 1 x",
      prepare: (page) => page.on("request", (request) => { if (kCheckerFile.test(request.url())) loaded.push(request.url()); }),
    });
    const { page } = shell;
    await page.waitForFunction(() => window.tivora.shell.firstFrameMs > 0, null, { timeout: kWaitMs });
    await page.waitForTimeout(500);
    assert.deepEqual(loaded, []);
    assert.equal(await page.isHidden("#findings"), true);
    await page.focus("#script");
    assert.match((await Findings(page))[0], /^line 1: warning: "SAYN" is no keyword/);
    assert.ok(loaded.some((url) => url.endsWith("/tivora-check.wasm")), loaded.join(" "));
    await CloseShell(shell);
  });
});
