// The level screen in headless Chromium: three levels played through the next button, every
// button of the screen tapped, sound turned off in the settings, a level picked from the grid,
// a hard level's failure flash, and screenshots of each screen at 1080x1920 and 1170x2532
// device pixels.
// QS_WEB_SITE names the built site; QS_E2E_OUT (optional) receives the screenshots.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { densify, drag, hintStep, nextFrame, openPhone, serveAndLaunch, snapshot, solve, tapAt, touch, waitFor } from "./browser.mjs";

const site = process.env.QS_WEB_SITE;
const out = process.env.QS_E2E_OUT;
// The two full-size screen tours cost minutes on software WebGL; they run on request
// (QS_E2E_SCREENS=1) when the pictures are to be looked at.
const tours = { skip: process.env.QS_E2E_SCREENS === "1" ? false : "set QS_E2E_SCREENS=1 for the screen tours" };
if (out) mkdirSync(out, { recursive: true });

// The two shapes looked at: 540x960 CSS at 2 (1080x1920) and 390x844 CSS at 3 (1170x2532).
// Play runs on a small page: software WebGL pays for every pixel on the CPU.
const PLAY = { tag: "play", width: 390, height: 844, scale: 1 };
const SHAPES = [
  { tag: "1080x1920", width: 540, height: 960, scale: 2 },
  { tag: "1170x2532", width: 390, height: 844, scale: 3 },
];

// A phone page whose store holds `store` (key to int) before the game starts.
async function open(browser, url, shape = SHAPES[0], store = {}) {
  const seed = (context) =>
    context.addInitScript((entries) => {
      if (sessionStorage.getItem("qs-seeded")) return;
      sessionStorage.setItem("qs-seeded", "1");
      for (const [k, v] of entries) localStorage.setItem(`quillstroke/${k}`, String(v));
    }, Object.entries(store));
  const opened = await openPhone(browser, url, { ...shape, setup: seed });
  await waitFor(opened.page, (s) => s.scene === "level" && s.tubes.length > 0, "the level scene", 15000);
  return opened;
}

const isActive = (s, name) => s.active.includes(name);
const button = (s, name) => s.buttons.find((b) => b.name === name);
const levelChecks = (s) => s.log.filter((l) => l.startsWith("level Check")).length;

// An advert on screen (the pacing rule's interstitial, or the one a hint or skip asks for) is
// closed with its close button, as a player would.
async function dismissAdvert(page, cdp) {
  let s = await snapshot(page);
  if (!isActive(s, "adPanel")) return s;
  s = await waitFor(page, (x) => button(x, "adClose") !== undefined, "the advert's close button", 10000);
  await tapAt(page, cdp, button(s, "adClose").center);
  return waitFor(page, (x) => !isActive(x, "adPanel"), "the advert to close", 5000);
}

// A finger's tap on a button, found in the snapshot by name.
async function tap(page, cdp, name) {
  await dismissAdvert(page, cdp);
  const b = await waitFor(page, (s) => button(s, name) !== undefined, `the button ${name}`);
  await tapAt(page, cdp, button(b, name).center);
  return snapshot(page);
}

// Lifts the finger half-way along the first hint tube: a failed stroke.
async function failOnce(page, cdp, s) {
  const first = hintStep(s);
  const half = densify(first.slice(0, Math.ceil(first.length / 2)), 16);
  await touch(cdp, "touchStart", [half[0]]);
  await nextFrame(page);
  await drag(page, cdp, half.slice(1));
  await touch(cdp, "touchEnd", []);
  await waitFor(page, (x) => isActive(x, "LevelFail"), "the failure flash", 2000);
}

// A screenshot once the set-up's fade has gone.
async function shot(page, name, shape) {
  if (!out) return;
  await waitFor(page, (x) => !isActive(x, "fadeOut"), "the fade to end", 4000);
  await page.screenshot({ path: join(out, `level-${name}-${shape.tag}.png`) });
}

describe("level screen", () => {
  let url, browser;
  serveAndLaunch(site, (up) => ({ url, browser } = up));

  test("three levels in a row through the next button, then a level picked from the grid", async () => {
    const { context, page, cdp, errors } = await open(browser, url, PLAY);
    let s = await snapshot(page);
    assert.ok(isActive(s, "tutorialLevel"), "a fresh install starts on the tutorial level");
    for (let level = 0; level < 3; level++) {
      await solve(page, cdp);
      s = await waitFor(page, (x) => isActive(x, "LevelComplete"), "the completion panel");
      s = await waitFor(page, (x) => button(x, "nextButton") !== undefined, "the next button", 5000);
      assert.equal(s.prefs.level, level + 1, "the next level is stored before the next button shows");
      await tap(page, cdp, "nextButton");
      await tap(page, cdp, "nextButton");
      s = await waitFor(page, (x) => !isActive(x, "LevelComplete") && x.tubes.length > 0 && x.tubes.every((t) => !t.completed),
                        `level ${level + 2} set up`, 6000);
      assert.ok(isActive(s, "mainMenu"));
    }
    assert.equal(await page.evaluate(() => localStorage.getItem("quillstroke/level")), "3");
    assert.equal(await page.evaluate(() => localStorage.getItem("quillstroke/highestLevel")), "3");

    s = await tap(page, cdp, "levelsBtn");
    assert.ok(isActive(s, "levelSelect"));
    assert.equal(button(s, "level4").interactable, true);
    assert.equal(button(s, "level5").interactable, false, "levels past the highest reached are locked");
    await tap(page, cdp, "level2");
    s = await waitFor(page, (x) => !isActive(x, "levelSelect") && x.prefs.level === 1, "the chosen level", 6000);
    assert.ok(s.tubes.every((t) => !t.completed));
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("every button of the screen answers, and sound goes off in the settings", async () => {
    const shape = SHAPES[0];
    const { context, page, cdp, errors } = await open(browser, url, shape, { level: 19, highestLevel: 19 });
    let s = await snapshot(page);
    assert.ok(isActive(s, "hardleveltext"), "stored 19 is a tenth level");
    assert.ok(isActive(s, "sign"), "a tenth level offers a new line skin");
    await shot(page, "tenth", shape);

    s = await tap(page, cdp, "settingsBtn");
    assert.ok(isActive(s, "settingsPanel") && isActive(s, "SoundOn"));
    s = await tap(page, cdp, "soundToggle");
    assert.equal(s.prefs.isSoundon, 0);
    assert.ok(isActive(s, "Soundoff"));
    await shot(page, "settings", shape);
    s = await tap(page, cdp, "settingsClose");
    assert.ok(!isActive(s, "settingsPanel"));

    s = await tap(page, cdp, "tutorialBtn");
    assert.ok(isActive(s, "howtoPanel") && !isActive(s, "figure"), "how to play hides the figure");
    await shot(page, "howto", shape);
    s = await tap(page, cdp, "tutorialBack");
    assert.ok(!isActive(s, "howtoPanel") && isActive(s, "figure"));

    // Hint and skip ask for a rewarded advert; closed without the reward, the level stays.
    await tap(page, cdp, "hint");
    await waitFor(page, (x) => isActive(x, "adPanel"), "the hint's advert", 10000);
    await tap(page, cdp, "skiplevel");
    s = await dismissAdvert(page, cdp);
    assert.equal(s.prefs.level, 19);

    const before = levelChecks(s);
    await tap(page, cdp, "restartBtn");
    s = await waitFor(page, (x) => levelChecks(x) > before, "the restarted level");
    assert.equal(s.prefs.level, 19);
    assert.equal(s.prefs.levelCheck, 29, "the tenth level set up again keeps its cadence");
    assert.equal(s.prefs.isSoundon, 0, "sound stays off after the reload");

    s = await tap(page, cdp, "levelsBtn");
    assert.ok(isActive(s, "levelSelect"));
    await shot(page, "levels", shape);
    s = await tap(page, cdp, "levelSelectClose");
    assert.ok(!isActive(s, "levelSelect"));

    // Last, as the shop's own panel may cover the screen.
    s = await tap(page, cdp, "shopbutton");
    assert.ok(!isActive(s, "sign") && isActive(s, "plus"), "the shop clears the new-skin sign");
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("tutorial and its completion at 1080x1920", tours, async () => {
    const shape = SHAPES[0];
    const { context, page, cdp, errors } = await open(browser, url, shape);
    await shot(page, "tutorial", shape);
    await solve(page, cdp);
    await waitFor(page, (x) => button(x, "nextButton") !== undefined, "the next button", 5000);
    await dismissAdvert(page, cdp);
    await shot(page, "complete", shape);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("hard level and failure flash at 1080x1920", async () => {
    const shape = SHAPES[0];
    const { context, page, cdp, errors } = await open(browser, url, shape, { level: 8, highestLevel: 8 });
    const s = await snapshot(page);
    assert.ok(isActive(s, "hardlevelimage") && !isActive(s, "easy"), "stored 8 is marked hard");
    await shot(page, "hard", shape);
    await failOnce(page, cdp, s);
    await shot(page, "fail", shape);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("screens at 1170x2532", tours, async () => {
    const shape = SHAPES[1];
    const { context, page, cdp, errors } = await open(browser, url, shape);
    let s = await snapshot(page);
    await shot(page, "tutorial", shape);
    await failOnce(page, cdp, s);
    await shot(page, "fail", shape);
    await waitFor(page, (x) => !isActive(x, "LevelFail") && x.tubes.every((t) => t.material !== "red"), "the reset", 3000);
    await solve(page, cdp);
    await waitFor(page, (x) => button(x, "nextButton") !== undefined, "the next button", 5000);
    await dismissAdvert(page, cdp);
    await shot(page, "complete", shape);
    await tap(page, cdp, "nextButton");
    await waitFor(page, (x) => isActive(x, "mainMenu"), "the first figure", 6000);
    for (const [name, back, what] of [["settingsBtn", "settingsClose", "settings"], ["levelsBtn", "levelSelectClose", "levels"],
                                      ["tutorialBtn", "tutorialBack", "howto"]]) {
      await tap(page, cdp, name);
      await shot(page, what, shape);
      await tap(page, cdp, back);
    }
    assert.deepEqual(errors, []);
    await context.close();
    for (const [what, level] of [["hard", 8], ["tenth", 9]]) {
      const other = await open(browser, url, shape, { level, highestLevel: level });
      await shot(other.page, what, shape);
      assert.deepEqual(other.errors, []);
      await other.context.close();
    }
  });
});
