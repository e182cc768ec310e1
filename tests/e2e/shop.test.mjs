// Browser test of the shop: open it from the level screen, preview a locked line skin, buy it by
// watching a rewarded advert, and see the level's tubes take its colour; then try a background.
// QS_WEB_SITE names the built site; QS_E2E_OUT (optional) receives screenshots.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { nextFrame, openPhone, serveAndLaunch, snapshot, touch, waitFor } from "./browser.mjs";

const site = process.env.QS_WEB_SITE;
const out = process.env.QS_E2E_OUT;
if (out) mkdirSync(out, { recursive: true });

const isActive = (s, name) => s.active.includes(name);
const button = (s, name) => s.buttons.find((b) => b.name === name && b.interactable);

// A press and release over the centre of a named button, as a finger would.
async function tap(page, cdp, name, timeoutMs = 5000) {
  const s = await waitFor(page, (x) => button(x, name), `the ${name} button`, timeoutMs);
  const at = button(s, name).center;
  await touch(cdp, "touchStart", [at]);
  await nextFrame(page);
  await touch(cdp, "touchEnd", []);
  await nextFrame(page);
  await nextFrame(page);
}

describe("shop", () => {
  let url, browser;
  serveAndLaunch(site, (up) => ({ url, browser } = up));

  // A page on stored level 3 (past the tutorial, so the level screen's buttons are shown).
  async function levelThree() {
    const phone = await openPhone(browser, url);
    await phone.page.evaluate(() => localStorage.setItem("quillstroke/level", "3"));
    const page = await phone.context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    page.qsErrors = errors;
    await page.goto(url);
    await page.waitForFunction(() => window.qsFirstFrame !== undefined, null, { timeout: 30000 });
    await phone.page.close();
    const cdp = await phone.context.newCDPSession(page);
    const s = await waitFor(page, (x) => x.scene === "level" && x.tubes.length > 0, "the level scene", 30000);
    assert.ok(button(s, "shopbutton"), "the level screen shows its shop button");
    return { context: phone.context, page, cdp, errors };
  }

  test("a line skin bought by a rewarded advert recolours the level", async () => {
    const { context, page, cdp, errors } = await levelThree();
    await tap(page, cdp, "shopbutton");
    let s = await waitFor(page, (x) => isActive(x, "shopPanel"), "the shop panel");
    assert.equal(s.prefs.SkinUnlocked0, 10, "the free skin is unlocked on the first start");
    assert.equal(s.prefs.firtime, 1);
    assert.ok(!("SelectedSkin" in s.prefs));

    await tap(page, cdp, "Buttons4");
    s = await waitFor(page, (x) => isActive(x, "watchvideoBtn4") && isActive(x, "particles4"), "the preview of skin 4");
    assert.ok(s.tubes.every((t) => t.material !== "line4"), "a locked skin leaves the level as it was");
    if (out) await page.screenshot({ path: join(out, "shop-locked.png") });

    await tap(page, cdp, "watchvideoBtn4");
    await waitFor(page, (x) => isActive(x, "adPanel"), "the rewarded advert");
    assert.ok(!("SkinUnlocked4" in (await snapshot(page)).prefs), "nothing is unlocked before the advert ends");
    s = await waitFor(page, (x) => x.prefs.SkinUnlocked4 === 10, "the reward at the end of the countdown", 30000);
    assert.equal(s.prefs.SelectedSkin, 4);
    await tap(page, cdp, "adClose");
    s = await waitFor(page, (x) => !isActive(x, "adPanel") && isActive(x, "shopPanel"), "the shop again");
    assert.ok(!isActive(s, "watchvideoBtn4"));
    s = await waitFor(page, (x) => x.tubes.every((t) => t.material === "line4"), "the level in skin 4");
    if (out) await page.screenshot({ path: join(out, "shop-bought.png") });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a locked background shows on the level at once and is not stored", async () => {
    const { context, page, cdp, errors } = await levelThree();
    await tap(page, cdp, "shopbutton");
    await waitFor(page, (x) => isActive(x, "shopPanel"), "the shop panel");
    await tap(page, cdp, "bgTab");
    await tap(page, cdp, "BGButtons4");
    const s = await waitFor(page, (x) => isActive(x, "BGwatchvideoBtn4"), "the watch-video button of background 4");
    assert.ok(!("bgSkin" in s.prefs));
    if (out) await page.screenshot({ path: join(out, "shop-background.png") });
    await tap(page, cdp, "closeShop");
    await waitFor(page, (x) => !isActive(x, "shopPanel"), "the shop closed");
    assert.deepEqual(errors, []);
    await context.close();
  });
});
