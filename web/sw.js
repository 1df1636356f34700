// Keeps Fovea working offline: every file of the app is cached when the worker installs, and
// requests are answered from that cache first. The page registers the worker once the app is
// running, so its download never holds up the start. The build writes the version (a hash of
// the files below) and the app's asset files, so a new build installs a fresh cache and the old
// one is deleted.
'use strict';

const VERSION = '@FOVEA_CACHE_VERSION@';
const CACHE = 'fovea-' + VERSION;
// Every file the worker keeps, and the files the build's version hash covers: a file the web
// build serves is added here, once.
const FILES = [
  './',
  'index.html',
  'fovea.js',
  'fovea.wasm',
  'fovea.data',
  'files/app.pack',
  'manifest.webmanifest',
  'icons/icon-180.png',
  'icons/icon-192.png',
  'icons/icon-512.png',
  'icons/maskable-512.png',
  // The credits and privacy pages the settings open, readable offline too.
  'p/credits.html',
  'p/privacy-policy.html',
  // @FOVEA_ASSET_FILES@ (the clinical pictures and figures, one line each, written by the build)
];

self.addEventListener('install', (event) => {
  // `cache: 'no-cache'` asks the server each time: a new version never caches a stale file,
  // and a file the page has just loaded comes from the browser's cache when unchanged.
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('fovea-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;  // links and HTTP requests of the app go out as they are
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Any page address of the app opens the app (the start address may carry a query), except
    // the pages cached under p/, which open as themselves.
    const page = request.mode === 'navigate' && /\/p\/[a-z0-9-]+\.html$/.test(url.pathname);
    const key = request.mode === 'navigate' && !page ? 'index.html' : request;
    const hit = await cache.match(key, { ignoreSearch: request.mode === 'navigate' });
    if (hit) return hit;
    return fetch(request);
  })());
});
