// The script beyond one visit: a link that carries it, the last one edited kept in the browser, a dropped .app file.
import { BytesText } from "./bytes.mjs";
import { FitOrDefault } from "./fit.mjs";

const kLinkKey = "script=";            // the fragment: #script=<deflate, base64url>
const kStoreKey = "tivora.script";
// The largest script the page takes from anywhere (a link, a dropped file, the editor, the
// browser's storage, a frame's parent): 1 MiB, in characters, which the shell reads as one
// byte each; forty times what its command queue can hold (100 commands of 255 characters),
// and far from what a tab can choke on.
export const kMostScriptChars = 1 << 20;
export const kMostScriptWords = "1 MiB";
// The longest link "Copy link" makes, the address included: every browser opens one of
// this length, and a script of no more than the queue's 100 commands fits in it.
export const kMostLinkChars = 1 << 16;
export const kMostLinkWords = "64 KiB";
// A link's script is inflated this much of its deflate at a time, so that it stops within
// a step of the limit: no kilobyte of deflate inflates to much more than a megabyte.
const kInflateStep = 1024;

// Why the page does not take a script of this length; "" when it does.
export function ScriptTooLarge(text) {
  return text.length > kMostScriptChars ?
    `it is larger than ${kMostScriptWords} (${text.length.toLocaleString("en")} characters)` : "";
}

function ToBase64Url(bytes) {
  return btoa(BytesText(bytes)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function FromBase64Url(code) {
  const text = atob(code.replace(/-/g, "+").replace(/_/g, "/"));
  return Uint8Array.from(text, (c) => c.charCodeAt(0));
}

export async function PackScript(text) {
  const out = new Blob([new TextEncoder().encode(text)]).stream().pipeThrough(new CompressionStream("deflate"));
  return ToBase64Url(new Uint8Array(await new Response(out).arrayBuffer()));
}

// The deflate's bytes inflated, at most `most` of them as `measure` counts each part (its
// bytes, unless told otherwise): more throws a RangeError as soon as the inflating passes that.
export async function Inflate(bytes, most, measure = (part) => part.length) {
  const stream = new DecompressionStream("deflate");
  const writer = stream.writable.getWriter();
  const reader = stream.readable.getReader();
  // Each step is written once the one before has been inflated and read.
  const writing = (async () => {
    for (let at = 0; at < bytes.length; at += kInflateStep) await writer.write(bytes.subarray(at, at + kInflateStep));
    await writer.close();
  })();
  writing.catch(() => {});   // a bad deflate is said by the reading
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += measure(value);
    if (size > most) {
      reader.cancel().catch(() => {});
      throw new RangeError("inflates beyond the limit");
    }
    parts.push(value);
  }
  const whole = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    whole.set(part, at);
    at += part.length;
  }
  return whole;
}

// The link's script; throws a RangeError when it is larger than the page takes, counted in
// characters as the editor and every other source count them (a character may take up to
// three bytes of the link's UTF-8), another error when the code is no deflated script.
export async function UnpackScript(code) {
  const counting = new TextDecoder();
  const bytes = await Inflate(FromBase64Url(code), kMostScriptChars,
    (part) => counting.decode(part, { stream: true }).length);
  return new TextDecoder().decode(bytes);
}

export function LinkCode() {
  const hash = location.hash.slice(1);
  return hash.startsWith(kLinkKey) ? hash.slice(kLinkKey.length) : "";
}

// The address's script: { text, from: "link" }, or text null and from "bad link" (no
// script) or "large link" (too large to take).
export async function LinkScript() {
  try {
    return { text: await UnpackScript(LinkCode()), from: "link" };
  } catch (error) {
    return { text: null, from: error instanceof RangeError ? "large link" : "bad link" };
  }
}

function Stored() {
  try {
    return localStorage.getItem(kStoreKey);
  } catch {
    return null;   // storage refused (a private window, a file: page)
  }
}

// A choice of the page's (fit, sound, trackpad) kept for the next visit: null when none is.
export function ReadSetting(name) {
  try {
    return localStorage.getItem("tivora." + name);
  } catch {
    return null;
  }
}

// The fit the page starts with: the address's ?fit=, else (outside a frame) the one kept
// from the last visit, else the default. The page's first picture is drawn at it too.
export function StartFit(params) {
  return FitOrDefault(params.get("fit") || (params.get("embed") === "1" ? null : ReadSetting("fit")));
}

export function KeepSetting(name, value) {
  try {
    localStorage.setItem("tivora." + name, String(value));
  } catch {
    // not kept: a setting is only a convenience
  }
}

// Remembers the script for the next visit; the built-in one is simply forgotten. False
// when the browser would not keep it (its storage full, or switched off).
export function Remember(text, builtIn) {
  try {
    if (text === builtIn) localStorage.removeItem(kStoreKey);
    else localStorage.setItem(kStoreKey, text);
    return true;
  } catch {
    return false;
  }
}

// The script to start with: the link's (as LinkScript says), else (where stored ones are
// wanted) the one last edited, else none (the page's own).
export async function InitialScript(useStored = true) {
  if (LinkCode()) return LinkScript();
  const stored = useStored ? Stored() : null;
  return stored === null ? { text: null, from: "" } : { text: stored, from: "stored" };
}

// Puts the script into the address and onto the clipboard: resolves to { copied } (false
// when the clipboard refused), or to { refused: why } when the script cannot be a link, and
// the address is left as it was.
export async function CopyLink(text) {
  const large = ScriptTooLarge(text);
  if (large) return { refused: large };
  const link = location.pathname + location.search + "#" + kLinkKey + (await PackScript(text));
  const length = new URL(link, location.href).href.length;
  if (length > kMostLinkChars) {
    return { refused: `its link would be ${Math.ceil(length / 1024).toLocaleString("en")} KiB long, and links ` +
      `longer than ${kMostLinkWords} do not open in every browser` };
  }
  history.replaceState(null, "", link);
  try {
    await navigator.clipboard.writeText(location.href);
    return { copied: true };
  } catch {
    return { copied: false };
  }
}

// An edit makes the address's script stale: a reload must show the edited one.
export function ForgetLink() {
  if (LinkCode()) history.replaceState(null, "", location.pathname + location.search);
}

// Why a dropped file is not taken as a script ("" when it is): only .app files and plain
// text, of at most the page's limit, which is known before a byte is read.
export function DroppedFileRefused(file) {
  if (!/\.app$/i.test(file.name) && file.type !== "text/plain") return "only .app files and plain text are taken";
  if (file.size > kMostScriptChars) return `it is larger than ${kMostScriptWords}`;
  return "";
}

// A dropped file's bytes, one character each, as the shell reads its scripts.
async function ReadDropped(file) {
  return BytesText(new Uint8Array(await file.arrayBuffer())).replace(/\r\n?/g, "\n");
}

// Whether a file is a saved state (.tivstate), which the shell's load() takes; it refuses
// one too large for a state before reading a byte of it.
export function IsStateFile(file) {
  return /\.tivstate$/i.test(file.name);
}

// Calls onFile(name, text) for a script file dropped anywhere on the page, onState(file)
// for a saved state, or onRefused(name, why) for another file.
export function WatchDrops(onFile, onRefused, onState = null) {
  const body = document.body;
  const hasFiles = (event) => event.dataTransfer && Array.from(event.dataTransfer.types).includes("Files");
  document.addEventListener("dragover", (event) => {
    if (!hasFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
    body.classList.add("dropping");
  });
  document.addEventListener("dragleave", (event) => {
    if (event.relatedTarget === null) body.classList.remove("dropping");
  });
  document.addEventListener("drop", async (event) => {
    body.classList.remove("dropping");
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file) return;
    event.preventDefault();
    if (onState && IsStateFile(file)) return onState(file);
    const refused = DroppedFileRefused(file);
    if (refused) onRefused(file.name, refused);
    else onFile(file.name, await ReadDropped(file));
  });
}
