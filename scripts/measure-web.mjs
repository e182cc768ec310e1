// Measures the web build (run through scripts/measure-web, which builds it first):
//   1. transfer size: every byte of a first visit (the page, the program, the offline worker's
//      install), from the browser's own network log, with any file fetched more than once named,
//      checked against what the server sent; and the install icons' size;
//   2. page load to the first drawn frame in headless Chromium, as a ratio to the empty WebGL page
//      built the same way, both loaded alternately in the same run (median of each), in a browser
//      driven by plain protocol calls, so neither page runs the test driver's script meanwhile;
//   3. per-frame costs while a finger draws the first figure: the frame interval, the game's own
//      CPU time per frame (the engine's frame) and the renderer's CPU time per frame;
//   4. idle: the CPU time the whole browser (every process it started) spends over 10 s on the
//      game's level screen (stored level 3: the tutorial's hand never rests) with nothing touched, against the same for the empty WebGL page, a
//      fresh browser for each, alternately (median of each), and how many frames the game drew.
//
//   5. with --lighthouse: Lighthouse's mobile audit (npm package in scripts/lighthouse, installed
//      from its lock file) of the game's page and of the empty page: first and largest contentful
//      paint, speed index, total blocking time, the run's warnings and the audits that failed.
//
// The empty page clears its canvas once and then waits for events; its WebGL context has the
// game's attributes and no extension turned on, as the game's.
//
//   node scripts/measure-web.mjs [--runs N] [--idle-runs N] [--web DIR] [--json FILE] [--lighthouse] [--quick]
import { spawnSync } from "node:child_process";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { ensurePackages } from "../tests/e2e/packages.mjs";
import { bareChromium } from "./bare-chromium.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const args = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : dflt;
};
// --web names another build's folder (with site/ and baseline/), to compare two builds.
const web = resolve(opt("--web", join(root, "build/web")));
const runs = Math.max(1, Number(opt("--runs", 5)));
const idleRuns = Math.max(1, Number(opt("--idle-runs", 3)));
const jsonOut = opt("--json", "");
const lighthouseToo = args.includes("--lighthouse");
// --quick: the first visit and the load figures only (paired runs of two builds).
const quick = args.includes("--quick");
// The worker's own downloads appear in the context's network log.
process.env.PW_EXPERIMENTAL_SERVICE_WORKER_NETWORK_EVENTS = "1";

if (!ensurePackages()) process.exit(1);
const { densify, findChromium, hintPath, launch, nextFrame, openPhone, snapshot, startServer, touch, waitFor } =
  await import("../tests/e2e/browser.mjs");

const kb = (n) => (n / 1024).toFixed(1);
const exe = findChromium();
if (!exe) {
  console.error("measure-web: no chromium on PATH (bash scripts/setup browser)");
  process.exit(1);
}
let served = null; // path -> [bytes sent, ...] while a first visit is counted
const { server, url } = await startServer(web, 0, "127.0.0.1", (path, bytes) => {
  if (served) (served[path] ||= []).push(bytes);
});
const browser = await launch(exe);

// --- 1. every byte of a first visit ---
// A fresh context (no cache, no worker) loads the page, draws the first frame and installs the
// offline copy; the network log lists each response's bytes on the wire (headers and gzip body).
async function firstVisit() {
  served = {};
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const log = [];
  const pending = [];
  context.on("response", (res) => {
    const req = res.request();
    if (!/^https?:/.test(req.url())) return; // blob: and data: addresses are read from memory
    const path = new URL(req.url()).pathname, worker = !!req.serviceWorker();
    // The sizes of a response whose body was streamed away are sometimes not kept: its length
    // header then gives the body's bytes on the wire. A response with no bytes on the wire at all
    // came from the browser's own cache: it is listed, but it is no download.
    const length = Number(res.headers()["content-length"] || 0);
    pending.push(res.finished().then(() => req.sizes())
      .then((z) => (z.responseHeadersSize + z.responseBodySize <= 0 ? 0 : z.responseHeadersSize + (z.responseBodySize > 0 ? z.responseBodySize : length)))
      .catch(() => length).then((bytes) => log.push({ path, bytes, cached: bytes <= 0, worker })));
  });
  const page = await context.newPage();
  await page.goto(url + "site/index.html");
  await page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(r && r.active && r.active.state === "activated");
  }, null, { timeout: 30000, polling: 250 });
  await page.waitForTimeout(1500); // late requests (icons) come in
  await Promise.all(pending);
  await context.close();
  const seen = served;
  served = null;
  return { log, served: seen };
}
const visit = await firstVisit();
const byPath = new Map();
for (const r of visit.log) {
  const e = byPath.get(r.path) || { path: r.path, bytes: 0, count: 0, worker: 0, cached: 0 };
  if (r.cached) {
    e.cached += 1;
  } else {
    e.bytes += r.bytes;
    e.count += 1;
    e.worker += r.worker ? 1 : 0;
  }
  byPath.set(r.path, e);
}
const sizes = [...byPath.values()].sort((a, b) => b.bytes - a.bytes);
const wire = sizes.reduce((a, f) => a + f.bytes, 0);
const twice = sizes.filter((f) => f.count > 1).map((f) => f.path);
const sent = Object.values(visit.served).flat();
const sentTwice = Object.entries(visit.served).filter(([, xs]) => xs.length > 1).map(([p]) => p);
console.log("First visit, from the browser's network log (bytes on the wire: headers and gzip bodies):");
for (const f of sizes)
  console.log(`  ${f.path.replace(/^\/site\//, "").padEnd(22)} ${kb(f.bytes).padStart(8)} KB` +
              (f.count > 1 ? `  fetched ${f.count} times${f.worker ? ` (${f.worker} by the worker)` : ""}` : "") +
              (f.cached ? `  and ${f.cached} time${f.cached > 1 ? "s" : ""} from the browser's cache` : ""));
const downloads = visit.log.filter((r) => !r.cached).length;
console.log(`  ${"total".padEnd(22)} ${kb(wire).padStart(8)} KB in ${downloads} downloads (goal <= 400); ` +
            `fetched twice: ${twice.length ? twice.join(", ") : "none"}`);
console.log(`  the server sent ${kb(sent.reduce((a, n) => a + n, 0))} KB of bodies in ${sent.length} responses; ` +
            `sent twice: ${sentTwice.length ? sentTwice.join(", ") : "none"}`);
const icons = ["icon-512.png", "icon-maskable-512.png"].map((f) => {
  const raw = readFileSync(join(web, "site", f));
  return { file: f, raw: raw.length, gzip: gzipSync(raw, { level: 9 }).length };
});
const iconsGzip = icons.reduce((a, f) => a + f.gzip, 0);
console.log(`Install icons (fetched only when a browser installs): ${icons.map((f) => `${f.file} ${kb(f.gzip)} KB`).join(", ")}; ` +
            `together ${kb(iconsGzip)} KB gzip (goal <= 40)`);
const total = { wire, twice, sentTwice, iconsGzip };

// --- 2. load to first frame, game vs empty WebGL page ---
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
// Timed in a browser of its own that runs no driver script in the pages (see bare-chromium.mjs).
const bare = await bareChromium(exe);
const firstFrame = (page) => bare.firstFrame(url + page, { scale: 3 });
const game = [], empty = [];
await firstFrame("baseline/empty.html"); // warm the server's cache and the browser's start-up
await firstFrame("site/index.html");
for (let i = 0; i < runs; i++) {
  empty.push(await firstFrame("baseline/empty.html"));
  game.push(await firstFrame("site/index.html"));
}
await bare.close();
const ratio = median(game) / median(empty);
console.log(`Load to first drawn frame, median of ${runs} (fresh context each, gzip over loopback):`);
console.log(`  empty WebGL page ${median(empty).toFixed(1)} ms, game ${median(game).toFixed(1)} ms, ratio ${ratio.toFixed(2)} (goal <= 1.3)`);

// --- 3. per-frame costs while drawing ---
let perFrame = null, idle = null;
if (!quick) {
const phone = await openPhone(browser, url + "site/index.html", { scale: 3 });
const s0 = await waitFor(phone.page, (x) => x.scene === "level" && x.hint.length > 0, "the level scene", 10000);
await phone.page.waitForTimeout(2500); // the averages cover the last 120 frames: idle ones
idle = (await snapshot(phone.page)).stats;
const path = densify(hintPath(s0), 4);
await touch(phone.cdp, "touchStart", [path[0]]);
const samples = [];
for (let i = 1; i < path.length; i++) {
  await touch(phone.cdp, "touchMove", [path[i]]);
  await nextFrame(phone.page);
  if (i % 30 === 0) samples.push((await snapshot(phone.page)).stats);
}
samples.push((await snapshot(phone.page)).stats);
await touch(phone.cdp, "touchEnd", []);
const frames = path.length;
const mean = (k) => samples.reduce((a, s) => a + s[k], 0) / samples.length;
perFrame = { frameInterval: mean("frameInterval"), gameCpu: mean("gameCpu"), drawCpu: mean("drawCpu"), drawCalls: mean("drawCalls") };
console.log(`Per frame while drawing the first figure (${frames} frames, 390x844 CSS px at 3x, WebGL in SwiftShader):`);
console.log(`  frame interval ${perFrame.frameInterval.toFixed(2)} ms, game CPU ${perFrame.gameCpu.toFixed(3)} ms (goal < 1), ` +
            `renderer CPU ${perFrame.drawCpu.toFixed(3)} ms, ${perFrame.drawCalls.toFixed(0)} draw calls`);
console.log(`  idle, for comparison: frame interval ${idle.frameInterval.toFixed(2)} ms, game CPU ${idle.gameCpu.toFixed(3)} ms, ` +
            `renderer CPU ${idle.drawCpu.toFixed(3)} ms`);
await phone.context.close();
}
await browser.close();

// --- 4. idle CPU, game vs empty WebGL page ---
let idleGame = [], idleEmpty = [], idleDrawn = [], idleRatio = null;
if (!quick) {
// CPU seconds (user + system) of everything a process started (not the process itself), from
// /proc: for this script, the one browser running at the time.
function descendantsCpuSeconds(rootPid) {
  const parent = new Map();
  const ticks = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^[0-9]+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(Number(name), Number(fields[1]));
      ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
    } catch {}
  }
  let sum = 0;
  for (const [pid, t] of ticks) {
    for (let p = parent.get(pid) ?? 0; p > 1; p = parent.get(p) ?? 0) {
      if (p === rootPid) {
        sum += t;
        break;
      }
    }
  }
  return sum / 100; // USER_HZ
}
const idleSeconds = 10;
async function idleCpu(page) {
  const b = await launch(exe);
  // A stored level past the tutorial, whose hand demonstrates the stroke without end.
  const context = await b.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await context.addInitScript(() => localStorage.setItem("quillstroke/level", "3"));
  const phone = { context, page: await context.newPage() };
  await phone.page.goto(url + page);
  await phone.page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
  const isGame = page.startsWith("site/");
  if (isGame) await waitFor(phone.page, (x) => x.scene === "level", "the level scene", 15000);
  await phone.page.waitForTimeout(3000); // start-up settles
  const before = descendantsCpuSeconds(process.pid);
  const drawnBefore = isGame ? (await snapshot(phone.page)).stats.framesDrawn : 0;
  await new Promise((r) => setTimeout(r, idleSeconds * 1000));
  const cpu = descendantsCpuSeconds(process.pid) - before;
  const drawn = isGame ? (await snapshot(phone.page)).stats.framesDrawn - drawnBefore : 0;
  await phone.context.close();
  await b.close();
  return { cpu, drawn };
}
for (let i = 0; i < idleRuns; i++) {
  idleEmpty.push((await idleCpu("baseline/empty.html")).cpu);
  const g = await idleCpu("site/index.html");
  idleGame.push(g.cpu);
  idleDrawn.push(g.drawn);
}
idleRatio = median(idleGame) / median(idleEmpty);
console.log(`Idle for ${idleSeconds} s on the level screen, whole browser CPU, median of ${idleRuns} (fresh browser each):`);
console.log(`  empty WebGL page ${median(idleEmpty).toFixed(2)} CPU-s, game ${median(idleGame).toFixed(2)} CPU-s, ` +
            `ratio ${idleRatio.toFixed(2)} (goal <= 1.2); game frames drawn while idle: ${idleDrawn.join(", ")}`);
}
// --- 5. Lighthouse (mobile) on the game's page and the empty page ---
let audits = null;
if (lighthouseToo) {
  const dir = join(root, "scripts/lighthouse");
  const lockVersion = JSON.parse(readFileSync(join(dir, "package-lock.json"), "utf8")).packages["node_modules/lighthouse"].version;
  let have = null;
  try {
    have = JSON.parse(readFileSync(join(dir, "node_modules/lighthouse/package.json"), "utf8")).version;
  } catch {}
  if (have !== lockVersion) {
    console.log(`installing lighthouse ${lockVersion} from the lock file`);
    const r = spawnSync("npm", ["ci", "--no-audit", "--no-fund", "--ignore-scripts"], { cwd: dir, stdio: "inherit" });
    if (r.status !== 0) process.exit(1);
  }
  const { default: lighthouse } = await import(join(dir, "node_modules/lighthouse/core/index.js"));
  const chromeLauncher = await import(join(dir, "node_modules/chrome-launcher/dist/index.js"));
  const ms = (a) => (a && typeof a.numericValue === "number" ? `${a.numericValue.toFixed(0)} ms` : "n/a");
  audits = {};
  for (const [what, page] of [["game", "site/index.html"], ["empty page", "baseline/empty.html"]]) {
    // A fresh browser for each: nothing cached, no worker installed. Its WebGL and compositing
    // run on the same software GPU as every other figure here and the browser tests; with the
    // browser's own default, each drawn frame of the game held the page's thread for hundreds of
    // milliseconds, and the audit counted minutes of blocking time that no other run shows.
    const chrome = await chromeLauncher.launch({
      chromePath: exe,
      chromeFlags: ["--headless=new", "--no-sandbox", "--no-first-run", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
    });
    try {
      const result = await lighthouse(url + page, { port: chrome.port, logLevel: "error", output: "json" });
      const lhr = result.lhr;
      const a = lhr.audits;
      const failed = Object.values(a)
        .filter((x) => x.score !== null && x.score < 0.9 && ["binary", "numeric", "metricSavings"].includes(x.scoreDisplayMode))
        .map((x) => x.id);
      const scores = Object.fromEntries(Object.entries(lhr.categories).map(([k, c]) => [k, c.score]));
      audits[what] = {
        fcp: a["first-contentful-paint"]?.numericValue, lcp: a["largest-contentful-paint"]?.numericValue,
        speedIndex: a["speed-index"]?.numericValue,
        tbt: a["total-blocking-time"]?.numericValue, failed, scores,
      };
      console.log(`Lighthouse ${lhr.lighthouseVersion} (mobile) on the ${what}: FCP ${ms(a["first-contentful-paint"])}, ` +
                  `LCP ${ms(a["largest-contentful-paint"])}, ` +
                  `speed index ${ms(a["speed-index"])}, total blocking time ${ms(a["total-blocking-time"])}` +
                  (what === "game" ? " (goal <= 200)" : ""));
      console.log(`  scores ${Object.entries(scores).map(([k, v]) => `${k} ${v === null ? "n/a" : Math.round(v * 100)}`).join(", ")}`);
      console.log(`  failed audits: ${failed.length ? failed.join(", ") : "none"}`);
      if (lhr.runWarnings?.length) console.log(`  warnings: ${lhr.runWarnings.join(" | ")}`);
      const metricsError = a["first-contentful-paint"]?.errorMessage || a["largest-contentful-paint"]?.errorMessage;
      if (metricsError) console.log(`  the run is not valid: ${metricsError}`);
    } finally {
      await chrome.kill();
    }
  }
}
server.close();

if (jsonOut) {
  const idleCpuFigures = { game: idleGame, empty: idleEmpty, ratio: idleRatio, drawn: idleDrawn };
  writeFileSync(jsonOut, JSON.stringify({ sizes, total, load: { game, empty, ratio }, perFrame, idle, idleCpu: idleCpuFigures, audits }, null, 2));
  console.log(`written ${jsonOut}`);
}
