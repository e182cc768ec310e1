// The game's offline copy. Each build has its own cache, named after the build's version, filled
// completely and checked file by file against the build's hashes before this worker takes over;
// a worker of a new build deletes the caches of older ones once it is active. So a page is served
// one build's files only: never some old and some new. Each file is checked again when it is
// served: a copy damaged on the device is dropped and fetched again, so one bad file never
// breaks the game until the next build ships.
"use strict";
const VERSION = "@QS_VERSION@";
const FILES = @QS_FILES@;
const PREFIX = "quillstroke-";
const CACHE = PREFIX + VERSION;
const NAMES = new Set(FILES.map((f) => f.name).concat(["build.json"]));
const HASHES = new Map(FILES.map((f) => [f.name, f.sha256]));

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The browser's own copy first (the page itself, fetched a moment ago for this visit, is there
// when the host lets browsers keep copies), used only when its bytes are this build's; else the
// network's, past every copy on the way.
async function fetchChecked(name, check) {
  try {
    return await fetchOnce(name, "force-cache", check);
  } catch {
    return fetchOnce(name, "no-store", check);
  }
}

async function fetchOnce(name, cache, check) {
  const response = await fetch(new Request(name, { cache }));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const body = await response.arrayBuffer();
  await check(body);
  const type = response.headers.get("Content-Type") || "application/octet-stream";
  return [name, new Response(body, { headers: { "Content-Type": type } })];
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    // A server half way through an upload, or a proxy with old copies, fails the install: the
    // previous build stays in charge and the browser tries again on a later visit. On a first
    // visit the page has already put the large files in this build's cache; they are checked
    // like the rest instead of being downloaded twice.
    const cache = await caches.open(CACHE);
    const checkHash = (f) => async (body) => {
      if ((await sha256(body)) !== f.sha256) throw new Error(`${f.name} is not the file of build ${VERSION}`);
    };
    // What the page already put in the cache (on a first visit: the program, the listing, the
    // icon) is checked there; the rest is downloaded.
    const keptOrFetched = async (name, check) => {
      const kept = await cache.match(name);
      if (kept) {
        try {
          await check(await kept.clone().arrayBuffer());
          return [name, kept];
        } catch {}
      }
      return fetchChecked(name, check);
    };
    const entries = await Promise.all([
      ...FILES.map((f) => keptOrFetched(f.name, checkHash(f))),
      keptOrFetched("build.json", async (body) => {
        if (JSON.parse(new TextDecoder().decode(body)).version !== VERSION)
          throw new Error(`build.json is not the one of build ${VERSION}`);
      }),
    ]);
    for (const [name, response] of entries) await cache.put(name, response);
    await self.skipWaiting();
  })().catch(async (e) => {
    await caches.delete(CACHE);  // nothing of a refused build stays behind
    throw e;
  }));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith(PREFIX) && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === "") name = "index.html";
  if (!NAMES.has(name)) return;  // not part of the game: the network as usual
  event.respondWith(serve(name, request));
});

// The cached copy when its bytes are this build's; else the network's, which takes the dropped
// copy's place when it is right. Where it cannot (the storage refuses it), the offline copy is
// removed as a whole rather than kept with a file missing.
async function serve(name, request) {
  const cache = await caches.open(CACHE);
  const cached = await cache.match(name);
  const want = HASHES.get(name);
  if (cached && (!want || (await sha256(await cached.clone().arrayBuffer())) === want)) return cached;
  if (cached) {
    console.warn(`offline copy: ${name} is damaged; fetched again`);
    await cache.delete(name);
  }
  const response = await fetch(request);
  if (cached && want && response.ok) {
    const body = await response.clone().arrayBuffer();
    if ((await sha256(body)) === want) {
      try {
        await cache.put(name, new Response(body, { headers: response.headers }));
      } catch {
        await caches.delete(CACHE);
      }
    }
  }
  return response;
}
