// Puts tivora shells into any element of any page: mount(element, options) resolves to the shell's controls.
import CreateTivoraShell from "./tivora-shell.mjs";
import { FitOrDefault, kFits } from "./fit.mjs";
import { ScriptBytes, TextBytes } from "./bytes.mjs";
import { ShellBridge, ShellEvents } from "./bridge.mjs";
import { CreateInput } from "./input.mjs";
import { CreateScreen } from "./screen.mjs";
import { MakeScreenBox } from "./screen_box.mjs";
import { CreateHistory } from "./history.mjs";
import { ResumeContent, StateContent } from "./saved_state.mjs";
import { CreateShellData, kShellEvents } from "./shell_data.mjs";
import { CreateSound } from "./sound.mjs";
import { CreateAccessibleDesktop } from "./accessible.mjs";

export { kFits, kShellEvents };

const kWasm = new URL("tivora-shell.wasm", import.meta.url).href;
const kRunStates = ["waiting", "running", "ended"];
// The largest start script or command text any source may hand over, in characters, as the
// page counts them everywhere (the shell reads one byte for each).
const kMostScriptChars = 1 << 20;
const kDestroyed = "the shell was destroyed";
const kQueued = 0;   // the shell's command queue took the line
// What a destroyed shell answers, as the running one does when no shell runs.
const kNotRunning = { queued: false, result: 4, reason: "the shell is not running" };
const kPlaceDesktopLatestMs = 1000;
// How often a rewind looks whether the shell stands at the moment it went back to.
const kSettlePollMs = 5;

// The shell compiled once for every shell on the page; each mount instantiates its own.
let compiled = null;

// The bytes compiled whole rather than as they stream in: Chromium decodes a stream on the
// page's own thread, where it waits in the first picture's way (3 ms of this module), while
// a whole module is decoded beside it; and any server's type for the file will do.
function Compile() {
  return fetch(kWasm, { credentials: "same-origin" }).then((response) => {
    if (!response.ok) throw new Error(`${kWasm}: ${response.status}`);
    return response.arrayBuffer();
  }).then((bytes) => WebAssembly.compile(bytes));
}

// A page may start compiling tivora-shell.wasm (beside this module) before the module has
// even loaded, as the tivora page does, and leave the promise in self.tivoraShellWasm.
function CompileShell() {
  if (!compiled) {
    const early = self.tivoraShellWasm;
    self.tivoraShellWasm = null;
    compiled = early ? early.then((module) => module || Compile()) : Compile();
    compiled.catch(() => { compiled = null; });   // a later mount tries again
  }
  return compiled;
}

// Pages that import the module mean to mount a shell: the compiling starts at once.
CompileShell();

// A page may draw the shell's first picture before this module has even loaded, as the
// tivora page does (first_picture.mjs), and leave its box and canvas in
// self.tivoraFirstPicture: the first shell mounted in that element takes them, picture and all.
function TakeFirstPicture(element) {
  const first = self.tivoraFirstPicture;
  if (!first || first.box.parentElement !== element) return null;
  self.tivoraFirstPicture = null;
  return first;
}

// "HH:MM:SS" or "HH:MM:SS.hh" (as the headless runner's --clock takes it) to seconds past midnight.
export function ParseClock(text) {
  const match = /^(\d{1,2}):(\d{2}):(\d{2})(?:\.(\d{1,2}))?$/.exec(String(text));
  if (!match || +match[1] > 23 || +match[2] > 59 || +match[3] > 59) {
    throw new RangeError(`clock: "${text}" is not a time of day as HH:MM:SS`);
  }
  return 3600 * +match[1] + 60 * +match[2] + +match[3] + (match[4] ? +match[4].padEnd(2, "0") / 100 : 0);
}

// A touch screen (a phone, a tablet): the page's layout and the trackpad's "auto" both ask.
export function IsTouchDevice() {
  return navigator.maxTouchPoints > 0 || window.matchMedia("(pointer: coarse)").matches;
}

// Starts a shell in element, which it fills (an element without a height of its own gets
// the screen's 4:3 height for its width). Options:
//   script    the start script's text (default: none, the desktop alone)
//   fit       "pixel", "sharp" (default) or "stretch" (see fit.mjs)
//   muted     no sound when true
//   clock     the time of day each run starts at, "HH:MM:SS[.hh]" (default: the user's clock)
//   trackpad  touch moves the pointer as a trackpad does: true, false, or "auto" (default:
//             on for touch screens where the screen shows narrower than its 640 pixels)
//   accessible  the desktop also as a document beside the canvas, for screen readers and
//             the keyboard (default true; false leaves the canvas alone)
// Resolves once the first run has begun and queued the script, so that a command sent
// then runs after the script's own. A script over 1 MiB is refused, as from any source.
export async function mount(element, options = {}) {
  if (!(element instanceof Element)) throw new TypeError("mount: the first argument must be an element");
  const o = { script: "", fit: "sharp", muted: false, clock: null, trackpad: "auto", accessible: true, ...options };
  o.script = String(o.script);
  if (o.script.length > kMostScriptChars) {
    throw new RangeError("mount: the script is longer than the 1 MiB a start script may be");
  }
  const clockSeconds = o.clock === null || o.clock === undefined ? -1 : ParseClock(o.clock);
  const { box, canvas } = TakeFirstPicture(element) || MakeScreenBox(element);
  // Out of the document until it is asked for: a form field costs Chromium a pass over the
  // page's fields once it is parsed, and its first layout costs the fonts.
  const keys = document.createElement("input");
  keys.className = "tivora-keys";
  keys.setAttribute("aria-label", "Keys for the shell");
  for (const [name, value] of [["autocomplete", "off"], ["autocapitalize", "off"], ["autocorrect", "off"],
    ["spellcheck", "false"], ["enterkeyhint", "enter"]]) keys.setAttribute(name, value);

  const handlers = new Map();
  function Emit(name, ...args) {
    for (const fn of handlers.get(name) || []) {
      try {
        fn(...args);
      } catch (error) {
        console.error(error);
      }
    }
  }

  const live = {
    destroyed: false, aborted: false, frameQueued: false, ready: false, state: 0, runs: 0,
    endedRun: 0, commands: new Map(), lastCommand: 0, runWaiters: [], firstFrameMs: -1, mainStarted: false,
  };
  let screen = null, input = null, sound = null, data = null, desktop = null;

  function ResumeFrames() {
    if (live.frameQueued || !live.ready || live.destroyed || live.aborted) return;
    live.frameQueued = true;
    requestAnimationFrame(Frame);
  }

  // Draws what changed; the first picture of a run counts as the shell's first frame.
  function Draw() {
    const drawn = screen.Present(input.mouse.x, input.mouse.y);
    if (drawn && live.firstFrameMs < 0 && bridge.RunState() === 1) live.firstFrameMs = performance.now();
    return drawn;
  }

  // Frames run while the machine does; while it sleeps idle and nothing new was drawn they
  // stop, and the machine starts them again when it wakes.
  function Frame() {
    live.frameQueued = false;
    if (live.destroyed || live.aborted) return;
    const drawn = Draw();
    sound.Update();
    if (!drawn && bridge.Idle() === 1) return;
    ResumeFrames();
  }

  function OnCommandAnswered(id, result, reason) {
    const resolve = live.commands.get(id);
    if (!resolve) return;
    live.commands.delete(id);
    resolve({ queued: result === kQueued, result, reason });
  }

  // A run began or ended: said to whoever listens, once the machine has let go (by then
  // a run may have begun and ended both: each is said once).
  function OnRunChanged() {
    queueMicrotask(() => {
      if (live.destroyed) return;
      live.state = bridge.RunState();
      const runs = bridge.RunNumber();
      if (runs !== live.runs) {
        live.runs = runs;
        Emit("run", runs);
      }
      // A restart has begun once its run has queued the start script (or already ended):
      // a command sent then runs after the script's commands.
      if (bridge.StartQueued() === 1 || live.state === 2) {
        live.runWaiters = live.runWaiters.filter((w) => {
          if (runs <= w.after) return true;
          w.resolve();
          return false;
        });
      }
      if (live.state === 2 && live.endedRun !== runs) {
        live.endedRun = runs;
        Emit("ended");
      }
      ResumeFrames();
    });
  }

  function TakeGif() {
    const at = bridge.Gif();
    const blob = new Blob([bridge.heap.slice(at, at + bridge.GifLength())], { type: "image/gif" });
    bridge.DropGif();
    Emit("recorded", blob);
    return blob;
  }

  // The state version this build writes: the header's, after its magic.
  function StateVersion() {
    const at = bridge.StateHeader(0, 0);
    return new DataView(bridge.heap.buffer, at + 8, 4).getUint32(0, true);
  }

  // A shell that cannot start (its WebAssembly not to be had, an abort) fails the mount.
  let Fail = null;
  const failed = new Promise((resolve, reject) => { Fail = reject; });
  failed.catch(() => {});   // once started, an abort is said by the "abort" event
  const starting = CreateTivoraShell({
    instantiateWasm(imports, receive) {
      CompileShell().then((compiledModule) => WebAssembly.instantiate(compiledModule, imports)
        .then((instance) => receive(instance, compiledModule)))
        .catch((error) => Fail(error));
      return {};
    },
    onAbort(what) {
      live.aborted = true;
      Fail(new Error(String(what)));
      Emit("abort", String(what));
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    ...ShellEvents({
      ResumeFrames,
      CommandAnswered: OnCommandAnswered,
      RunChanged: OnRunChanged,
      GifEnded: () => queueMicrotask(() => { if (!live.destroyed) TakeGif(); }),
      ShellEventsWaiting: () => { if (data && !live.destroyed) data.Told(); },
    }, () => bridge.module),
  });
  let bridge;
  try {
    bridge = ShellBridge(await Promise.race([starting, failed]));
  } catch (error) {
    box.remove();
    throw error;
  }

  const shell = {
    element,
    canvas,
    // Hands one line to the running shell's command queue, whole, as the page's Command
    // field does; resolves to { queued, result, reason, command } once the shell took it or not:
    // command is the line as the queue takes it (or would have): blanks around it removed,
    // cut to 255 characters.
    command(text) {
      if (live.destroyed) return Promise.resolve({ ...kNotRunning, command: "" });
      text = String(text);
      if (text.length > kMostScriptChars) {
        return Promise.reject(new RangeError(`command: the text is ${text.length} characters long, more than the 1 MiB a command may be`));
      }
      const bytes = TextBytes(text);
      const command = bridge.CleanCommand(bytes);
      return new Promise((resolve) => {
        const id = ++live.lastCommand;
        live.commands.set(id, (answer) => resolve({ ...answer, command }));
        bridge.QueueCommand(bytes, id);
      });
    },
    // Starts the shell afresh with this start script; resolves once the new run has begun
    // and queued the script; rejects a script over 1 MiB, and when the shell is destroyed first.
    restart(script = "") {
      if (live.destroyed) return Promise.reject(new Error(kDestroyed));
      script = String(script);
      if (script.length > kMostScriptChars) {
        return Promise.reject(new RangeError("restart: the script is longer than the 1 MiB a start script may be"));
      }
      const begun = new Promise((resolve, reject) =>
        live.runWaiters.push({ after: bridge.RunNumber(), resolve, reject }));
      bridge.Restart(ScriptBytes(script));
      if (!live.mainStarted) {
        // The module's main runs from the first restart, so that the first run begins at
        // once rather than main first waiting for it and being woken.
        live.mainStarted = true;
        bridge.Main();
        // The machine has drawn its first picture and given the page its first turn: it
        // is drawn now rather than an animation frame later.
        if (!live.aborted) Draw();
      }
      return begun;
    },
    // The machine's picture, without the pointer, as a 640 x 480 PNG.
    screenshot() {
      if (live.destroyed) return Promise.reject(new Error(kDestroyed));
      return screen.PictureBlob();
    },
    // Every variable and table of the shell: the very JSON of the headless runner's --dump, parsed.
    state() {
      if (live.destroyed) throw new Error(kDestroyed);
      return JSON.parse(bridge.StateJson());
    },
    // Calls fn on an event: each of the shell's own (kShellEvents, with the event's object,
    // as the headless runner's --trace writes it), "run" (a run began), "ended" (it ended by
    // SHUTDOWN), "recorded" (a GIF was finished: its Blob), "dropped" (input came faster
    // than the shell took it), "abort" (the shell stopped unexpectedly). Returns a function
    // that stops the calls.
    on(name, fn) {
      if (!handlers.has(name)) handlers.set(name, new Set());
      handlers.get(name).add(fn);
      return () => handlers.get(name).delete(fn);
    },
    // Starts recording the screen, pointer included, as an animated GIF with the machine's
    // own timing; false when no shell is running. The recording ends with stopRecording,
    // or by itself when the run ends (or the GIF reaches 32 MB): each time "recorded" is
    // said with the GIF.
    startRecording() {
      return !live.destroyed && bridge.StartGif() === 1;
    },
    // Resolves to the recorded GIF (null when none was being recorded).
    stopRecording() {
      if (live.destroyed || bridge.GifRecording() !== 1) return Promise.resolve(null);
      bridge.StopGif();
      return Promise.resolve(TakeGif());
    },
    get recording() { return !live.destroyed && bridge.GifRecording() === 1; },
    // The screen alone, filling the display, or back; false where the browser offers none.
    fullscreen() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
        return true;
      }
      if (!element.requestFullscreen) return false;
      element.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
      canvas.focus({ preventScroll: true });
      return true;
    },
    // Brings up a phone's keyboard, whose keys then go to the shell.
    keyboard() {
      if (!keys.isConnected) box.append(keys);
      keys.focus();
    },
    focus() {
      canvas.focus({ preventScroll: true });
    },
    get fit() { return screen.fit; },
    set fit(name) { screen.SetFit(name); },
    get muted() { return sound.muted; },
    set muted(on) { sound.muted = on; },
    get trackpad() { return input.trackpad; },
    set trackpad(on) { input.trackpad = Boolean(on); },
    get runState() { return live.destroyed ? "destroyed" : kRunStates[live.state]; },
    get runs() { return live.runs; },
    get mouse() { return { x: input.mouse.x, y: input.mouse.y }; },
    get firstFrameMs() { return live.firstFrameMs; },
    get time() { return bridge.TimeMs(); },
    // The shell as it stands: windows in stacking order with their lines, the taskbar, the
    // menu and the pointer, under the events' field names.
    tree() {
      if (live.destroyed) throw new Error("the shell was destroyed");
      return data.tree();
    },
    // Resolves to the first later event of that name whose fields include match's; rejects
    // once timeout ms have passed without one (default 10000; Infinity waits for ever).
    waitFor(name, match = {}, waitOptions = {}) {
      if (live.destroyed) return Promise.reject(new Error("the shell was destroyed"));
      return data.waitFor(name, match, waitOptions);
    },
    // Presses a point of the screen as a click of the left button does, through the same
    // queue as the mouse's input: the shell sees a real click there.
    click(x, y) {
      if (live.destroyed) return false;
      return input.Click(x, y);
    },
    // The run's recent past (history.mjs): its events, and the run taken to any moment of
    // them, held, stepped, resumed from there or brought back to the present.
    history() {
      if (live.destroyed) throw new Error("the shell was destroyed");
      return runHistory;
    },
    // The machine stands still, its clock too, until resume(); input and commands wait.
    pause() {
      if (live.destroyed) throw new Error("the shell was destroyed");
      runHistory.hold();
    },
    // The machine goes on (from the moment it stands at, when the inspector took it into
    // its past: what came after that moment is dropped).
    resume() {
      if (live.destroyed) throw new Error("the shell was destroyed");
      if (runHistory.away) runHistory.resumeHere();
      else if (bridge.InspectHold(0) !== 1) throw new Error(`resume: ${bridge.InspectWhy()}`);
    },
    get paused() { return !live.destroyed && runHistory.held; },
    // The machine's speed against the wall clock, from 1/4 to 8 (1 as usual); without a
    // factor, the speed it runs at.
    speed(factor) {
      if (factor === undefined) return bridge.Speed();
      if (live.destroyed) throw new Error("the shell was destroyed");
      if (bridge.SetSpeed(Number(factor)) !== 1) throw new RangeError(`speed: ${factor} is not from 1/4 to 8`);
      return bridge.Speed();
    },
    // Resolves to the moment the run stands at as a .tivstate Blob, which load() here, the
    // window and the headless runner (--load-state) resume exactly there.
    save() {
      if (live.destroyed) return Promise.reject(new Error("the shell was destroyed"));
      return runHistory.save();
    },
    // Goes on from a .tivstate (a Blob or a File) saved here or by any front end, as a run of
    // its own; resolves once the shell stands at its moment (still paused there when paused).
    // A state this build cannot resume is refused with an Error saying why, and the running
    // shell goes on untouched.
    async load(blob) {
      if (live.destroyed) throw new Error("the shell was destroyed");
      const content = await StateContent(bridge, blob);
      await ResumeContent(bridge, content, runHistory.held, () => !live.destroyed);
    },
    // Goes back ms of machine time (to the latest moment kept at or before then: the
    // history's) and on from there; what came after is dropped. Still paused when paused.
    async rewind(ms) {
      if (live.destroyed) throw new Error("the shell was destroyed");
      if (!(Number(ms) >= 0)) throw new RangeError(`rewind: ${ms} is not a number of milliseconds`);
      const held = runHistory.held;
      runHistory.goToTime(Math.max(0, bridge.TimeMs() - Number(ms)));
      await new Promise((resolve, reject) => {
        const look = () => {
          if (live.destroyed) reject(new Error("the shell was destroyed"));
          else if (runHistory.settled) resolve();
          else setTimeout(look, kSettlePollMs);
        };
        setTimeout(look, 0);
      });
      runHistory.resumeHere();
      if (held) runHistory.hold();
    },
    // For the tivora page, which keeps the run when its tab closes, where no promise can
    // wait: the moment's content at once (null when there is none to keep), and back.
    _stateNow() {
      if (live.destroyed || bridge.TakeStateContent() !== 1) return null;
      const at = bridge.StateContent();
      return { content: bridge.heap.slice(at, at + bridge.StateContentLength()), version: StateVersion(), ms: bridge.TimeMs() };
    },
    _resumeState(kept) {
      if (live.destroyed) return Promise.reject(new Error("the shell was destroyed"));
      if (kept.version !== StateVersion()) return Promise.reject(new Error("the state was kept by another version"));
      return ResumeContent(bridge, kept.content, runHistory.held, () => !live.destroyed);
    },
    get accessible() { return Boolean(o.accessible) && !live.destroyed; },
    // Ends the shell and removes it from the element.
    destroy() {
      if (live.destroyed) return;
      live.destroyed = true;
      bridge.StopGif();
      bridge.WatchShellEvents(0);
      data.Destroy();
      if (desktop) desktop.Destroy();
      bridge.Destroy();
      input.Destroy();
      screen.Destroy();
      for (const resolve of live.commands.values()) resolve({ ...kNotRunning });
      live.commands.clear();
      for (const waiter of live.runWaiters.splice(0)) waiter.reject(new Error(kDestroyed));
      handlers.clear();
      box.remove();
    },
    _module: bridge.module,   // for tests
  };

  screen = CreateScreen(box, canvas, bridge, FitOrDefault(o.fit), ResumeFrames);
  const pictureWidth = screen.placement.width / (window.devicePixelRatio || 1);
  const trackpad = o.trackpad === "auto" ? IsTouchDevice() && pictureWidth < 640 : Boolean(o.trackpad);
  input = CreateInput({
    bridge, canvas, keys,
    PictureRect: () => screen.PictureRect(),
    ToggleFullScreen: () => shell.fullscreen(),
    OnDropped: () => Emit("dropped"),
  }, trackpad);
  // The shell's own beep event is said for each beep: the sound needs no word of its own.
  sound = CreateSound(bridge, o.muted, () => {});
  data = CreateShellData(bridge, Emit);
  const runHistory = CreateHistory(bridge);
  // The desktop as text holds buttons: placed after the first picture (or a second at the
  // latest, for a tab in the background), as the page's own controls are, since Chromium goes
  // over the form fields a document holds once it is parsed, in that picture's way.
  function PlaceDesktop() {
    if (live.destroyed || desktop) return;
    desktop = CreateAccessibleDesktop(box, {
      tree: () => data.tree(),
      click: (x, y, buttons) => input.Click(x, y, buttons),
      watch: (fn) => data.Watch(fn),
    });
  }
  if (o.accessible) {
    requestAnimationFrame(() => setTimeout(PlaceDesktop, 0));
    setTimeout(PlaceDesktop, kPlaceDesktopLatestMs);
  }
  bridge.SetClock(clockSeconds);
  live.ready = true;
  await shell.restart(o.script);
  return shell;
}
