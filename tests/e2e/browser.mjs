// Shared helpers for driving the web build in Debian's Chromium: find the browser on PATH, serve
// the site, open a phone-sized page with touch, read the game's snapshot, send trusted touches
// through the DevTools protocol.
import assert from "node:assert/strict";
import { accessSync, constants, cpSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import { after, before } from "node:test";
import { chromium } from "playwright-core";
import { startServer } from "./server.mjs";

// A served copy of the site in a scratch folder, which a test may change; `requests` counts how
// often each path was asked for, and close() stops the server and removes the copy.
export async function servedCopy(site) {
  const dir = mkdtempSync(join(tmpdir(), "qs-site-"));
  cpSync(site, dir, { recursive: true });
  const { server, url } = await startServer(dir);
  const requests = new Map();
  server.on("request", (req) => requests.set(req.url, (requests.get(req.url) || 0) + 1));
  return { dir, url, requests, close: () => { server.close(); rmSync(dir, { recursive: true, force: true }); } };
}

// Runs fn on a served copy of the site that it may change, and removes the copy afterwards.
export async function withCopy(site, fn) {
  const copy = await servedCopy(site);
  try {
    await fn(copy);
  } finally {
    copy.close();
  }
}

// The loading screen's message.
export const loadNote = (page) => page.evaluate(() => document.querySelector("#status .note").textContent);

// Opens `url` and waits until the loader stops because `file` is not the file of this build.
export async function expectRefused(page, url, file, timeout) {
  await page.goto(url);
  await page.waitForFunction(() => /could not load/.test(document.querySelector("#status .note").textContent), null,
                             { timeout });
  assert.match(await loadNote(page), new RegExp(`${file.replace(".", "\\.")} is not the file of this build`));
}

// A new page in the context, collecting the page's uncaught errors.
export async function pageWithErrors(context) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  return { page, errors };
}

export function findChromium() {
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {}
    }
  }
  return null;
}

export async function launch(executablePath) {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"];
  // Chromium's sandbox refuses to start as root; only then is it switched off.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath, args, headless: true });
}

export { startServer };

// Serves the site and starts Chromium before the enclosing suite (or file) and closes both after
// it; `use` receives { url, browser } once they are up.
export function serveAndLaunch(site, use) {
  let server, browser;
  before(async () => {
    let url;
    ({ server, url } = await startServer(site));
    browser = await launch(findChromium());
    use({ url, browser });
  });
  after(async () => {
    await browser?.close();
    server?.close();
  });
}

// A phone: 390 x 844 CSS pixels at two device pixels each, with touch. (Software WebGL pays for
// every pixel on the CPU; two per CSS pixel still exercises the high-density path.)
// `setup(context)` runs before the page opens (init scripts, routes).
// A touch phone's browser context, nothing opened in it yet.
export const phoneContext = (browser, { width = 390, height = 844, scale = 2 } = {}) =>
  browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale, hasTouch: true, isMobile: true });

export async function openPhone(browser, url, { width = 390, height = 844, scale = 2, setup } = {}) {
  const context = await phoneContext(browser, { width, height, scale });
  if (setup) await setup(context);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("crash", () => errors.push("the page crashed"));
  await page.goto(url);
  // Nothing may navigate the page away once the game runs (a reload would lose the test's state).
  page.on("framenavigated", (f) => {
    if (f === page.mainFrame()) errors.push(`the page navigated to ${f.url()}`);
  });
  await page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
  const cdp = await context.newCDPSession(page);
  page.qsErrors = errors;
  return { context, page, cdp, errors };
}

// The game's snapshot; null while the page is still starting the game.
export const snapshot = (page) =>
  page.evaluate(() => (window.qsFirstFrame === undefined ? null : window.quillstroke.snapshot()));
export const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));

// Waits until pred(snapshot) holds; returns that snapshot, or throws with the last one.
export async function waitFor(page, pred, what, timeoutMs = 5000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    const s = await snapshot(page);
    if (s) {
      last = s;
      if (pred(s)) return s;
    }
    await nextFrame(page);
  }
  throw new Error(`timed out waiting for ${what}; page errors: ${JSON.stringify(page.qsErrors || [])}; ` +
                  `last snapshot: ${JSON.stringify(summary(last))}`);
}

export function summary(s) {
  if (!s) return s;
  return {
    scene: s.scene,
    tubes: (s.tubes || []).map((t) => `${t.name}:${t.material}:${t.from.toFixed(2)}-${t.to.toFixed(2)}${t.completed ? ":done" : ""}`),
    haptics: s.haptics,
    log: (s.log || []).slice(-6),
  };
}

// Trusted touches: every call lists all fingers that are down (CSS pixels), ids 0, 1, ...
export async function touch(cdp, type, points) {
  await cdp.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: points.map((p, i) => ({ x: p[0], y: p[1], id: i, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

// Points along a polyline no more than `step` CSS pixels apart.
export function densify(points, step = 10) {
  const out = [];
  for (let i = 0; i + 1 < points.length; i++) {
    const [a, b] = [points[i], points[i + 1]];
    const n = Math.max(1, Math.ceil(Math.hypot(b[0] - a[0], b[1] - a[1]) / step));
    for (let k = 0; k < n; k++) out.push([a[0] + ((b[0] - a[0]) * k) / n, a[1] + ((b[1] - a[1]) * k) / n]);
  }
  if (points.length) out.push(points[points.length - 1]);
  return out;
}

// The screen points of hint step k's tube, in its drawing direction.
export function hintStep(s, k = 0) {
  const pts = s.tubes[s.hint[k].tube].points.slice();
  if (s.hint[k].comingFromOne) pts.reverse();
  return pts;
}

// The stored hint as one screen path: each step's tube in its drawing direction.
export const hintPath = (s) => s.hint.flatMap((_, k) => hintStep(s, k));

// One finger's tap at a point, with two frames down and two after, so the game sees both.
export async function tapAt(page, cdp, at) {
  await touch(cdp, "touchStart", [at]);
  await nextFrame(page);
  await nextFrame(page);
  await touch(cdp, "touchEnd", []);
  await nextFrame(page);
  await nextFrame(page);
}

// Moves one finger along a path, one animation frame per step, keeping `extra` fingers where
// they are.
export async function drag(page, cdp, path, extra = []) {
  for (const p of path) {
    await touch(cdp, "touchMove", [p, ...extra]);
    await nextFrame(page);
  }
}

// Draws the figure on screen along its hint; returns the snapshot with every tube done. The
// finger starts just inside the first tube, as a player aims at a tube rather than at a junction
// where several meet.
export async function solve(page, cdp) {
  const s = await waitFor(page, (x) => x.tubes.length > 0 && x.hint.length > 0, "a figure with a hint");
  const path = densify(hintPath(s).slice(1), 16);
  await touch(cdp, "touchStart", [path[0]]);
  await nextFrame(page);
  await drag(page, cdp, path.slice(1));
  const won = await waitFor(page, (x) => x.tubes.every((t) => t.completed), "every tube drawn", 8000);
  await touch(cdp, "touchEnd", []);
  await nextFrame(page);
  return won;
}
