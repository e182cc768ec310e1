// The page's loader: it checks the program's files against the sizes written into the page, and
// starts the game without waiting for build.json, which only names the build for the offline copy.
// QS_WEB_SITE names the built site.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { appendFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { expectRefused, findChromium, launch, pageWithErrors, phoneContext, waitFor, withCopy } from "./browser.mjs";

const site = process.env.QS_WEB_SITE;

const withServedCopy = (fn) => withCopy(site, fn);
const offlineState = (page) =>
  page.evaluate(async () => ({ caches: await caches.keys(), worker: !!(await navigator.serviceWorker.getRegistration()) }));

describe("loader", () => {
  let browser;
  before(async () => { browser = await launch(findChromium()); });
  after(async () => { await browser?.close(); });

  // A server half way through an upload: one file already of the next build.
  for (const file of ["quillstroke.js", "quillstroke.wasm", "quillstroke.data"]) {
    test(`${file} of another size stops the load with a message and keeps nothing offline`, () =>
      withServedCopy(async (copy) => {
        appendFileSync(join(copy.dir, file), Buffer.alloc(64, 7));
        const context = await phoneContext(browser);
        const { page, errors } = await pageWithErrors(context);
        await expectRefused(page, copy.url, file, 15000);
        assert.equal(await page.evaluate(() => window.qsFirstFrame), undefined, "the game never starts");
        assert.ok(await page.evaluate(() => (({ display, visibility }) => display !== "none" && visibility !== "hidden")(getComputedStyle(document.getElementById("status")))),
                  "the loading screen stays, with its message");
        assert.deepEqual(await offlineState(page), { caches: [], worker: false });
        assert.deepEqual(errors, []);
        await context.close();
      }));
  }

  test("the game starts while build.json is still on its way, and keeps its offline copy once it comes", () =>
    withServedCopy(async (copy) => {
      const context = await phoneContext(browser);
      let release;
      const held = new Promise((r) => { release = r; });
      await context.route("**/build.json", async (route) => {
        await held;
        await route.continue();
      });
      const page = await context.newPage();
      await page.goto(copy.url);
      await page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
      assert.equal(await page.evaluate(() => window.quillstroke.build), null, "build.json has not been read yet");
      await waitFor(page, (x) => x.scene === "splash" || x.scene === "level", "the game running");
      release();
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
      const version = await page.evaluate(() => window.quillstroke.build);
      assert.match(version, /^[0-9a-f]{16}$/);
      assert.deepEqual((await offlineState(page)).caches, [`quillstroke-${version}`]);
      await context.close();
    }));

  test("without build.json the game still plays, with no offline copy", () =>
    withServedCopy(async (copy) => {
      rmSync(join(copy.dir, "build.json"));
      const context = await phoneContext(browser);
      const { page, errors } = await pageWithErrors(context);
      const warned = page.waitForEvent("console", { predicate: (m) => /no build listing/.test(m.text()), timeout: 30000 });
      await page.goto(copy.url);
      await page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
      await warned;
      await waitFor(page, (x) => x.scene === "level" && x.tubes.length > 0, "the level scene", 15000);
      assert.deepEqual(await offlineState(page), { caches: [], worker: false });
      assert.deepEqual(errors, []);
      await context.close();
    }));
});
