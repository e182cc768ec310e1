// The game's files on the device and on their way: a damaged file in the offline copy is dropped
// and fetched again, a damaged first download never reaches the game, a damage that fetching
// again does not mend is reported with a Repair action that keeps the progress, a small storage
// quota leaves no partial offline copy, and two tabs never undo each other's progress nor record
// a level the one that fell behind did not play.
// QS_WEB_SITE names the built site.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expectRefused, findChromium, launch, loadNote, pageWithErrors, phoneContext, solve, waitFor, withCopy } from "./browser.mjs";

const site = process.env.QS_WEB_SITE;
const FILES = ["quillstroke.js", "quillstroke.wasm", "quillstroke.data"];

const withServedCopy = (fn) => withCopy(site, fn);

// The same number of bytes with one flipped in the middle: only a content check can tell.
function flipped(bytes) {
  const out = Buffer.from(bytes);
  out[out.length >> 1] ^= 0x5a;
  return out;
}
function damageOnServer(copy, file) {
  const path = join(copy.dir, file);
  writeFileSync(path, flipped(readFileSync(path)));
}

const started = (page) => page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
const repairShown = (page) => page.evaluate(() => !document.querySelector("#status .repair").hidden);

// A first visit that plays and leaves the complete offline copy, with the worker in charge.
async function installed(context, url) {
  const { page, errors } = await pageWithErrors(context);
  await page.goto(url);
  await started(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
  return { page, errors };
}

// The names each of this game's caches holds.
const cached = (page) =>
  page.evaluate(async () => {
    const out = {};
    for (const key of await caches.keys()) {
      const cache = await caches.open(key);
      out[key] = (await cache.keys()).map((r) => new URL(r.url).pathname.split("/").pop()).sort();
    }
    return out;
  });

// Replaces a file of the offline copy with bytes of the same size, one flipped.
const damageCached = (page, file) =>
  page.evaluate(async (name) => {
    for (const key of await caches.keys()) {
      const cache = await caches.open(key);
      const kept = await cache.match(name);
      if (!kept) continue;
      const bytes = new Uint8Array(await kept.arrayBuffer());
      bytes[bytes.length >> 1] ^= 0x5a;
      await cache.put(name, new Response(bytes, { headers: kept.headers }));
    }
  }, file);

const cachedHash = (page, file) =>
  page.evaluate(async (name) => {
    const key = (await caches.keys())[0];
    const kept = await (await caches.open(key)).match(name);
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await kept.arrayBuffer()));
    return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
  }, file);

describe("offline copy and downloads", () => {
  let browser;
  before(async () => { browser = await launch(findChromium()); });
  after(async () => { await browser?.close(); });

  for (const file of ["quillstroke.js", "quillstroke.wasm"]) {
    test(`a damaged ${file} in the offline copy is dropped and fetched again`, () =>
      withServedCopy(async (copy) => {
        const build = JSON.parse(readFileSync(join(copy.dir, "build.json"), "utf8"));
        const want = build.files.find((f) => f.name === file).sha256;
        const context = await phoneContext(browser);
        const { page, errors } = await installed(context, copy.url);
        await damageCached(page, file);
        assert.notEqual(await cachedHash(page, file), want);
        await page.reload();
        await started(page);
        await waitFor(page, (x) => x.scene === "splash" || x.scene === "level", "the game running");
        assert.equal(await cachedHash(page, file), want, "the good copy took the damaged one's place");
        assert.deepEqual(errors, []);
        await context.close();
      }));
  }

  for (const file of FILES) {
    test(`a same-size damaged ${file} on a first visit never reaches the game`, () =>
      withServedCopy(async (copy) => {
        damageOnServer(copy, file);
        const context = await phoneContext(browser);
        const { page, errors } = await pageWithErrors(context);
        await expectRefused(page, copy.url, file, 20000);
        assert.ok(await repairShown(page), "the Repair action is offered");
        assert.equal(await page.evaluate(() => window.qsFirstFrame), undefined, "the game never starts");
        assert.deepEqual(await cached(page), {});
        assert.deepEqual(errors, []);
        await context.close();
      }));
  }

  test("a damage that fetching again cannot mend offers Repair, which keeps the progress", () =>
    withServedCopy(async (copy) => {
      const context = await phoneContext(browser);
      const { page, errors } = await installed(context, copy.url);
      await page.evaluate(() => localStorage.setItem("quillstroke/level", "5"));
      const good = readFileSync(join(copy.dir, "quillstroke.js"));
      damageOnServer(copy, "quillstroke.js");
      await damageCached(page, "quillstroke.js");
      await page.reload();
      await page.waitForFunction(() => !document.querySelector("#status .repair").hidden, null, { timeout: 20000 });
      assert.match(await loadNote(page), /quillstroke\.js is not the file of this build.*Repair/);
      assert.equal(await page.evaluate(() => window.qsFirstFrame), undefined);

      writeFileSync(join(copy.dir, "quillstroke.js"), good);  // the server is right again
      await Promise.all([page.waitForNavigation(), page.click("#status .repair")]);
      await started(page);
      const s = await waitFor(page, (x) => x.scene === "level" && x.tubes.length > 0, "the level scene", 20000);
      assert.equal(s.prefs.level, 5, "the stored progress survives the repair");
      assert.equal(await page.evaluate(() => localStorage.getItem("quillstroke/level")), "5");
      assert.deepEqual(errors, []);
      await context.close();
    }));

  test("a storage quota too small for the offline copy leaves none of it", () =>
    withServedCopy(async (copy) => {
      const size = (f) => statSync(join(copy.dir, f)).size;
      // Room for the script and part of the code, and for everything but part of the data.
      const quotas = [size(FILES[0]) + size(FILES[1]) / 2, size(FILES[0]) + size(FILES[1]) + size(FILES[2]) / 2];
      for (const quota of quotas) {
        const context = await phoneContext(browser);
        const { page, errors } = await pageWithErrors(context);
        const cdp = await context.newCDPSession(page);
        await cdp.send("Storage.overrideQuotaForOrigin", { origin: new URL(copy.url).origin, quotaSize: Math.round(quota) });
        const refused = page.waitForEvent("console", { predicate: (m) => /offline copy not installed/.test(m.text()), timeout: 30000 });
        await page.goto(copy.url);
        await started(page);
        await refused;
        const kept = await cached(page);
        for (const [key, names] of Object.entries(kept))
          assert.deepEqual(names, [], `${key} holds part of the offline copy at quota ${quota}: ${names}`);
        assert.deepEqual(errors, []);
        await context.close();
      }
    }));

  test("storage that refuses writes is told once, in the game", () =>
    withServedCopy(async (copy) => {
      const context = await phoneContext(browser, { scale: 1 });
      await context.addInitScript(() => {
        localStorage.setItem("quillstroke/level", "3");
        localStorage.setItem("quillstroke/highestLevel", "3");
        Storage.prototype.setItem = () => { throw new DOMException("The quota has been exceeded.", "QuotaExceededError"); };
      });
      const { page, errors } = await pageWithErrors(context);
      await page.goto(copy.url);
      await started(page);
      let s = await waitFor(page, (x) => x.scene === "level" && x.tubes.length > 0, "the level scene", 20000);
      assert.ok(!s.active.includes("saveNotice"), "nothing to tell before a write is refused");
      await solve(page, await context.newCDPSession(page));
      s = await waitFor(page, (x) => x.active.includes("saveNotice"), "the notice that progress cannot be saved", 6000);
      assert.equal(s.log.filter((l) => l.includes("local storage refused a write")).length, 1);
      assert.deepEqual(errors, []);
      await context.close();
    }));

  test("two tabs on one store never undo each other's progress nor pass an unplayed level", () =>
    withServedCopy(async (copy) => {
      const context = await phoneContext(browser, { scale: 1 });
      await context.addInitScript(() => {
        if (localStorage.getItem("quillstroke/level") !== null) return;
        localStorage.setItem("quillstroke/level", "5");
        localStorage.setItem("quillstroke/highestLevel", "5");
      });
      const tabs = [];
      // A tab in the background gets no animation frames, so each is brought to the front before
      // it is waited on.
      for (let i = 0; i < 2; i++) {
        const { page, errors } = await pageWithErrors(context);
        await page.bringToFront();
        await page.goto(copy.url);
        await started(page);
        await waitFor(page, (x) => x.scene === "level" && x.tubes.length > 0, "the level scene", 20000);
        tabs.push({ page, errors, cdp: await context.newCDPSession(page) });
      }
      const [a, b] = tabs;
      // Tab a plays on to level 7 (its own writes, which tab b only hears of by the storage event).
      await a.page.evaluate(() => {
        localStorage.setItem("quillstroke/highestLevel", "7");
        localStorage.setItem("quillstroke/level", "7");
      });
      await b.page.bringToFront();
      await waitFor(b.page, (x) => x.prefs.highestLevel === 7 && x.prefs.level === 7, "tab b following tab a", 5000);
      // Tab a still shows level 6 and wins it: the store keeps level 7.
      await a.page.bringToFront();
      await solve(a.page, a.cdp);
      await waitFor(a.page, (x) => x.prefs.level === 7 && x.prefs.highestLevel === 7, "the win merged", 6000);
      assert.equal(await b.page.evaluate(() => localStorage.getItem("quillstroke/highestLevel")), "7");
      assert.equal(await b.page.evaluate(() => localStorage.getItem("quillstroke/level")), "7");
      // Tab b followed the store to level 7 but still shows level 6, and wins it: the win is of
      // level 6 and moves nothing past level 7, also once the card has run its course.
      await b.page.bringToFront();
      const shown = await waitFor(b.page, (x) => x.scene === "level", "tab b's level");
      assert.equal(shown.texts.find((t) => t.name === "LevelNo").text, "Level 6");
      await solve(b.page, b.cdp);
      await waitFor(b.page, (x) => x.active.includes("nextButton"), "tab b's next button", 6000);
      const stored = await b.page.evaluate(() => ({ ...localStorage }));
      assert.equal(stored["quillstroke/level"], "7");
      assert.equal(stored["quillstroke/highestLevel"], "7");
      assert.equal(stored["quillstroke/levelStars5"], "3");
      assert.equal(stored["quillstroke/levelStars7"], undefined);
      for (const t of tabs) assert.deepEqual(t.errors, []);
      await context.close();
    }));
});
