// The page's service worker: keeps a copy of every file so that the page opens without a network.
"use strict";

// The build's version and a digest of the files below, written in by make_worker.py: a new
// build is a new worker, which fetches its files afresh into a cache of its own.
const kVersion = "@VERSION@";
const kFiles = [
  "./", "index.html", "page.css", "page.mjs", "tivora.mjs", "tivora-shell.mjs", "tivora-shell.wasm", "inspector.mjs", "check_worker.mjs",
  "tivora-check.mjs", "tivora-check.wasm", "tivora.webmanifest", "tivora-icon.png", "tivora-icon-192.png",
  "tivora-icon-512.png", "guide.txt",
];
// Caches are the origin's, shared with whatever else it serves: this page's are named by
// its scope, and only those (and the single-named ones of earlier builds) are its to delete.
const kScope = self.registration.scope;
const kCache = `tivora-${kVersion} ${kScope}`;
const kKept = new Set(kFiles.map((name) => new URL(name, kScope).href));

function IsOldCache(name) {
  return name !== kCache && name.startsWith("tivora-") && (!name.includes(" ") || name.endsWith(" " + kScope));
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter(IsOldCache).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The network first, so that a new build is seen at once; the kept copy when it fails.
// Each file is kept once, whatever query string asked for it (index.html?embed=1, ?v=2).
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  url.search = "";
  url.hash = "";
  if (request.method !== "GET" || !kKept.has(url.href)) return;
  const key = url.href;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok && response.type === "basic") {
      const copy = response.clone();
      event.waitUntil(caches.open(kCache).then((cache) => cache.put(key, copy)));
    }
    return response;
  }).catch(() => caches.match(key, { cacheName: kCache }).then((kept) => kept || Response.error())));
});
