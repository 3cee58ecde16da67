// The script beyond one visit: a link that carries it, the last one edited kept in the browser, a dropped .app file.
const kLinkKey = "script=";            // the fragment: #script=<deflate, base64url>
const kStoreKey = "tivora.script";

function ToBase64Url(bytes) {
  let text = "";
  const kChunk = 0x8000;
  for (let i = 0; i < bytes.length; i += kChunk) text += String.fromCharCode.apply(null, bytes.subarray(i, i + kChunk));
  return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function FromBase64Url(code) {
  const text = atob(code.replace(/-/g, "+").replace(/_/g, "/"));
  return Uint8Array.from(text, (c) => c.charCodeAt(0));
}

async function Transform(bytes, stream) {
  const out = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
}

export async function PackScript(text) {
  return ToBase64Url(await Transform(new TextEncoder().encode(text), new CompressionStream("deflate")));
}

export async function UnpackScript(code) {
  return new TextDecoder().decode(await Transform(FromBase64Url(code), new DecompressionStream("deflate")));
}

export function LinkCode() {
  const hash = location.hash.slice(1);
  return hash.startsWith(kLinkKey) ? hash.slice(kLinkKey.length) : "";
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

export function KeepSetting(name, value) {
  try {
    localStorage.setItem("tivora." + name, String(value));
  } catch {
    // not kept, as below
  }
}

// Remembers the script for the next visit; the built-in one is simply forgotten.
export function Remember(text, builtIn) {
  try {
    if (text === builtIn) localStorage.removeItem(kStoreKey);
    else localStorage.setItem(kStoreKey, text);
  } catch {
    // nothing kept, as above
  }
}

// The script to start with: the link's, else (where stored ones are wanted) the one last
// edited, else none (the page's own).
export async function InitialScript(useStored = true) {
  const code = LinkCode();
  if (code) {
    try {
      return { text: await UnpackScript(code), from: "link" };
    } catch {
      return { text: null, from: "bad link" };
    }
  }
  const stored = useStored ? Stored() : null;
  return stored === null ? { text: null, from: "" } : { text: stored, from: "stored" };
}

// Puts the script into the address and onto the clipboard; says which one worked.
export async function CopyLink(text) {
  history.replaceState(null, "", "#" + kLinkKey + (await PackScript(text)));
  try {
    await navigator.clipboard.writeText(location.href);
    return true;
  } catch {
    return false;
  }
}

// An edit makes the address's script stale: a reload must show the edited one.
export function ForgetLink() {
  if (LinkCode()) history.replaceState(null, "", location.pathname + location.search);
}

// A dropped file's bytes, one character each, as the shell reads its scripts.
async function ReadDropped(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  let text = "";
  for (const b of bytes) text += String.fromCharCode(b);
  return text.replace(/\r\n?/g, "\n");
}

// Calls onFile(name, text) for a file dropped anywhere on the page.
export function WatchDrops(onFile) {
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
    onFile(file.name, await ReadDropped(file));
  });
}
