// Adverts in the web build: the stand-in's interstitial, rewarded advert and banner drawn over a
// level on a phone-shaped page, an interstitial closed by tapping its close button, a hint's
// advert closed early by touch saying why no hint came, and the
// direct network's collapsible banner asked for by "?collapsible", collapsed by its control.
// QS_WEB_SITE names the built site; QS_E2E_OUT (optional) receives screenshots.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { nextFrame, openPhone, serveAndLaunch, snapshot, touch, waitFor } from "./browser.mjs";

const site = process.env.QS_WEB_SITE;
const out = process.env.QS_E2E_OUT;
if (out) mkdirSync(out, { recursive: true });

const button = (s, name) => s.buttons.find((b) => b.name === name);
const isActive = (s, name) => s.active.includes(name);

describe("adverts in the web build", () => {
  let url, browser;
  serveAndLaunch(site, (up) => ({ url, browser } = up));

  async function openWith(preview) {
    const phone = await openPhone(browser, `${url}?adpreview=${preview}`);
    await waitFor(phone.page, (s) => s.scene === "level" && s.tubes.length > 0, "the level scene");
    return phone;
  }

  test("an interstitial covers the level and closes with a tap on its close button", async () => {
    const { context, page, cdp, errors } = await openWith("interstitial");
    const shown = await waitFor(page, (s) => isActive(s, "adPanel") && button(s, "adClose"), "the interstitial", 10000);
    if (out) await page.screenshot({ path: join(out, "web-ad-interstitial.png") });
    const tubesBefore = shown.tubes.map((t) => t.to - t.from);

    // A touch on the figure under the advert reaches the advert, not the game.
    const tube = shown.tubes[0].points;
    await touch(cdp, "touchStart", [tube[0]]);
    await nextFrame(page);
    await touch(cdp, "touchMove", [tube[tube.length - 1]]);
    await nextFrame(page);
    await touch(cdp, "touchEnd", []);
    await nextFrame(page);
    const under = await snapshot(page);
    assert.deepEqual(under.tubes.map((t) => t.to - t.from), tubesBefore, "nothing drawn under the advert");
    assert.ok(isActive(under, "adPanel"), "a tap elsewhere does not close it");

    const close = button(under, "adClose").center;
    await touch(cdp, "touchStart", [close]);
    await nextFrame(page);
    await touch(cdp, "touchEnd", []);
    const closed = await waitFor(page, (s) => !isActive(s, "adPanel"), "the interstitial to close");
    assert.ok(!button(closed, "adClose"), "the close button went with its panel");
    assert.ok(closed.log.every((l) => !/error/i.test(l)), JSON.stringify(closed.log));
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a rewarded advert counts down to its reward", async () => {
    const { context, page, errors } = await openWith("rewarded");
    await waitFor(page, (s) => isActive(s, "adPanel"), "the rewarded advert", 10000);
    // Part-way through its countdown.
    const start = Date.now();
    while (Date.now() - start < 1500) await nextFrame(page);
    const s = await snapshot(page);
    const progress = s.sliders.find((x) => x.name === "adProgress");
    assert.ok(progress && progress.value > 0 && progress.value < 1, JSON.stringify(progress));
    if (out) await page.screenshot({ path: join(out, "web-ad-rewarded.png") });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("a hint's advert closed early by touch says the reward needs the whole video", async () => {
    const { context, page, cdp, errors } = await openPhone(browser, url, {
      setup: (c) => c.addInitScript(() => {
        if (sessionStorage.getItem("qs-seeded")) return;
        sessionStorage.setItem("qs-seeded", "1");
        for (const k of ["level", "highestLevel"]) localStorage.setItem(`quillstroke/${k}`, "3");
      }),
    });
    const tap = async (at) => {
      await touch(cdp, "touchStart", [at]);
      await nextFrame(page);
      await nextFrame(page);
      await touch(cdp, "touchEnd", []);
      await nextFrame(page);
    };
    let s = await waitFor(page, (x) => x.scene === "level" && button(x, "hint") && !isActive(x, "fadeOut"), "the level", 20000);
    // The rewarded advert may still be loading: the button is tapped until it shows.
    const end = Date.now() + 15000;
    while (!isActive(s, "adPanel") && Date.now() < end) {
      await tap(button(s, "hint").center);
      for (let i = 0; i < 10; i++) await nextFrame(page);
      s = await snapshot(page);
    }
    s = await waitFor(page, (x) => isActive(x, "adPanel") && button(x, "adClose"), "the hint's advert", 2000);
    await tap(button(s, "adClose").center);
    s = await waitFor(page, (x) => !isActive(x, "adPanel") && isActive(x, "rewardNote"), "the note after the early close");
    assert.ok(s.texts.some((t) => t.text === "The reward needs the whole video"), JSON.stringify(s.texts.map((t) => t.text)));
    assert.ok(!isActive(s, "hints"), "no hint without the whole advert");
    if (out) await page.screenshot({ path: join(out, "web-ad-closed-early.png") });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("the banner sits at the bottom under the level", async () => {
    const { context, page, errors } = await openWith("banner");
    const s = await waitFor(page, (x) => x.active.some((n) => n.startsWith("mediationBanner_")), "the banner", 10000);
    assert.ok(!isActive(s, "adPanel"));
    if (out) await page.screenshot({ path: join(out, "web-ad-banner.png") });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("the collapsible banner opens expanded and its control collapses it", async () => {
    const phone = await openPhone(browser, `${url}?collapsible`);
    const { context, page, cdp, errors } = phone;
    const isControl = (b) => /^directcollapsible\d+Control$/.test(b.name);
    const expanded = await waitFor(page, (s) => s.scene === "level" && s.buttons.some(isControl), "the expanded banner", 10000);
    if (out) await page.screenshot({ path: join(out, "web-ad-collapsible-expanded.png") });
    const control = expanded.buttons.find(isControl);
    const strip = control.name.replace(/Control$/, "");
    await touch(cdp, "touchStart", [control.center]);
    await nextFrame(page);
    await touch(cdp, "touchEnd", []);
    const collapsed = await waitFor(page, (s) => !s.buttons.some(isControl) && isActive(s, strip), "the banner to collapse");
    assert.ok(collapsed.tubes.every((t) => t.to - t.from < 0.02), "the tap did not draw on the figure");
    if (out) await page.screenshot({ path: join(out, "web-ad-collapsible-collapsed.png") });
    assert.deepEqual(errors, []);
    await context.close();
  });
});
