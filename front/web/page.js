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

  const page = { module: null, status: null, shownState: -1, failed: false, ready: false, frameQueued: false };

  // The script as the shell reads it: one byte per character and CR LF line ends, since
  // the script reader does not end a line at a lone line feed.
  function ScriptBytes(text) {
    const lines = text.replace(/\r\n?/g, "\n").replace(/\n/g, "\r\n");
    const bytes = new Uint8Array(lines.length);
    for (let i = 0; i < lines.length; i++) {
      const code = lines.charCodeAt(i);
      bytes[i] = code <= 255 ? code : 63;   // "?" for what one byte cannot hold
    }
    return bytes;
  }

  function Restart() {
    const module = page.module;
    if (!module || page.failed) return;
    const bytes = ScriptBytes(document.getElementById("script").value);
    const address = module._malloc(Math.max(bytes.length, 1));
    module.HEAPU8.set(bytes, address);
    module._WebRestart(address, bytes.length);
    module._free(address);
  }

  function RestartFromButton() {
    Restart();
    document.getElementById("screen").focus({ preventScroll: true });
  }

  function ShowStatus(text) {
    page.status.textContent = text;
  }

  // Frames run while the machine does; while it sleeps idle and nothing new was drawn they
  // stop, and the machine starts them again when it wakes.
  function Frame() {
    page.frameQueued = false;
    if (page.failed) return;
    const module = page.module;
    const mouse = tivora.input.mouse;
    const drawn = tivora.screen.Present(module, mouse.x, mouse.y);
    tivora.sound.Update(module);
    const state = module._WebRunState();
    if (state !== page.shownState) {
      page.shownState = state;
      ShowStatus(kStatus[state] || "");
    }
    if (!drawn && module._WebIdle() === 1) return;
    ResumeFrames();
  }

  function ResumeFrames() {
    if (page.frameQueued || !page.ready) return;
    page.frameQueued = true;
    requestAnimationFrame(Frame);
  }

  function OnReady() {
    const module = page.module;
    const canvas = document.getElementById("screen");
    tivora.screen.Start(canvas, module);
    tivora.input.Start(canvas, module);
    tivora.sound.Start();
    document.getElementById("restart").addEventListener("click", RestartFromButton);
    document.getElementById("screenshot").addEventListener("click", tivora.screen.SaveScreenshot);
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
  page.module = window.Module = {
    onRuntimeInitialized: OnReady,
    onAbort: OnAbort,
    tivoraResumeFrames: ResumeFrames,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  tivora.page = { Restart, state: page };
})();
