// The game as a phone holds it: installable (manifest and icons), playable offline after one
// visit, updated cleanly by a new build, and laid out inside the screen and its safe area.
// QS_WEB_SITE names the built site; QS_E2E_OUT (optional) receives screenshots.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { densify, drag, findChromium, hintPath, launch, nextFrame, openPhone, snapshot, startServer, touch, waitFor } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const webSource = join(here, "../../backends/web");
const site = process.env.QS_WEB_SITE;
const out = process.env.QS_E2E_OUT;
if (out) mkdirSync(out, { recursive: true });

// A copy of the site that a test may change, served on its own port.
async function servedCopy() {
  const dir = mkdtempSync(join(tmpdir(), "qs-site-"));
  cpSync(site, dir, { recursive: true });
  const { server, url } = await startServer(dir);
  const requests = new Map();  // path -> how often it was asked for
  server.on("request", (req) => requests.set(req.url, (requests.get(req.url) || 0) + 1));
  return { dir, url, requests, close: () => { server.close(); rmSync(dir, { recursive: true, force: true }); } };
}

// Stamps a site folder as the build does (build.json and sw.js from its files).
function stamp(dir) {
  const r = spawnSync("cmake", [`-DSITE=${dir}`, `-DWORKER=${join(webSource, "sw.js")}`, "-P", join(webSource, "StampSite.cmake")],
                      { encoding: "utf8" });
  assert.equal(r.status, 0, r.stderr);
  return JSON.parse(readFileSync(join(dir, "build.json"), "utf8")).version;
}

// Page errors, leaving out the reloads these tests make on purpose.
const pageErrors = (errors) => errors.filter((e) => !e.startsWith("the page navigated"));
const cacheNames = (page) => page.evaluate(() => caches.keys());
const controlled = (page) =>
  page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });

// Asks the browser to look for a new worker now; resolves with what became of it.
const checkForUpdate = (page) =>
  page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update().catch(() => {});
    const w = reg.installing || reg.waiting;
    if (!w) return "none";
    if (w.state === "redundant" || w.state === "activated") return w.state;
    return new Promise((done) => w.addEventListener("statechange", () => {
      if (w.state === "redundant" || w.state === "activated") done(w.state);
    }));
  });

describe("phone", () => {
  let browser;
  before(async () => { browser = await launch(findChromium()); });
  after(async () => { await browser?.close(); });

  test("the manifest is valid for installing and its icons load", async () => {
    const copy = await servedCopy();
    try {
      const { context, page, cdp, errors } = await openPhone(browser, copy.url);
      await controlled(page);
      const { errors: parseErrors, data } = await cdp.send("Page.getAppManifest");
      assert.deepEqual(parseErrors, [], "the manifest parses without complaint");
      const m = JSON.parse(data);
      assert.equal(m.name, "Quillstroke");
      assert.equal(m.display, "standalone");
      assert.equal(m.orientation, "portrait");
      assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
      assert.match(m.background_color, /^#[0-9a-f]{6}$/);
      assert.ok(m.icons.some((i) => i.sizes === "192x192") && m.icons.some((i) => i.sizes === "512x512"));
      assert.ok(m.icons.some((i) => i.purpose === "maskable"), "a maskable icon for launchers that cut their own shape");
      // Every icon decodes at the size it claims, and is a picture rather than a flat square.
      for (const icon of m.icons) {
        const seen = await page.evaluate(async (src) => {
          const img = new Image();
          img.src = src;
          await img.decode();
          const c = document.createElement("canvas");
          c.width = img.naturalWidth;
          c.height = img.naturalHeight;
          const g = c.getContext("2d");
          g.drawImage(img, 0, 0);
          const px = g.getImageData(0, 0, c.width, c.height).data;
          const colours = new Set();
          for (let i = 0; i < px.length; i += 4 * 97) colours.add(px.slice(i, i + 4).join(","));
          return { size: `${img.naturalWidth}x${img.naturalHeight}`, colours: colours.size };
        }, icon.src);
        assert.equal(seen.size, icon.sizes, icon.src);
        assert.ok(seen.colours > 50, `${icon.src} shows a picture (${seen.colours} colours sampled)`);
      }
      // What the browser itself says stands between the page and installing it; a test profile
      // is always "incognito", which says nothing about the page.
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      const blocking = installabilityErrors.map((e) => e.errorId).filter((id) => id !== "in-incognito");
      assert.deepEqual(blocking, []);
      if (out) await page.screenshot({ path: join(out, "phone-installed-start.png") });
      assert.deepEqual(pageErrors(errors), []);
      await context.close();
    } finally {
      copy.close();
    }
  });

  test("after one visit the game loads and plays with the network cut", async () => {
    const copy = await servedCopy();
    try {
      const { context, page, cdp, errors } = await openPhone(browser, copy.url);
      await controlled(page);
      const version = await page.evaluate(() => window.quillstroke.build);
      assert.deepEqual(await cacheNames(page), [`quillstroke-${version}`]);
      // The offline copy reuses what the first visit downloaded.
      for (const file of ["/quillstroke.wasm", "/quillstroke.data", "/quillstroke.js"])
        assert.equal(copy.requests.get(file), 1, `${file} downloaded once`);
      await context.setOffline(true);
      copy.close();  // no server either: everything must come from the offline copy
      await page.reload();
      await page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
      const s = await waitFor(page, (x) => x.scene === "level" && x.tubes.length > 0 && x.hint.length > 0, "the level scene offline");
      // A stroke along the first hint tube draws it.
      const first = s.tubes[s.hint[0].tube].points.slice();
      if (s.hint[0].comingFromOne) first.reverse();
      const path = densify(first);
      await touch(cdp, "touchStart", [path[0]]);
      await nextFrame(page);
      await drag(page, cdp, path.slice(1));
      await waitFor(page, (x) => x.tubes[s.hint[0].tube].completed, "the first tube drawn offline", 3000);
      await touch(cdp, "touchEnd", []);
      assert.equal(await page.evaluate(() => window.quillstroke.build), version);
      assert.deepEqual(pageErrors(errors), []);
      await context.close();
    } finally {
      copy.close();
    }
  });

  test("a second build replaces the first whole, and a half-uploaded one is refused", async () => {
    const copy = await servedCopy();
    try {
      const { context, page, errors } = await openPhone(browser, copy.url);
      await controlled(page);
      const first = await page.evaluate(() => window.quillstroke.build);

      // The second build: a changed page, stamped as the build stamps it, in a folder beside.
      const next = mkdtempSync(join(tmpdir(), "qs-next-"));
      cpSync(copy.dir, next, { recursive: true });
      const page2 = readFileSync(join(next, "index.html"), "utf8").replace("</body>", "<i id=\"second-build\"></i>\n</body>");
      writeFileSync(join(next, "index.html"), page2);
      const second = stamp(next);
      assert.notEqual(second, first);

      // Mid-upload: the new worker is on the server but the page is still the old one. The new
      // worker refuses to install; the old build stays whole and in charge.
      cpSync(join(next, "sw.js"), join(copy.dir, "sw.js"));
      assert.equal(await checkForUpdate(page), "redundant");
      assert.deepEqual(await cacheNames(page), [`quillstroke-${first}`]);
      await page.reload();
      await page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
      assert.equal(await page.evaluate(() => window.quillstroke.build), first);

      // Upload finished: the new worker installs, takes over and drops the old cache; the next
      // start runs the new build.
      cpSync(next, copy.dir, { recursive: true });
      rmSync(next, { recursive: true, force: true });
      assert.equal(await checkForUpdate(page), "activated");
      assert.deepEqual(await cacheNames(page), [`quillstroke-${second}`]);
      await page.reload();
      await page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
      assert.equal(await page.evaluate(() => window.quillstroke.build), second);
      assert.ok(await page.evaluate(() => document.getElementById("second-build") !== null), "the new page is shown");
      await waitFor(page, (x) => x.scene === "level" && x.tubes.length > 0, "the level scene of the new build");
      assert.deepEqual(pageErrors(errors), []);
      await context.close();
    } finally {
      copy.close();
    }
  });

  test("the loading screen shows real progress before the first frame", async () => {
    const copy = await servedCopy();
    try {
      const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
      const page = await context.newPage();
      // A slow line (about 400 KB/s), so the bar can be watched filling.
      const cdp = await context.newCDPSession(page);
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 20, downloadThroughput: 400 * 1024, uploadThroughput: -1 });
      await page.goto(copy.url);
      const seen = [];
      while (!(await page.evaluate(() => window.qsFirstFrame !== undefined))) {
        seen.push(await page.evaluate(() => Number(document.getElementById("status").getAttribute("aria-valuenow"))));
        await new Promise((r) => setTimeout(r, 25));
      }
      assert.ok(seen.some((v) => v > 5 && v < 95), `the bar passes through values in between: ${[...new Set(seen)]}`);
      assert.ok(seen.every((v, i) => i === 0 || v >= seen[i - 1]), "the bar never goes back");
      assert.ok(await page.evaluate(() => window.quillstroke.loaded) === 1, "every byte counted");
      assert.ok(await page.evaluate(() => getComputedStyle(document.getElementById("status")).display === "none"),
                "the loading screen goes with the first frame");
      await context.close();
    } finally {
      copy.close();
    }
  });
});
