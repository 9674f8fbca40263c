// SPDX-License-Identifier: MIT
// The page offline: every file of the site is cached when the page is first visited, under
// a cache named after the build, so that a visit is served from one build only, old or new,
// never a mix. scripts/build-web.sh writes the build's name and its files below.
'use strict';

const Build = 'dev';
const Files = ['./'];
const Cache = `vektaris-${Build}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Cache).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

// A new build, once cached whole, takes over; the caches of the builds before it go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('vektaris-') && n !== Cache)
                                        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The cached file when there is one; the page itself for every address of the site (the
// page's own options ride in its query). Anything else goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(Cache);
    const cached = request.mode === 'navigate'
        ? await cache.match('./') : await cache.match(request);
    return cached || fetch(request);
  })());
});
