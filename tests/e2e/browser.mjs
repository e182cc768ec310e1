// Shared helpers for driving the web build in Debian's Chromium: find the browser on PATH, serve
// the site, open a phone-sized page with touch, read the game's snapshot, send trusted touches
// through the DevTools protocol.
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "./server.mjs";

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

// A phone: 390 x 844 CSS pixels at two device pixels each, with touch. (Software WebGL pays for
// every pixel on the CPU; two per CSS pixel still exercises the high-density path.)
export async function openPhone(browser, url, { width = 390, height = 844, scale = 2 } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale, hasTouch: true, isMobile: true });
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

// The stored hint as one screen path: each step's tube in its drawing direction.
export function hintPath(s) {
  const path = [];
  for (const step of s.hint) {
    const pts = s.tubes[step.tube].points.slice();
    if (step.comingFromOne) pts.reverse();
    path.push(...pts);
  }
  return path;
}

// Moves one finger along a path, one animation frame per step, keeping `extra` fingers where
// they are.
export async function drag(page, cdp, path, extra = []) {
  for (const p of path) {
    await touch(cdp, "touchMove", [p, ...extra]);
    await nextFrame(page);
  }
}
