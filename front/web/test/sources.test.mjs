// The page's script sources in a real Chromium: the size limit on links, drops, the editor and storage, the link bound, a new link in an open tab, storage that keeps nothing.
import assert from "node:assert/strict";
import { createDeflate, deflateSync } from "node:zlib";
import { describe, test } from "node:test";
import {
  CloseShell, kColour, kHelloTitleBar, OpenShell, RestartWith, ServeAndLaunch, WaitForPixels, WaitForStatus,
} from "./helpers.mjs";

const kServeLimitMs = 5 * 60 * 1000;
const kMostScript = 1 << 20;          // the page's limit, in characters
const kRunning = "Running. Right-click the desktop for its menu; keys reach the shell while the screen has focus.";
// The desktop of an empty script: white where the Hello box's title bar would be.
const kNoHello = [[300, 101, kColour.white]];

const run = ServeAndLaunch(kServeLimitMs);

function LinkCode(deflated) {
  return Buffer.from(deflated).toString("base64url");
}

// A deflate of `bytes` blanks, made a megabyte at a time.
async function DeflateBomb(bytes) {
  const deflate = createDeflate({ level: 9 });
  const parts = [];
  deflate.on("data", (part) => parts.push(part));
  const ended = new Promise((resolve) => deflate.on("end", resolve));
  const chunk = Buffer.alloc(1 << 20, 32);
  for (let i = 0; i < bytes / chunk.length; i++) {
    if (!deflate.write(chunk)) await new Promise((resolve) => deflate.once("drain", resolve));
  }
  deflate.end();
  await ended;
  return Buffer.concat(parts);
}

// Counts, in window.inflated, the bytes the page's DecompressionStreams hand on.
function CountInflating() {
  const Real = window.DecompressionStream;
  window.inflated = 0;
  window.DecompressionStream = class extends Real {
    get readable() {
      this.counted ??= super.readable.pipeThrough(new TransformStream({
        transform(chunk, out) {
          window.inflated += chunk.length;
          out.enqueue(chunk);
        },
      }));
      return this.counted;
    }
  };
}

async function Runs(page) {
  return page.evaluate(() => window.tivora.shell.runs);
}

function Drop(page, file) {
  return page.evaluate(({ name, type, size, text }) => {
    const data = new DataTransfer();
    data.items.add(new File(text === null ? [new Uint8Array(size)] : [text], name, { type }));
    document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
  }, file);
}

describe("the page's script sources", { timeout: 4 * 60 * 1000 }, () => {
  test("a link's script beyond 1 MiB is refused as it inflates, on opening and in an open tab", async () => {
    const links = [
      ["22 MiB in 60 KB", LinkCode(deflateSync(Buffer.from("SAY Hello\r\n".repeat(2 << 20))))],
      ["a deflate bomb of 1 GiB", LinkCode(await DeflateBomb(1 << 30))],
    ];
    for (const [what, code] of links) {
      // On opening, the page's own script runs instead.
      const opened = await OpenShell(run.browser, run.server.url + "#script=" + code, {
        script: "SAY Hello", prepare: (page) => page.addInitScript(CountInflating),
      });
      await WaitForStatus(opened.page, "The link's script was not loaded: it is larger than 1 MiB. " +
        "This is the page's own. " + kRunning);
      await WaitForPixels(opened.page, kHelloTitleBar);
      assert.equal(await opened.page.inputValue("#script"), "SAY Hello");
      const inflated = await opened.page.evaluate(() => window.inflated);
      assert.ok(inflated <= 2 * kMostScript, `${what}: ${inflated} bytes inflated`);
      console.log(`${what}: ${inflated} bytes inflated`);
      await CloseShell(opened);

      // In an open tab, the running script goes on, and so does the tab.
      const shell = await OpenShell(run.browser, run.server.url, { script: "SAY Hello" });
      const { page } = shell;
      await WaitForPixels(page, kHelloTitleBar);
      const runs = await Runs(page);
      await page.evaluate((link) => { location.hash = link; }, "#script=" + code);
      await WaitForStatus(page, "The link's script was not loaded: it is larger than 1 MiB. The script running is as it was.");
      assert.deepEqual([await Runs(page), await page.inputValue("#script")], [runs, "SAY Hello"], what);
      const answer = await page.evaluate(() => window.tivora.shell.command("BEEP"));
      assert.equal(answer.queued, true);
      await CloseShell(shell);
    }
  });

  // 1 MiB of characters whose UTF-8 is twice as long: the link takes what the editor takes.
  test("a link's script is measured in characters, as the editor measures it", async () => {
    const script = "SAY Hello\n#" + "\u00e9".repeat(kMostScript - 11);
    assert.equal(script.length, kMostScript);
    const opened = await OpenShell(run.browser, run.server.url + "#script=" + LinkCode(deflateSync(Buffer.from(script))),
      { script: "BEEP" });
    await WaitForPixels(opened.page, kHelloTitleBar);
    assert.equal((await opened.page.inputValue("#script")).length, kMostScript);
    await CloseShell(opened);
  });

  test("a new #script= in an open tab starts, as on opening; one that is no script leaves the shell as it was", async () => {
    const shell = await OpenShell(run.browser, run.server.url);
    const { page } = shell;
    await page.click("#script");   // the user's own edit, which a link's script must not replace in storage
    await page.keyboard.type("CREATEWINDOW Mine");
    const runs = await Runs(page);
    await page.evaluate((link) => { location.hash = link; }, "#script=" + LinkCode(deflateSync("SAY Hello\r\n")));
    await WaitForStatus(page, "Started with the script from the link. " + kRunning);
    await WaitForPixels(page, kHelloTitleBar);
    assert.equal(await Runs(page), runs + 1);
    assert.equal(await page.inputValue("#script"), "SAY Hello\n");
    assert.equal(await page.evaluate(() => localStorage.getItem("tivora.script")), "CREATEWINDOW Mine");

    await page.evaluate(() => { location.hash = "#script=not-a-deflate"; });
    await WaitForStatus(page, "The link's script could not be read. The script running is as it was.");
    assert.equal(await Runs(page), runs + 1);
    await CloseShell(shell);
  });

  test("a dropped file is taken only when it is a .app file or plain text of at most 1 MiB", async () => {
    const shell = await OpenShell(run.browser, run.server.url, { script: "SAY Hello" });
    const { page } = shell;
    await RestartWith(page, "");
    await WaitForPixels(page, kNoHello);
    const refused = [
      [{ name: "holiday.png", type: "image/png", size: 4096, text: null }, "only .app files and plain text are taken"],
      [{ name: "notes", type: "", size: 0, text: "SAY Hello" }, "only .app files and plain text are taken"],
      [{ name: "big.app", type: "", size: 100 << 20, text: null }, "it is larger than 1 MiB"],
    ];
    const runs = await Runs(page);
    for (const [file, why] of refused) {
      await Drop(page, file);
      await WaitForStatus(page, `${file.name} was not loaded: ${why}. The script is as it was.`);
      assert.deepEqual([await Runs(page), await page.inputValue("#script")], [runs, ""], file.name);
    }
    for (const file of [{ name: "HELLO.APP", type: "", text: "SAY Hello\r\n" }, { name: "notes.txt", type: "text/plain", text: "SAY Hello" }]) {
      await RestartWith(page, "");
      await WaitForPixels(page, kNoHello);
      await Drop(page, file);
      await WaitForPixels(page, kHelloTitleBar);
      assert.equal(await page.inputValue("#script"), file.text.replace("\r\n", "\n"), file.name);
    }
    await CloseShell(shell);
  });

  test("a script beyond 1 MiB in the editor or in storage is refused; the shell goes on", async () => {
    const large = "SAY Hello\n" + "#".repeat(kMostScript);
    const stored = await OpenShell(run.browser, run.server.url, {
      script: "SAY Hello",
      prepare: (page) => page.addInitScript((text) => localStorage.setItem("tivora.script", text), large),
    });
    await WaitForStatus(stored.page, "The script kept in this browser was not loaded: it is larger than 1 MiB " +
      `(${large.length.toLocaleString("en")} characters). This is the page's own. ` + kRunning);
    assert.equal(await stored.page.inputValue("#script"), "SAY Hello");
    await CloseShell(stored);

    const shell = await OpenShell(run.browser, run.server.url);
    const { page } = shell;
    const runs = await Runs(page);
    await page.fill("#script", large);   // as a paste would: an input event
    await WaitForStatus(page, `This script cannot be kept or started: it is larger than 1 MiB (${large.length.toLocaleString("en")} characters).`);
    await page.click("#restart");
    await WaitForStatus(page, "The shell was not restarted with this script: it is larger than 1 MiB " +
      `(${large.length.toLocaleString("en")} characters).`);
    assert.equal(await Runs(page), runs);
    assert.equal(await page.evaluate(() => localStorage.getItem("tivora.script")), null);
    await WaitForPixels(page, kNoHello);
    await CloseShell(shell);
  });

  test("Copy link refuses a script whose link would not open everywhere, and says why", async () => {
    const shell = await OpenShell(run.browser, run.server.url);
    const { page } = shell;
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
    await page.evaluate(() => navigator.clipboard.writeText("before"));
    // Letters no deflate can shorten much: 200,000 of them make a link of about 170 KiB.
    let seed = 1;
    const noise = Array.from({ length: 200000 }, () => String.fromCharCode(97 + ((seed = (seed * 48271) % 2147483647) % 26)));
    const cases = [
      ["SAY " + noise.join(""), /^No link was made: its link would be 1\d\d KiB long, and links longer than 64 KiB do not open in every browser\. Share the script as a \.app file instead\.$/],
      ["#".repeat(kMostScript + 1), /^No link was made: it is larger than 1 MiB \(1,048,577 characters\)\. Share the script as a \.app file instead\.$/],
    ];
    for (const [script, said] of cases) {
      await page.fill("#script", script);
      await page.click("#share");
      await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("No link"));
      assert.match(await page.textContent("#status"), said);
      assert.equal(await page.evaluate(() => location.hash), "");
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "before");
    }
    await CloseShell(shell);
  });

  test("storage that is full or switched off: the status says once that the script could not be kept", async () => {
    const broken = {
      full: () => {
        Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); };
      },
      "switched off": () => {
        Object.defineProperty(window, "localStorage", { get() { throw new DOMException("off", "SecurityError"); } });
      },
    };
    for (const [how, prepare] of Object.entries(broken)) {
      const shell = await OpenShell(run.browser, run.server.url, { prepare: (page) => page.addInitScript(prepare) });
      const { page } = shell;
      await page.click("#script");
      await page.keyboard.type("SAY Hello");
      await WaitForStatus(page, "This browser would not keep the script (its storage is full or switched off): " +
        "copy it somewhere before you leave the page.");
      await page.fill("#command", "BEEP");
      await page.press("#command", "Enter");
      await WaitForStatus(page, "Command queued: BEEP");
      await page.click("#script");
      await page.keyboard.type("!");
      await page.waitForTimeout(300);
      assert.equal(await page.textContent("#status"), "Command queued: BEEP", how);
      await CloseShell(shell);
    }
  });
});
