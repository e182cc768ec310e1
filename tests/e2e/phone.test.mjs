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
import {
  densify, drag, findChromium, hintStep, launch, nextFrame, openPhone, phoneContext, servedCopy, snapshot, startServer, tapAt, touch,
  waitFor,
} from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const webSource = join(here, "../../backends/web");
const site = process.env.QS_WEB_SITE;
const out = process.env.QS_E2E_OUT;
if (out) mkdirSync(out, { recursive: true });

// A copy of the site that a test may change, served on its own port.
// Stamps a site folder as the build does (build.json and sw.js from its files and the worker).
function stamp(dir, worker = join(webSource, "sw.js")) {
  const r = spawnSync("cmake", [`-DSITE=${dir}`, `-DWORKER=${worker}`, "-P", join(webSource, "StampSite.cmake")],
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
    const copy = await servedCopy(site);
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
    const copy = await servedCopy(site);
    try {
      const { context, page, cdp, errors } = await openPhone(browser, copy.url);
      await controlled(page);
      const version = await page.evaluate(() => window.quillstroke.build);
      assert.deepEqual(await cacheNames(page), [`quillstroke-${version}`]);
      // The offline copy reuses what the first visit downloaded, and the icon serves the loading
      // screen and the tab from one download.
      for (const file of ["/quillstroke.wasm", "/quillstroke.data", "/quillstroke.js", "/build.json", "/icon-192.png"])
        assert.equal(copy.requests.get(file), 1, `${file} downloaded once`);
      await context.setOffline(true);
      copy.close();  // no server either: everything must come from the offline copy
      await page.reload();
      await page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
      const s = await waitFor(page, (x) => x.scene === "level" && x.tubes.length > 0 && x.hint.length > 0, "the level scene offline");
      // A stroke along the first hint tube draws it.
      const first = hintStep(s);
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
    const copy = await servedCopy(site);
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

  test("a build that changes only the offline worker is a new version and takes over", async () => {
    const copy = await servedCopy(site);
    const next = mkdtempSync(join(tmpdir(), "qs-next-"));
    try {
      const { context, page, errors } = await openPhone(browser, copy.url);
      await controlled(page);
      const first = await page.evaluate(() => window.quillstroke.build);

      // The same game files stamped again keep the version; stamped with a worker whose code
      // changed, they are a new one.
      cpSync(copy.dir, next, { recursive: true });
      assert.equal(stamp(next), first, "stamping the same files and worker again keeps the version");
      const worker = join(next, "sw.js.template");
      const answer = 'self.addEventListener("message", (e) => { if (e.data === "which") e.source.postMessage("changed"); });';
      writeFileSync(worker, `${readFileSync(join(webSource, "sw.js"), "utf8")}\n${answer}\n`);
      const second = stamp(next, worker);
      rmSync(worker);
      assert.notEqual(second, first, "a changed worker is a new version");
      const files = (dir) => JSON.parse(readFileSync(join(dir, "build.json"), "utf8")).files;
      assert.deepEqual(files(next), files(copy.dir), "the game's files are the same");

      // Uploaded as the build copies it, the worker last: the new worker installs and takes over.
      cpSync(join(next, "build.json"), join(copy.dir, "build.json"));
      cpSync(join(next, "sw.js"), join(copy.dir, "sw.js"));
      assert.equal(await checkForUpdate(page), "activated");
      assert.deepEqual(await cacheNames(page), [`quillstroke-${second}`]);
      await page.reload();
      await page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
      assert.equal(await page.evaluate(() => window.quillstroke.build), second);
      const which = await page.evaluate(() => new Promise((done) => {
        navigator.serviceWorker.addEventListener("message", (e) => done(e.data), { once: true });
        navigator.serviceWorker.controller.postMessage("which");
        setTimeout(() => done("no answer"), 5000);
      }));
      assert.equal(which, "changed", "the worker in charge of the page is the changed one");
      assert.deepEqual(pageErrors(errors), []);
      await context.close();
    } finally {
      rmSync(next, { recursive: true, force: true });
      copy.close();
    }
  });

  test("the loading screen shows real progress before the first frame", async () => {
    const copy = await servedCopy(site);
    try {
      const context = await phoneContext(browser);
      const page = await context.newPage();
      // A slow line (about 400 KB/s), so the bar can be watched filling.
      const cdp = await context.newCDPSession(page);
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 20, downloadThroughput: 400 * 1024, uploadThroughput: -1 });
      await page.goto(copy.url);
      const seen = [];
      let pictured = false;
      while (!(await page.evaluate(() => window.qsFirstFrame !== undefined))) {
        seen.push(await page.evaluate(() => Number(document.getElementById("status").getAttribute("aria-valuenow"))));
        if (out && !pictured && seen[seen.length - 1] > 30) {
          pictured = true;
          await page.screenshot({ path: join(out, "phone-loading.png") });
        }
        await new Promise((r) => setTimeout(r, 25));
      }
      assert.ok(seen.some((v) => v > 5 && v < 95), `the bar passes through values in between: ${[...new Set(seen)]}`);
      assert.ok(seen.every((v, i) => i === 0 || v >= seen[i - 1]), "the bar never goes back");
      assert.ok(await page.evaluate(() => window.quillstroke.loaded) === 1, "every byte counted");
      assert.ok(await page.evaluate(() => getComputedStyle(document.getElementById("status")).visibility === "hidden"),
                "the loading screen goes with the first frame");
      await context.close();
    } finally {
      copy.close();
    }
  });

  // A page of the given shape with the browser reporting these safe-area insets (CSS pixels).
  async function openShape(url, { width, height, scale, insets, reducedMotion = "no-preference" }) {
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale, hasTouch: true, isMobile: scale > 1, reducedMotion });
    // Past the tutorial, on the level screen with its whole top band.
    await context.addInitScript(() => localStorage.setItem("quillstroke/level", "1"));
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    const cdp = await context.newCDPSession(page);
    if (insets) await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets });
    await page.goto(url);
    await page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
    const s = await waitFor(page, (x) => x.scene === "level" && x.tubes.length > 0 && x.controls.length >= 6, "the level scene", 15000);
    return { context, page, cdp, errors, s };
  }

  const shapes = [
    { name: "phone-landscape", width: 844, height: 390, scale: 3, insets: { top: 0, left: 47, bottom: 21, right: 47 } },
    { name: "wide-desktop", width: 1920, height: 1080, scale: 1, insets: { top: 30, left: 0, bottom: 0, right: 20 } },
    { name: "tablet", width: 820, height: 1180, scale: 2, insets: { top: 24, left: 0, bottom: 20, right: 0 } },
    { name: "tall-phone", width: 390, height: 844, scale: 3, insets: { top: 47, left: 0, bottom: 34, right: 0 } },
  ];
  for (const shape of shapes) {
    test(`${shape.name}: every control inside the viewport and the safe area, none overlapping, large enough to touch`, async () => {
      const server = await startServer(site);
      try {
        const { context, page, cdp, errors, s } = await openShape(server.url, shape);
        const { top, left, bottom, right } = shape.insets;
        assert.deepEqual(s.safeInsets.map(Math.round), [left, right, top, bottom], "the insets reach the game");
        const safe = { x0: left, y0: top, x1: shape.width - right, y1: shape.height - bottom };
        const e = 0.5;  // rounding of device pixels
        // The level screen's controls. The advert overlay's banner is placed by the advert code,
        // full width along the bottom edge, and is not part of this layout.
        const controls = s.controls.filter((c) => !/banner/i.test(c.name));
        assert.ok(controls.length >= 7, `the top band's controls: ${controls.map((c) => c.name)}`);
        for (const c of controls) {
          const [x, y, w, h] = c.rect;
          assert.ok(x >= safe.x0 - e && y >= safe.y0 - e && x + w <= safe.x1 + e && y + h <= safe.y1 + e,
                    `${c.name} ${JSON.stringify(c.rect)} inside ${JSON.stringify(safe)}`);
          assert.ok(w >= 48 - e && h >= 48 - e, `${c.name} is at least 48 CSS pixels (${w} x ${h})`);
        }
        for (let i = 0; i < controls.length; i++)
          for (let j = i + 1; j < controls.length; j++) {
            const [a, b] = [controls[i].rect, controls[j].rect];
            const apart = a[0] + a[2] <= b[0] + e || b[0] + b[2] <= a[0] + e || a[1] + a[3] <= b[1] + e || b[1] + b[3] <= a[1] + e;
            assert.ok(apart, `${controls[i].name} and ${controls[j].name} overlap`);
          }
        // Along the whole top edge, not crowded in a corner.
        const topNames = ["settingsBtn", "levelsBtn", "shopbutton", "restartBtn", "skiplevel", "hint"];
        const xs = controls.filter((c) => topNames.includes(c.name)).map((c) => c.rect[0]);
        assert.equal(xs.length, 6, "the six top buttons");
        assert.ok(Math.min(...xs) - safe.x0 < 80 && safe.x1 - (Math.max(...xs) + 48) > -e && safe.x1 - Math.max(...xs) < 200,
                  `top buttons span the width: ${xs.map(Math.round)}`);
        // Each panel, opened from its button: its controls inside the viewport and the insets,
        // apart from each other and at least 48 CSS pixels (CSS pixels are dp) on both sides.
        const smallest = {};
        for (const [opener, panel, closer] of [["settingsBtn", "settingsPanel", "settingsClose"],
                                               ["levelsBtn", "levelSelect", "levelSelectClose"],
                                               ["tutorialBtn", "howtoPanel", "tutorialBack"],
                                               ["shopbutton", "shopPanel", "closeShop"]]) {
          const at = (x, name) => x.buttons.find((b) => b.name === name);
          await tapAt(page, cdp, at(await snapshot(page), opener).center);
          const open = await waitFor(page, (x) => x.active.includes(panel) && at(x, closer) !== undefined, `the ${panel}`, 5000);
          const buttonNames = new Set(open.buttons.map((b) => b.name));
          // The panel's own controls: not the top band it covers, not the advert overlay, and not
          // the level cells, which scroll under the list's header and footer by design.
          const band = new Set(["settingsBtn", "levelsBtn", "shopbutton", "restartBtn", "skiplevel", "hint", "tutorialBtn"]);
          const own = open.controls.filter((c) => buttonNames.has(c.name) && !band.has(c.name) && !/banner|^ad/i.test(c.name));
          const panelControls = own.filter((c) => !/^level\d+$/.test(c.name));
          // Cells scrolled out of view are hidden by the header and footer; the ones in view count.
          const cells = own.filter((c) => /^level\d+$/.test(c.name) && c.rect[1] >= safe.y0 && c.rect[1] + c.rect[3] <= safe.y1);
          if (panel === "levelSelect") assert.ok(cells.length >= 4, `a row of level cells in view: ${cells.length}`);
          assert.ok(panelControls.some((c) => c.name === closer), `${panel} shows ${closer}`);
          for (const c of panelControls) {
            const [x, y, w, h] = c.rect;
            assert.ok(x >= safe.x0 - e && y >= safe.y0 - e && x + w <= safe.x1 + e && y + h <= safe.y1 + e,
                      `${panel}: ${c.name} ${JSON.stringify(c.rect)} inside ${JSON.stringify(safe)}`);
          }
          for (let i = 0; i < panelControls.length; i++)
            for (let j = i + 1; j < panelControls.length; j++) {
              const [a, b] = [panelControls[i].rect, panelControls[j].rect];
              const apart = a[0] + a[2] <= b[0] + e || b[0] + b[2] <= a[0] + e || a[1] + a[3] <= b[1] + e || b[1] + b[3] <= a[1] + e;
              // A layer over its own control (a shop cell's claim area) shares its rectangle.
              const layer = a.every((v, k) => Math.abs(v - b[k]) <= e);
              assert.ok(apart || layer, `${panel}: ${panelControls[i].name} and ${panelControls[j].name} overlap`);
            }
          const sized = [...panelControls, ...cells];
          const small = sized.filter((c) => c.rect[2] < 48 - e || c.rect[3] < 48 - e);
          assert.deepEqual(small.map((c) => `${c.name} ${c.rect[2].toFixed(0)}x${c.rect[3].toFixed(0)}`), [],
                           `${panel}: every control at least 48 CSS pixels`);
          smallest[panel] = Math.min(...sized.map((c) => Math.min(c.rect[2], c.rect[3]))).toFixed(1);
          if (out) {
            for (let i = 0; i < 30; i++) await nextFrame(page);
            await page.screenshot({ path: join(out, `phone-${shape.name}-${panel}.png`) });
          }
          await tapAt(page, cdp, at(open, closer).center);
          await waitFor(page, (x) => !x.active.includes(panel), `the ${panel} closed`, 5000);
        }
        console.log(`# ${shape.name}: smallest control per panel (CSS px) ${JSON.stringify(smallest)}`);
        // The figure lies on screen, clear of the controls.
        const pts = s.tubes.flatMap((t) => t.points);
        for (const [x, y] of pts) assert.ok(x > safe.x0 && x < safe.x1 && y > safe.y0 && y < safe.y1, `figure point ${x}, ${y} on screen`);
        if (out) {
          for (let i = 0; i < 90; i++) await nextFrame(page);  // pictures are painted over the first frames
          await page.screenshot({ path: join(out, `phone-${shape.name}.png`) });
        }
        assert.deepEqual(errors, []);
        await context.close();
      } finally {
        server.server.close();
      }
    });
  }

  // The advert overlay lays itself out: its close button and card are large enough to touch,
  // inside the safe area and apart, over the level in every tested shape.
  test("an interstitial and a rewarded advert keep their controls inside the safe area and large enough to touch", async () => {
    const server = await startServer(site);
    try {
      const e = 0.5;
      const seen = [];
      for (const shape of shapes)
        for (const format of ["interstitial", "rewarded"]) {
          const where = `${shape.name} ${format}`;
          const { context, page, errors } = await openShape(`${server.url}?adpreview=${format}`, shape);
          const s = await waitFor(page, (x) => x.active.includes("adPanel") && x.buttons.some((b) => b.name === "adClose"),
                                  `the ${format} advert`, 10000);
          const { top, left, bottom, right } = shape.insets;
          const safe = { x0: left, y0: top, x1: shape.width - right, y1: shape.height - bottom };
          // The panel's backdrop covers the whole screen on purpose, so nothing under it is touched.
          const controls = s.controls.filter((c) => /^ad/.test(c.name) && c.name !== "adPanel");
          assert.deepEqual(controls.map((c) => c.name).sort(), ["adCard", "adClose"], where);
          for (const c of controls) {
            const [x, y, w, h] = c.rect;
            assert.ok(x >= safe.x0 - e && y >= safe.y0 - e && x + w <= safe.x1 + e && y + h <= safe.y1 + e,
                      `${where}: ${c.name} ${JSON.stringify(c.rect)} inside ${JSON.stringify(safe)}`);
            assert.ok(w >= 48 - e && h >= 48 - e, `${where}: ${c.name} is at least 48 CSS pixels (${w} x ${h})`);
          }
          const [a, b] = controls.map((c) => c.rect);
          assert.ok(a[0] + a[2] <= b[0] + e || b[0] + b[2] <= a[0] + e || a[1] + a[3] <= b[1] + e || b[1] + b[3] <= a[1] + e,
                    `${where}: the card and the close button overlap`);
          seen.push(`${where} close ${controls.find((c) => c.name === "adClose").rect[2].toFixed(0)}`);
          if (out) {
            for (let i = 0; i < 30; i++) await nextFrame(page);
            await page.screenshot({ path: join(out, `phone-${shape.name}-ad-${format}.png`) });
          }
          assert.deepEqual(errors, []);
          await context.close();
        }
      console.log(`# advert close button (CSS px): ${seen.join(", ")}`);
    } finally {
      server.server.close();
    }
  });

  test("the reduced-motion preference softens the failure shake", async () => {
    const server = await startServer(site);
    try {
      const largestShake = async (reducedMotion) => {
        const { context, page, cdp, errors, s } = await openShape(server.url, { width: 390, height: 844, scale: 2, reducedMotion });
        assert.equal(s.reducedMotion, reducedMotion === "reduce");
        const first = hintStep(s);
        const half = densify(first.slice(0, Math.ceil(first.length / 2)));
        await touch(cdp, "touchStart", [half[0]]);
        await nextFrame(page);
        await drag(page, cdp, half.slice(1));
        const rest = (await snapshot(page)).camera;
        await touch(cdp, "touchEnd", []);  // lifted early: the stroke fails and the camera shakes
        let largest = 0;
        const end = Date.now() + 1500;
        while (Date.now() < end) {
          const x = await snapshot(page);
          largest = Math.max(largest, Math.hypot(x.camera[0] - rest[0], x.camera[1] - rest[1]));
          await nextFrame(page);
        }
        await waitFor(page, (x) => x.tubes.some((t) => t.material === "red") || x.tubes.every((t) => t.to - t.from < 0.02),
                      "the failure shown", 2000);
        assert.deepEqual(errors, []);
        await context.close();
        return largest;
      };
      const normal = await largestShake("no-preference");
      const soft = await largestShake("reduce");
      assert.ok(normal > 0.02, `the usual shake moves the camera (${normal})`);
      assert.ok(soft > 0 && soft <= normal * 0.5, `reduced motion shakes gently: ${soft} against ${normal}`);
    } finally {
      server.server.close();
    }
  });
});
