// The page's service worker: the page, its script, its module, its manifest
// and its icon are kept in a cache at the first visit, so that later visits
// start the game with no network, from the home screen too; the coach's files
// too, so that it rates with no network. The network
// comes first while there is one, so a new build is always the one played;
// its answers refresh the cache.
const kCache = 'talven';
const kFiles = ['./', 'talven.js', 'talven.wasm', 'manifest.webmanifest', 'icon.svg'];
// The coach's, fetched by the page only when a hand is rated.
kFiles.push('coach.js', 'coach_worker.js', 'talven-coach.js', 'talven-coach.wasm');

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(kCache)
      .then((cache) => cache.addAll(kFiles))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address carries the game's options: every one is the same page.
  const key = request.mode === 'navigate' ? './' : request;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          event.waitUntil(caches.open(kCache).then((cache) => cache.put(key, copy)));
        }
        return response;
      })
      .catch(() => caches.match(key, { ignoreSearch: true }).then((cached) => cached || Response.error())),
  );
});
