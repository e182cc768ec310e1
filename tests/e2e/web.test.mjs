// End-to-end test of the web build in headless Chromium: a player's touches on the first figure.
// QS_WEB_SITE names the built site; QS_E2E_OUT (optional) receives screenshots.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { densify, drag, hintPath, hintStep, nextFrame, openPhone, serveAndLaunch, snapshot, touch, waitFor } from "./browser.mjs";

const site = process.env.QS_WEB_SITE;
const out = process.env.QS_E2E_OUT;
if (out) mkdirSync(out, { recursive: true });

// Time allowed from the page's first frame to the level scene, past the splash.
const levelWait = 20000;
const isRed = (s) => s.tubes.some((t) => t.material === "red");
const isReset = (s) => s.tubes.every((t) => t.material !== "red" && !t.completed && t.to - t.from < 0.02);

describe("web build", () => {
  let url, browser;
  serveAndLaunch(site, (up) => ({ url, browser } = up));

  // A fresh page on the first figure, with its stroke path on screen.
  async function firstFigure() {
    const phone = await openPhone(browser, url);
    // The game opens on the splash; its bar takes about three seconds of game time.
    const s = await waitFor(phone.page, (x) => x.scene === "level" && x.tubes.length > 0 && x.hint.length > 0,
                            "the level scene", levelWait);
    const path = densify(hintPath(s));
    assert.ok(path.length > 10, "the hint path crosses the screen");
    return { ...phone, s, path };
  }

  test("tracing the first figure with touch drags wins and stores the next level", async () => {
    const { context, page, cdp, s, path, errors } = await firstFigure();
    assert.equal(s.tubes.filter((t) => t.completed).length, 0);
    assert.equal(s.audio, false, "no sound before the first gesture");
    await touch(cdp, "touchStart", [path[0]]);
    await nextFrame(page);
    assert.equal((await snapshot(page)).audio, true, "sound starts with the first touch");
    await drag(page, cdp, path.slice(1));
    const won = await waitFor(page, (x) => x.tubes.every((t) => t.completed && t.material === "green"), "every tube green");
    assert.ok(won.tubes.every((t) => t.to - t.from > 0.8), "every tube drawn");
    await touch(cdp, "touchEnd", []);
    // The stored level advances 1.5 s after the win; local storage holds it at once.
    await page.waitForFunction(() => localStorage.getItem("quillstroke/level") === "1", null, { timeout: 5000 });
    const after = await snapshot(page);
    assert.ok(!isRed(after), "a finished figure is not failed by lifting the finger");
    if (out) await page.screenshot({ path: join(out, "web-win.png") });
    assert.deepEqual(errors, []);
    // Closing the page loses nothing: a new page of the same browser profile reads it back.
    await page.close();
    const again = await context.newPage();
    await again.goto(url);
    const reloaded = await waitFor(again, (x) => x.scene === "level" && x.tubes.length > 0, "the level scene after a reload",
                                   levelWait);
    assert.equal(reloaded.prefs.level, 1);
    await context.close();
  });

  test("lifting the finger before the figure is complete flashes red, pulses, and resets", async () => {
    const { context, page, cdp, s, errors } = await firstFigure();
    // half of the first tube of the hint
    const first = hintStep(s);
    const half = densify(first.slice(0, Math.ceil(first.length / 2)));
    await touch(cdp, "touchStart", [half[0]]);
    await nextFrame(page);
    await drag(page, cdp, half.slice(1));
    const drawing = await snapshot(page);
    assert.ok(drawing.tubes.some((t) => t.to - t.from > 0.1), "part of a tube is drawn before the lift");
    await touch(cdp, "touchEnd", []);
    const red = await waitFor(page, isRed, "the red flash", 2000);
    if (out) await page.screenshot({ path: join(out, "web-fail.png") });
    assert.ok(red.haptics >= 1, "the failure pulse reaches the haptics");
    await waitFor(page, isReset, "the figure reset after the flash", 3000);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a second finger during the stroke fails it", async () => {
    const { context, page, cdp, path, errors } = await firstFigure();
    await touch(cdp, "touchStart", [path[0]]);
    await nextFrame(page);
    await drag(page, cdp, path.slice(1, 12));
    const before = await snapshot(page);
    assert.ok(!isRed(before));
    const second = [path[0][0] + 120, path[0][1] + 300];
    await touch(cdp, "touchStart", [path[11], second]);
    await nextFrame(page);
    await waitFor(page, isRed, "the red flash after a second finger", 2000);
    await touch(cdp, "touchEnd", []);
    await waitFor(page, isReset, "the figure reset", 3000);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a lost WebGL context comes back and the game draws again", async () => {
    const { context, page, errors } = await firstFigure();
    await page.evaluate(() => {
      window.qsLoseContext = document.getElementById("canvas").getContext("webgl").getExtension("WEBGL_lose_context");
      window.qsLoseContext.loseContext();
    });
    await waitFor(page, (x) => x.log.some((l) => l.includes("context lost")), "the loss to be noticed");
    await page.evaluate(() => window.qsLoseContext.restoreContext());
    const back = await waitFor(page, (x) => x.log.some((l) => l.includes("context restored")), "the context back");
    await nextFrame(page);
    assert.ok((await snapshot(page)).stats.drawCalls > 0, `drawing again: ${JSON.stringify(back.stats)}`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("the page going hidden pauses the game and coming back resumes it", async () => {
    const { context, page, errors } = await firstFigure();
    const setHidden = (hidden) =>
      page.evaluate((h) => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
    await setHidden(true);
    assert.equal((await snapshot(page)).paused, true);
    await setHidden(false);
    assert.equal((await snapshot(page)).paused, false);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
