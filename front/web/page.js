// Starts the shell's module, runs the page's frame loop, and restarts the shell with the edited start script.
"use strict";

window.tivora = window.tivora || {};

(function () {
  // The front end's run states: waiting for the first run, running, ended by SHUTDOWN.
  const kStatus = {
    0: "Starting the shell…",
    1: "Running. Right-click the desktop for its menu; keys reach the shell while the screen has focus.",
    2: "The shell has shut down. Edit start.app if you like, and press Restart.",
  };
  const kTouchStatus = "Running. Long-press the desktop for its menu, tap with two fingers for the logo.";

  const page = {
    module: null, status: null, script: null, builtIn: "", notice: "", shownState: -1,
    failed: false, ready: false, frameQueued: false, firstFrameMs: -1,
  };

  // Text as the shell reads it: one byte per character.
  function TextBytes(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) {
      const code = text.charCodeAt(i);
      bytes[i] = code <= 255 ? code : 63;   // "?" for what one byte cannot hold
    }
    return bytes;
  }

  // The script as the shell reads it, with CR LF line ends, since the script reader does
  // not end a line at a lone line feed.
  function ScriptBytes(text) {
    return TextBytes(text.replace(/\r\n?/g, "\n").replace(/\n/g, "\r\n"));
  }

  // Calls one of the module's functions with text copied into its memory for the call.
  function CallWithText(call, bytes) {
    const module = page.module;
    const address = module._malloc(Math.max(bytes.length, 1));
    module.HEAPU8.set(bytes, address);
    const result = call(address, bytes.length);
    module._free(address);
    return result;
  }

  function Restart() {
    const module = page.module;
    if (!module || page.failed) return;
    CallWithText(module._WebRestart, ScriptBytes(page.script.value));
  }

  function ShowStatus(text) {
    page.status.textContent = text;
  }

  // A message about the script (from a link, a dropped file) stands before the run's state.
  function ShowRunState(state) {
    let text = kStatus[state] || "";
    if (state === 1 && !document.getElementById("touchbar").hidden) text = kTouchStatus;
    ShowStatus(page.notice ? page.notice + " " + text : text);
  }

  function RestartWithNotice(notice) {
    page.notice = notice;
    page.shownState = -1;
    tivora.share.Remember(page.script.value, page.builtIn);
    Restart();
    ShowRunState(page.module._WebRunState());
    document.getElementById("screen").focus({ preventScroll: true });
  }

  async function CopyLink() {
    const copied = await tivora.share.CopyLink(page.script.value);
    page.notice = copied ? "Link copied: it opens the shell with this script." :
      "The link to this script is in the address bar: copy it from there.";
    ShowRunState(page.module._WebRunState());
  }

  // Frames run while the machine does; while it sleeps idle and nothing new was drawn they
  // stop, and the machine starts them again when it wakes.
  function Frame() {
    page.frameQueued = false;
    if (page.failed) return;
    const module = page.module;
    const mouse = tivora.input.mouse;
    const drawn = tivora.screen.Present(module, mouse.x, mouse.y);
    if (drawn && page.firstFrameMs < 0 && module._WebRunState() === 1) page.firstFrameMs = performance.now();
    tivora.sound.Update(module);
    const state = module._WebRunState();
    if (state !== page.shownState) {
      page.shownState = state;
      ShowRunState(state);
    }
    if (!drawn && module._WebIdle() === 1) return;
    ResumeFrames();
  }

  function ResumeFrames() {
    if (page.frameQueued || !page.ready) return;
    page.frameQueued = true;
    requestAnimationFrame(Frame);
  }

  function Listen(id, handler) {
    document.getElementById(id).addEventListener("click", handler);
  }

  async function OnReady() {
    const module = page.module;
    const canvas = document.getElementById("screen");
    tivora.screen.Start(canvas, module);
    tivora.input.Start(canvas, module);
    tivora.sound.Start();
    tivora.command.Start(module);
    page.builtIn = page.script.defaultValue;
    Listen("restart", () => RestartWithNotice(""));
    Listen("reset", () => {
      page.script.value = page.builtIn;
      RestartWithNotice("Back to the example script.");
    });
    Listen("screenshot", tivora.screen.SaveScreenshot);
    Listen("share", CopyLink);
    const fullScreen = document.getElementById("fullscreen");
    if (!canvas.parentElement.requestFullscreen) fullScreen.hidden = true;
    fullScreen.addEventListener("click", tivora.screen.ToggleFullScreen);
    page.script.addEventListener("input", () => {
      tivora.share.ForgetLink();
      tivora.share.Remember(page.script.value, page.builtIn);
    });
    tivora.share.WatchDrops((name, text) => {
      page.script.value = text;
      RestartWithNotice("Started with " + name + ".");
    });
    const first = await tivora.share.InitialScript();
    if (first.text !== null) page.script.value = first.text;
    if (first.from === "link") page.notice = "Started with the script from the link.";
    if (first.from === "bad link") page.notice = "The link's script could not be read; this is the page's own.";
    // The first run is asked for before main starts, which then finds it waiting.
    Restart();
    page.ready = true;
    ResumeFrames();
  }

  function OnAbort(what) {
    page.failed = true;
    ShowStatus("The shell stopped unexpectedly (" + what + "). Reload the page to start again.");
  }

  page.status = document.getElementById("status");
  page.script = document.getElementById("script");
  page.module = window.Module = {
    onRuntimeInitialized: OnReady,
    onAbort: OnAbort,
    tivoraResumeFrames: ResumeFrames,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  // Installed or not, the page keeps its files for the next visit without a network; the
  // worker's own downloads wait until the page has loaded, so as not to slow the start.
  if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
    window.addEventListener("load", () => navigator.serviceWorker.register("sw.js").catch(() => {}));
  }

  tivora.page = { Restart, ShowStatus, TextBytes, CallWithText, state: page };
})();
