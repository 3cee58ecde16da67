// The page's service worker: keeps a copy of every file so that the page opens without a network.
"use strict";

const kCache = "tivora-2";
const kFiles = [
  "./", "page.css", "page.mjs", "tivora.mjs", "tivora-shell.mjs", "tivora-shell.wasm", "tivora.webmanifest",
  "tivora-icon.png", "tivora-icon-192.png", "tivora-icon-512.png", "guide.txt",
];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== kCache).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The network first, so that a new build is seen at once; the kept copy when it fails.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(kCache).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((kept) => kept || Response.error())));
});
