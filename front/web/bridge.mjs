// The one way between the page's script and the WebAssembly modules: the shell's calls and events, the checker's call.
//
// The shell's module (tivora-shell.mjs) exports the Web... functions of web_exports.cpp and
// calls the page back through the Module.tivora... functions of web_run.cpp; the checker's
// (tivora-check.mjs) exports WebCheck (web_check.cpp). Nothing else in the page names them:
// the other modules call bridge.SetMouse(x, y, buttons) and are told through the handlers
// they give ShellEvents.
//
// Adding a call: write `EMSCRIPTEN_KEEPALIVE ... WebName(...)` in web_exports.cpp (which
// exports it), and add `Name: Kind` to kShellCalls below, Kind saying how its arguments and
// result cross (Numbers, BytesIn, BytesInTextOut, Utf8Out). bridge.Name(...) then calls it;
// a module without it fails the mount with its name.
// Adding an event: an EM_JS in web_run.cpp calling Module.tivoraName(...) when it is set,
// and `Name: Kind` in kShellEvents (Plain, or TextLast for a text's address last); the
// page's handler Name then receives it.

import { BytesText } from "./bytes.mjs";

// A text of one byte per character in the module's memory, ending at a zero byte.
function TextAt(module, address) {
  const heap = module.HEAPU8;
  return BytesText(heap.subarray(address, heap.indexOf(0, address)));
}

// Bytes copied into the module's memory for the length of one call: (address, length).
function WithBytes(module, bytes, call) {
  const address = module._malloc(Math.max(bytes.length, 1));
  module.HEAPU8.set(bytes, address);
  try {
    return call(address, bytes.length);
  } finally {
    module._free(address);
  }
}

// How a call's arguments and result cross. Each takes the module and the export and makes
// the bridge's function.
// Numbers in, a number (or an address in the module's memory, read through bridge.heap) out.
const Numbers = (module, call) => call;
// Bytes first (a Uint8Array, passed as address and length), then numbers; a number out.
const BytesIn = (module, call) => (bytes, ...rest) => WithBytes(module, bytes, (at, length) => call(at, length, ...rest));
// Bytes in; a text of one byte per character out.
const BytesInTextOut = (module, call) => (bytes) => WithBytes(module, bytes, (at, length) => TextAt(module, call(at, length)));
// Numbers in (or nothing); a UTF-8 text out.
const Utf8Out = (module, call) => (...args) => {
  const at = call(...args);
  return new TextDecoder().decode(module.HEAPU8.subarray(at, module.HEAPU8.indexOf(0, at)));
};

// The shell's exports, each WebName in web_exports.cpp.
const kShellCalls = {
  // Input: 1 when queued, 0 when the full queue dropped it.
  SetMouse: Numbers,           // (x, y, buttons)
  PushKey: Numbers,            // (character code 1 to 255)
  QueueCommand: BytesIn,       // (line, id): answered by the event CommandAnswered
  CleanCommand: BytesInTextOut,   // (line): the line as the command queue takes it
  // The screen and the pointer: addresses in bridge.heap, and their sizes.
  ScreenRgba: Numbers,
  ScreenVersion: Numbers,
  PointerShown: Numbers,
  PointerImage: Numbers,
  PointerWidth: Numbers,
  PointerHeight: Numbers,
  Beeps: Numbers,
  // The run.
  RunState: Numbers,           // 0 waiting, 1 running, 2 ended
  RunNumber: Numbers,
  StartQueued: Numbers,        // 1 once this run's start script is queued: the page's lines follow it
  Idle: Numbers,
  TimeMs: Numbers,
  SetClock: Numbers,           // (seconds past midnight; below 0 the user's clock)
  StateJson: Utf8Out,          // the headless runner's dump, as text
  // The shell's events (front/core/shell_event_json.h): gathered while watched (1) and
  // taken as JSON Lines; its tree, as JSON.
  WatchShellEvents: Numbers,   // (1 on, 0 off)
  TakeShellEvents: Utf8Out,
  ShellTree: Utf8Out,
  Restart: BytesIn,            // (start script)
  Destroy: Numbers,
  // GIF recording: the finished GIF at Gif(), GifLength() bytes long, until DropGif().
  StartGif: Numbers,
  StopGif: Numbers,
  GifRecording: Numbers,
  Gif: Numbers,
  GifLength: Numbers,
  DropGif: Numbers,
  // The run's history (web_inspect.cpp): its events as JSON Lines from a number on, their
  // numbers' range and generation, an event's moment, the time it covers and its bytes.
  HistoryEvents: Utf8Out,      // (from)
  HistoryFirstEvent: Numbers,
  HistoryEventEnd: Numbers,
  HistoryGeneration: Numbers,
  HistoryEventMs: Numbers,     // (n): -1 when not kept
  HistoryOldestMs: Numbers,
  HistoryNewestMs: Numbers,
  HistoryBytes: Numbers,
  HistoryCheckpoints: Numbers,
  // The inspector: 1 when done, 0 when refused (InspectWhy says why).
  InspectEvent: Numbers,       // (n): the run taken to event n's moment, held there
  InspectTime: Numbers,        // (ms): to the latest moment kept at or before it, held there
  InspectHold: Numbers,        // (1 holds still, 0 goes on)
  InspectStep: Numbers,        // (kind: 0 next command, 1 next event, 2 ms on; ms)
  InspectResumeHere: Numbers,
  InspectBackToNow: Numbers,
  InspectWhy: Utf8Out,
  InspectHeld: Numbers,
  InspectStepping: Numbers,
  InspectAway: Numbers,
  // The state of the moment the run stands at: TakeStateContent (1, or 0 refused), then the
  // content at StateContent(), StateContentLength() bytes, and the header for its packed
  // size at StateHeader(contentSize, packedSize), StateHeaderLength() bytes.
  TakeStateContent: Numbers,
  StateContent: Numbers,
  StateContentLength: Numbers,
  StateHeader: Numbers,
  StateHeaderLength: Numbers,
};

// The shell's calls into the page, each Module.tivoraName in web_run.cpp.
const Plain = (module, handler) => handler;
// The last argument a text's address, handed on as the text.
const TextLast = (module, handler) => (...args) => handler(...args.slice(0, -1), TextAt(module(), args[args.length - 1]));
const kShellEvents = {
  ResumeFrames: Plain,         // ()
  RunChanged: Plain,           // ()
  GifEnded: Plain,             // ()
  CommandAnswered: TextLast,   // (id, result, reason)
  ShellEventsWaiting: Plain,   // (): events wait for TakeShellEvents, said once until taken
};

// The factory's options that carry the page's handlers ({ RunChanged() {...}, ... }) to the
// module; module() gives the module once it exists, for the texts the events carry.
export function ShellEvents(handlers, module) {
  const options = {};
  for (const [name, Adapt] of Object.entries(kShellEvents)) {
    if (handlers[name]) options[`tivora${name}`] = Adapt(module, handlers[name]);
  }
  return options;
}

function Bridge(module, calls, what) {
  const bridge = {};
  for (const [name, Adapt] of Object.entries(calls)) {
    const call = module[`_Web${name}`];
    if (typeof call !== "function") throw new Error(`${what} has no Web${name}`);
    bridge[name] = Adapt(module, call);
  }
  Object.defineProperty(bridge, "heap", { get: () => module.HEAPU8 });   // anew once memory grows
  Object.defineProperty(bridge, "module", { value: module });            // for the tests alone
  return bridge;
}

// The shell's calls on a module made by tivora-shell.mjs, and Main, which starts its main.
export function ShellBridge(module) {
  const bridge = Bridge(module, kShellCalls, "tivora-shell.mjs");
  bridge.Main = () => module._main(0, 0);
  return bridge;
}

// The checker's one call on a module made by tivora-check.mjs: a script's bytes in, its
// findings out, a line each.
export function CheckBridge(module) {
  return Bridge(module, { Check: BytesInTextOut }, "tivora-check.mjs");
}
