// The web store against what else may sit in the page's local storage: a foreign or damaged
// entry under the game's prefix (a lone UTF-16 surrogate, which no UTF-8 can carry) is skipped
// with a log line, and the player's real progress still loads and is never overwritten.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { serveAndLaunch, waitFor } from "./browser.mjs";

const site = process.env.QS_WEB_SITE;

describe("web store", () => {
  let url, browser;
  serveAndLaunch(site, (up) => ({ url, browser } = up));

  test("an entry with a lone surrogate costs only itself", async () => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    await context.addInitScript(() => {
      if (sessionStorage.getItem("planted")) return;
      sessionStorage.setItem("planted", "1");
      localStorage.setItem("quillstroke/level", "3");
      localStorage.setItem("quillstroke/SelectedSkin", "2");
      localStorage.setItem("quillstroke/bad\uD800name", "1");
      localStorage.setItem("quillstroke/badValue", "\uDC00");
      localStorage.setItem("someone-else/\uD800", "x");
    });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(url);
    await page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
    // Past the splash, which takes a few seconds of frames in software WebGL.
    const s = await waitFor(page, (x) => x.scene === "level" && x.tubes.length > 0, "the level scene", 20000);
    assert.equal(s.prefs.level, 3, `stored level kept: ${JSON.stringify(s.prefs)}`);
    assert.equal(s.prefs.SelectedSkin, 2);
    const skipped = s.log.filter((l) => l.includes("cannot be read; skipped"));
    assert.equal(skipped.length, 2, `one line per bad entry: ${JSON.stringify(s.log)}`);
    assert.ok(skipped.some((l) => l.includes("bad\uFFFDname")), skipped.join("\n"));
    assert.ok(skipped.some((l) => l.includes("badValue")), skipped.join("\n"));
    assert.equal(await page.evaluate(() => localStorage.getItem("quillstroke/level")), "3");
    assert.deepEqual(errors, []);
    await context.close();
  });
});
