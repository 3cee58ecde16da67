// The tivora page: one shell mounted as any page would, with the page's own toolbar, command line and start script.
// With ?embed=1 it is the screen alone, for a frame, driven by messages from the page around it.
import { IsTouchDevice, kFits, kShellEvents, mount, ParseClock } from "./tivora.mjs";
import { CreateCommandLine } from "./command.mjs";
import { CreateFindings } from "./findings.mjs";
import * as share from "./share.mjs";
import { BytesText } from "./bytes.mjs";

const kStatus = {
  waiting: "Starting the shell…",
  running: "Running. Right-click the desktop for its menu; keys reach the shell while the screen has focus.",
  ended: "The shell has shut down. Edit start.app if you like, and press Restart.",
};
const kTouchStatus = "Running. Long-press the desktop for its menu, tap with two fingers for the logo.";
const kTrackpadStatus = "Running. A finger moves the pointer and a tap clicks where it is; a long press opens the menu.";
const kDroppedStatus = "Input came faster than the shell could take it; some clicks or keys were dropped.";
const kFitNames = { pixel: "Pixel-exact", sharp: "Sharp", stretch: "Stretch to fill" };
const kFullScreenBarMs = 3000;   // how long the full-screen bar stays after the pointer moved
const kFirstFrameLatestMs = 500;   // the controls' set-up waits no longer for the first frame
// Holding Rewind steps back this much machine time each kRewindEveryMs; a click, once.
const kRewindStepMs = 1000;
const kRewindEveryMs = 100;
// The run kept in this browser when the tab closes: its content, unpacked (a closing tab
// waits for no promise, and the browser's packing is one), as one byte a character, and
// what the offer says of it; a content larger than this is not kept.
const kKeptStateKey = "tivora.state";
const kKeptStateAboutKey = "tivora.state-about";
const kMostKeptStateBytes = 2 << 20;
const kUnkeptState = "This browser would not keep the run for your next visit (its storage is full or switched off).";

const params = new URLSearchParams(location.search);
const embed = params.get("embed") === "1";
const $ = (id) => document.getElementById(id);
const page = {
  shell: null, ready: false, notice: "", failed: false, touch: false, builtIn: "",
  unkept: "",         // why the edited script is not kept, as the status said it once
  unkeptRun: "",      // why the run is not kept for the next visit, as the status said it once
  linkNumber: 0,      // the address's latest #script=, so that only the latest one starts
  findings: null,     // the checker under the editor, once the page runs
  // When the screen first showed the shell's first picture: drawn by the page itself as it
  // was read (first_picture.mjs), when the shell took that screen over; else the shell's own.
  firstPictureMs: -1,
};
window.tivora = page;   // for whoever looks from the console, and the page's tests

// What the status says of a script the page would not take, by where it came from.
const kRefused = {
  editor: (why) => `The shell was not restarted with this script: ${why}.`,
  example: (why) => `The example script was not loaded: ${why}.`,
  drop: (why) => `The dropped script was not loaded: ${why}.`,
  link: (why) => `The link's script was not loaded: ${why}.`,
  stored: (why) => `The script kept in this browser was not loaded: ${why}.`,
};
const kLargeLink = `The link's script was not loaded: it is larger than ${share.kMostScriptWords}.`;
const kBadLink = "The link's script could not be read.";
const kUnkept = "This browser would not keep the script (its storage is full or switched off): " +
  "copy it somewhere before you leave the page.";

// Every start script the page takes, whatever it came from (from: "editor", "example",
// "link", "stored", "drop", or "message" from the page around a frame): the one place that
// decides what of it reaches the shell. Returns the script's text, or null when it is
// refused; then refused(why) is told why, and nothing changes.
function TakeScript(text, from, refused) {
  const script = String(text);
  const why = share.ScriptTooLarge(script);
  if (!why) return script;
  refused(why);
  return null;
}

const kLinkStarted = "Started with the script from the link.";

// A #script= put into the address of the open page starts, as one does on opening; one
// that cannot be taken leaves the running shell as it was, and says why.
async function StartLinkScript() {
  if (!share.LinkCode()) return;
  const number = ++page.linkNumber;
  const link = await share.LinkScript();
  if (number !== page.linkNumber) return;   // a later one came meanwhile
  if (link.text !== null) await RestartWith(link.text, "link", kLinkStarted);
  else ShowStatus((link.from === "large link" ? kLargeLink : kBadLink) + " The script running is as it was.");
}

function ShowStatus(text) {
  const status = $("status");
  if (status) status.textContent = text;
}

// A message about the script (from a link, a dropped file) stands before the run's state.
function ShowRunState() {
  if (page.failed) return;
  const state = page.shell.runState;
  const touch = page.shell.trackpad ? kTrackpadStatus : kTouchStatus;
  const text = state === "running" && page.touch ? touch : kStatus[state];
  ShowStatus(page.notice ? page.notice + " " + text : text);
}

function Download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function Toggle(id, on) {
  $(id).setAttribute("aria-pressed", on ? "true" : "false");
}

function FillFits(select, fit) {
  for (const name of kFits) select.add(new Option(kFitNames[name], name, false, name === fit));
}

// Keeps the edited script for the next visit. Returns what the status should say: once,
// why it cannot be kept, until it can again; otherwise "".
function Keep(text) {
  const large = share.ScriptTooLarge(text);
  const why = large ? `This script cannot be kept or started: ${large}.` :
    share.Remember(text, page.builtIn) ? "" : kUnkept;
  if (why === page.unkept) return "";
  page.unkept = why;
  return why;
}

// Restarts the shell with a script the page takes; a refused one leaves the editor, the
// running shell and the status's run state as they were, and says why.
async function RestartWith(text, from, notice) {
  const script = TakeScript(text, from, (why) => ShowStatus(kRefused[from](why)));
  if (script === null) return;
  const editor = $("script");
  if (editor.value !== script) {
    editor.value = script;
    page.findings.Check(script);
  }
  // A link's script is the address's, not the user's own: it is not kept over theirs.
  const unkept = from === "link" ? "" : Keep(script);
  page.notice = unkept ? notice + " " + unkept : notice;
  ShowStatus(kStatus.waiting);
  await page.shell.restart(script);
  ShowRunState();
  page.shell.focus();
}

// Full screen shows the screen alone, with a small bar (fit, leave) for a few seconds after
// it begins and whenever the pointer moves over the bars around the picture or near the top.
function WatchFullScreen() {
  const bar = $("fsbar");
  const stage = $("stage");
  let timer = 0;
  const Show = () => {
    if (!document.fullscreenElement) return;
    bar.hidden = false;
    clearTimeout(timer);
    timer = setTimeout(() => { bar.hidden = true; }, kFullScreenBarMs);
  };
  document.addEventListener("fullscreenchange", () => {
    if (document.fullscreenElement) Show();
    else bar.hidden = true;
  });
  stage.addEventListener("pointermove", (event) => {
    if (event.target !== page.shell.canvas || event.clientY < 48) Show();
  });
  stage.addEventListener("pointerdown", (event) => {
    if (event.target !== page.shell.canvas) Show();
  });
  bar.addEventListener("pointermove", Show);
  $("fs-leave").addEventListener("click", () => document.exitFullscreen().catch(() => {}));
}

function Seconds(ms) {
  return `${(ms / 1000).toFixed(1)} s`;
}

// Goes on from a saved state's file (chosen, dropped); a state refused leaves the shell as it was, and says why.
async function LoadState(file) {
  const name = file.name || "the state";
  try {
    await page.shell.load(file);
  } catch (error) {
    ShowStatus(`${name} was not resumed: ${error.message.replace(/^the state was not resumed: /, "")}. The shell is as it was.`);
    return;
  }
  page.notice = `Resumed ${name} at ${Seconds(page.shell.time)} of machine time.`;
  ShowRunState();
  page.shell.focus();
}

// Pause, speed and rewind: the buttons follow the shell, whoever paused it.
function StartMachineControls(shell) {
  const pause = $("pause");
  const ShowPaused = () => Toggle("pause", shell.paused);
  pause.addEventListener("click", () => {
    try {
      if (shell.paused) shell.resume();
      else shell.pause();
      page.notice = shell.paused ? "Paused: the machine and its clock stand still." : "";
      ShowRunState();
    } catch (error) {
      ShowStatus(error.message);
    }
    ShowPaused();
  });
  shell.history().onChange(ShowPaused);
  $("speed").addEventListener("change", () => {
    shell.speed(Number($("speed").value));
    page.notice = shell.speed() === 1 ? "" : `The machine runs at ${$("speed").selectedOptions[0].text}.`;
    ShowRunState();
  });
  // Held: the run is taken back a step at a time, each moment shown; let go, it goes on from there.
  const rewind = $("rewind");
  const history = shell.history();
  let scrub = null;
  const StepBack = () => {
    if (!scrub || !history.settled) return;
    if (scrub.target <= history.oldestMs) return;
    scrub.target = Math.max(history.oldestMs, scrub.target - kRewindStepMs);
    try {
      history.goToTime(scrub.target);
      ShowStatus(`Rewinding: ${Seconds(scrub.target)} (let go to go on from there).`);
    } catch (error) {
      ShowStatus(error.message);
    }
  };
  rewind.addEventListener("pointerdown", (event) => {
    if (event.button !== 0 || scrub) return;
    rewind.setPointerCapture(event.pointerId);
    scrub = { held: shell.paused, target: shell.time - kRewindStepMs, timer: 0 };
    try {
      history.goToTime(Math.max(0, scrub.target));
    } catch (error) {
      ShowStatus(error.message);
      scrub = null;
      return;
    }
    ShowStatus(`Rewinding: ${Seconds(Math.max(0, scrub.target))} (let go to go on from there).`);
    scrub.timer = setInterval(StepBack, kRewindEveryMs);
  });
  const LetGo = () => {
    if (!scrub) return;
    const was = scrub;
    scrub = null;
    clearInterval(was.timer);
    const goOn = () => {
      if (!history.settled) return setTimeout(goOn, 10);
      history.resumeHere();
      if (was.held) history.hold();
      page.notice = `Rewound to ${Seconds(shell.time)} of machine time.`;
      ShowRunState();
      ShowPaused();
    };
    setTimeout(goOn, 0);
  };
  for (const name of ["pointerup", "pointercancel", "lostpointercapture"]) rewind.addEventListener(name, LetGo);
  // A click from the keyboard steps back once.
  rewind.addEventListener("click", async (event) => {
    if (event.detail !== 0) return;
    try {
      await shell.rewind(kRewindStepMs);
      page.notice = `Rewound to ${Seconds(shell.time)} of machine time.`;
      ShowRunState();
    } catch (error) {
      ShowStatus(error.message);
    }
  });
}

// The run kept for the next visit when the tab closes or goes to the background; said once
// when the browser will not keep it, until it does again.
function KeepRun(shell) {
  const kept = shell._stateNow();
  let why = "";
  try {
    if (!kept) {
      localStorage.removeItem(kKeptStateKey);
      localStorage.removeItem(kKeptStateAboutKey);
    } else if (kept.content.length > kMostKeptStateBytes) {
      why = "This run is too large to keep for your next visit.";
    } else {
      const about = JSON.stringify({ version: kept.version, ms: kept.ms, at: Date.now() });
      localStorage.setItem(kKeptStateKey, BytesText(kept.content));
      localStorage.setItem(kKeptStateAboutKey, about);
    }
  } catch {
    why = kUnkeptState;
    try {
      localStorage.removeItem(kKeptStateKey);
    } catch {
      // storage is off altogether
    }
  }
  if (why && why !== page.unkeptRun) ShowStatus(why);
  page.unkeptRun = why;
}

// The run kept by the last visit, if any: offered once, beside the status.
function OfferKeptRun(shell) {
  let kept = null;
  try {
    const about = JSON.parse(localStorage.getItem(kKeptStateAboutKey) || "null");
    const text = localStorage.getItem(kKeptStateKey);
    if (about && text) kept = { ...about, content: Uint8Array.from(text, (c) => c.charCodeAt(0)) };
  } catch {
    kept = null;
  }
  if (!kept) return;
  const minutes = Math.max(0, Math.round((Date.now() - kept.at) / 60000));
  $("pick-up-text").textContent = `Your last visit's run was kept at ${Seconds(kept.ms)} of machine time` +
    (minutes ? `, ${minutes} minute${minutes === 1 ? "" : "s"} ago.` : ", moments ago.");
  $("pick-up").hidden = false;
  const Done = () => { $("pick-up").hidden = true; };
  $("pick-up-yes").addEventListener("click", async () => {
    Done();
    try {
      await shell._resumeState(kept);
      page.notice = `Picked up where you left off, at ${Seconds(shell.time)} of machine time.`;
      ShowRunState();
      shell.focus();
    } catch (error) {
      ShowStatus(`The kept run was not resumed: ${error.message.replace(/^the state was not resumed: /, "")}.`);
    }
  }, { once: true });
  $("pick-up-no").addEventListener("click", Done, { once: true });
}

// The inspector is loaded once the first picture is drawn: that picture never waits for
// it. Resolves to its CreateInspector, or null when it could not be loaded: the page goes
// on without it.
function LoadInspector() {
  return import("./inspector.mjs").then((module) => module.CreateInspector, () => null);
}

function StartControls(shell, CreateInspector) {
  const Listen = (id, handler) => $(id).addEventListener("click", handler);
  const fits = [$("fit"), $("fs-fit")];
  for (const select of fits) {
    FillFits(select, shell.fit);
    select.addEventListener("change", () => {
      shell.fit = select.value;
      share.KeepSetting("fit", shell.fit);
      for (const other of fits) other.value = shell.fit;
    });
  }
  Toggle("mute", shell.muted);
  Listen("mute", () => {
    shell.muted = !shell.muted;
    Toggle("mute", shell.muted);
    share.KeepSetting("muted", shell.muted ? "1" : "0");
  });
  if (page.touch) {
    $("trackpad").hidden = false;
    $("keyboard").hidden = false;
  }
  Toggle("trackpad", shell.trackpad);
  Listen("trackpad", () => {
    shell.trackpad = !shell.trackpad;
    Toggle("trackpad", shell.trackpad);
    share.KeepSetting("trackpad", shell.trackpad ? "1" : "0");
    page.notice = "";
    ShowRunState();
  });
  Listen("keyboard", () => shell.keyboard());
  if (!$("stage").requestFullscreen) $("fullscreen").hidden = true;
  Listen("fullscreen", () => shell.fullscreen());
  Listen("screenshot", async () => Download(await shell.screenshot(), "tivora.png"));
  Listen("record", () => {
    if (shell.recording) {
      shell.stopRecording();
    } else if (shell.startRecording()) {
      Toggle("record", true);
      ShowStatus("Recording the screen as tivora.gif: press Record GIF again to save it.");
    }
  });
  shell.on("recorded", (blob) => {
    Toggle("record", false);
    Download(blob, "tivora.gif");
    ShowStatus(`Saved the recording as tivora.gif (${Math.ceil(blob.size / 1024)} KB).`);
  });
  Listen("share", async () => {
    const link = await share.CopyLink($("script").value);
    if (link.refused) {
      ShowStatus("No link was made: " + link.refused + ". Share the script as a .app file instead.");
      return;
    }
    page.notice = link.copied ? "Link copied: it opens the shell with this script." :
      "The link to this script is in the address bar: copy it from there.";
    ShowRunState();
  });
  CreateInspector?.((panel) => $("pick-up").after(panel), $("toolbar"), shell);
  StartMachineControls(shell);
  Listen("save-state", async () => {
    try {
      const blob = await shell.save();
      Download(blob, "tivora.tivstate");
      ShowStatus(`Saved this moment (${Seconds(shell.time)} of machine time) as tivora.tivstate (${Math.ceil(blob.size / 1024)} KB).`);
    } catch (error) {
      ShowStatus(`No state was saved: ${error.message.replace(/^save: /, "")}.`);
    }
  });
  Listen("load-state", () => $("state-file").click());
  $("state-file").addEventListener("change", () => {
    const file = $("state-file").files[0];
    $("state-file").value = "";
    if (file) LoadState(file);
  });
  OfferKeptRun(shell);
  window.addEventListener("pagehide", () => KeepRun(shell));
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") KeepRun(shell);
  });
  Listen("help-open", () => $("help").showModal());
  Listen("restart", () => RestartWith($("script").value, "editor", ""));
  Listen("reset", () => RestartWith(page.builtIn, "example", "Back to the example script."));
  const editor = $("script");
  page.findings = CreateFindings(editor, $("findings"), $("check-summary"), $("finding-list"));
  editor.addEventListener("input", () => {
    share.ForgetLink();
    const unkept = Keep(editor.value);
    if (unkept) ShowStatus(unkept);
    page.findings.Check(editor.value);
  });
  // The checker starts only once the script is looked at, so that the first picture never
  // waits for it and a visitor who only watches never loads it.
  editor.addEventListener("focus", () => page.findings.Check(editor.value), { once: true });
  share.WatchDrops((name, text) => RestartWith(text, "drop", "Started with " + name + "."),
    (name, why) => ShowStatus(`${name} was not loaded: ${why}. The script is as it was.`), LoadState);
  window.addEventListener("hashchange", () => StartLinkScript());
  CreateCommandLine($("commandbar"), $("command"), $("run"), shell, (line, answer) => {
    ShowStatus(answer.queued ? "Command queued: " + answer.command : "Command not run: " + answer.reason + ".");
  });
  shell.on("run", ShowRunState);
  shell.on("ended", ShowRunState);
  shell.on("dropped", () => ShowStatus(kDroppedStatus));
  WatchFullScreen();
}

// In a frame, the page around it may send { tivora: "command", text }, { tivora:
// "restart", script }, { tivora: "state" }, { tivora: "tree" }, { tivora: "pause" },
// { tivora: "resume" }, { tivora: "speed", factor }, { tivora: "save" } (answered with the
// .tivstate Blob as saved), { tivora: "load", state } (a Blob), { tivora: "rewind", ms },
// or { tivora: "subscribe", events } and { tivora: "unsubscribe", events } with a list of the shell's event names;
// a call the shell refuses is answered with its reason;
// each is answered to the sender with { tivora: "answer", to, ...result }, where to is the
// message's own id (any value), and each subscribed event comes as { tivora: "event",
// event }. Only the frame's parent is heard, and only from the origin ?origin= names, when
// it names one.
function ListenToParent(shell) {
  // A call that throws is answered with its reason.
  const Try = (call, failed = {}) => {
    try {
      return call();
    } catch (error) {
      return { ...failed, reason: error.message };
    }
  };
  const TryAsync = async (call, failed = {}) => {
    try {
      return await call();
    } catch (error) {
      return { ...failed, reason: error.message };
    }
  };
  const allowed = params.get("origin");
  const target = allowed || "*";
  const Tell = (message) => { if (window.parent !== window) window.parent.postMessage(message, target); };
  const subscribed = new Map();   // event name: the function that ends its calls
  const Names = (list) => (Array.isArray(list) ? list.filter((name) => kShellEvents.includes(name)) : []);
  window.addEventListener("message", async (event) => {
    const data = event.data;
    if (event.source !== window.parent || window.parent === window) return;
    if (allowed && event.origin !== allowed) return;
    if (!data || typeof data !== "object" || typeof data.tivora !== "string") return;
    const Answer = (result) => event.source.postMessage({ tivora: "answer", to: data.id, ...result },
      event.origin === "null" ? "*" : event.origin);
    if (data.tivora === "command" && typeof data.text === "string") {
      Answer(await shell.command(data.text));
    } else if (data.tivora === "restart" && typeof data.script === "string") {
      let reason = "";
      const script = TakeScript(data.script, "message", (why) => { reason = "the script was not taken: " + why; });
      if (script === null) {
        Answer({ restarted: false, reason });
        return;
      }
      await shell.restart(script);
      Answer({ restarted: true });
    } else if (data.tivora === "state") {
      Answer({ state: shell.state() });
    } else if (data.tivora === "tree") {
      Answer({ tree: shell.tree() });
    } else if (data.tivora === "pause" || data.tivora === "resume") {
      Answer(Try(() => {
        if (data.tivora === "pause") shell.pause();
        else shell.resume();
        return { paused: shell.paused };
      }));
    } else if (data.tivora === "speed") {
      Answer(Try(() => ({ speed: shell.speed(data.factor) })));
    } else if (data.tivora === "save") {
      Answer(await TryAsync(async () => ({ saved: await shell.save() })));
    } else if (data.tivora === "load") {
      Answer(await TryAsync(async () => {
        await shell.load(data.state);
        return { loaded: true };
      }, { loaded: false }));
    } else if (data.tivora === "rewind") {
      Answer(await TryAsync(async () => {
        await shell.rewind(data.ms);
        return { rewound: true, time: shell.time };
      }, { rewound: false }));
    } else if (data.tivora === "subscribe") {
      for (const name of Names(data.events)) {
        if (!subscribed.has(name)) subscribed.set(name, shell.on(name, (shellEvent) => Tell({ tivora: "event", event: shellEvent })));
      }
      Answer({ subscribed: [...subscribed.keys()] });
    } else if (data.tivora === "unsubscribe") {
      for (const name of Names(data.events)) {
        subscribed.get(name)?.();
        subscribed.delete(name);
      }
      Answer({ subscribed: [...subscribed.keys()] });
    }
  });
  shell.on("ended", () => Tell({ tivora: "shutdown" }));
  shell.on("beep", () => Tell({ tivora: "beep" }));
  Tell({ tivora: "ready" });
}

function Options() {
  const stored = (name) => (embed ? null : share.ReadSetting(name));
  const muted = params.get("muted") ?? stored("muted");
  const trackpad = params.get("trackpad") ?? stored("trackpad");
  // A clock that is no time of day leaves the user's own.
  let clock = params.get("clock");
  try {
    if (clock !== null) ParseClock(clock);
  } catch {
    clock = null;
  }
  return {
    accessible: params.get("accessible") !== "0",
    fit: share.StartFit(params),
    muted: muted === "1",
    trackpad: trackpad === null ? "auto" : trackpad === "1",
    clock,
  };
}

async function Start() {
  const editor = HeldControl("script");
  page.builtIn = editor.defaultValue;
  page.touch = IsTouchDevice();
  if (embed) {
    document.body.classList.add("embed");
    for (const held of document.querySelectorAll("template.held")) held.remove();
    for (const id of ["side", "fsbar", "help"]) $(id)?.remove();   // placed already on a start slower than a second
  }
  const first = await share.InitialScript(!embed);
  if (first.from === "link") page.notice = kLinkStarted;
  if (first.from === "bad link") page.notice = kBadLink + " This is the page's own.";
  if (first.from === "large link") page.notice = kLargeLink + " This is the page's own.";
  let script = first.text === null ? null :
    TakeScript(first.text, first.from, (why) => { page.notice = kRefused[first.from](why) + " This is the page's own."; });
  if (script === null) script = TakeScript(page.builtIn, "example", (why) => { page.notice = kRefused.example(why); }) ?? "";
  if (!embed) editor.value = script;
  const early = self.tivoraFirstPicture;
  let shell;
  try {
    shell = await mount($("stage"), { ...Options(), script });
  } catch (error) {
    page.failed = true;
    PlaceControls();
    ShowStatus("The shell could not start (" + error.message + "). Reload the page to try again.");
    return;
  }
  page.shell = shell;
  page.firstPictureMs = early && early.canvas === shell.canvas ? early.ms : shell.firstFrameMs;
  shell.canvas.id = "screen";
  shell.on("abort", (what) => {
    page.failed = true;
    ShowStatus("The shell stopped unexpectedly (" + what + "). Reload the page to start again.");
  });
  if (embed) {
    ListenToParent(shell);
    // A frame's page shows the inspector only when asked for, beside the screen.
    if (params.get("inspect") === "1") {
      document.body.classList.add("inspecting");
      const CreateInspector = await LoadInspector();
      CreateInspector?.((panel) => $("page").append(panel), null, shell).Toggle();
    }
  } else {
    const inspector = LoadInspector();
    await AfterFirstFrame();
    const CreateInspector = await inspector;
    PlaceControls();
    StartControls(shell, CreateInspector);
  }
  ShowRunState();
  page.ready = true;
}

// The screen's first picture is drawn in the first animation frame of the run; what runs
// after it (the controls' set-up and their first layout) waits until that frame is done.
function AfterFirstFrame() {
  return new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
    setTimeout(resolve, kFirstFrameLatestMs);   // a tab in the background draws no frames
  });
}

// The controls wait in the page's templates until the screen's first picture: a document
// that holds form fields when it is parsed costs Chromium a pass over them (2 ms here) in
// that picture's way, and the first text laid out costs its fonts. Each template gives way
// to what it holds (index.html does it too, after a second).
function PlaceControls() {
  for (const held of document.querySelectorAll("template.held")) held.replaceWith(held.content);
}

// A control by its id, placed or still held.
function HeldControl(id) {
  for (const held of document.querySelectorAll("template.held")) {
    const control = held.content.getElementById(id);
    if (control) return control;
  }
  return $(id);
}

// Installed or not, the page keeps its files for the next visit without a network; the
// worker's own downloads wait until the page has loaded, so as not to slow the start.
if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
  window.addEventListener("load", () => navigator.serviceWorker.register("sw.js").catch(() => {}));
}

Start();
