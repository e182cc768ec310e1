// A player's evening by touch, on a phone (390x844) and a wide window (1280x720): each kind of
// failed stroke says why on the failure panel (a dead end rings its junction), a win shows the
// solved figure and the completion card together with stars that follow the failures, the level
// list shows them on the level's tile, and a locked skin in the shop stays in view beside its one
// labelled action; on the wide window the mouse wheel scrolls the level list.
// QS_WEB_SITE names the built site; QS_E2E_OUT (optional) receives the screenshots.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { densify, drag, hintPath, hintStep, nextFrame, openPhone, serveAndLaunch, snapshot, tapAt, touch, waitFor } from "./browser.mjs";

const site = process.env.QS_WEB_SITE;
const out = process.env.QS_E2E_OUT;
if (out) mkdirSync(out, { recursive: true });

const SHAPES = [
  { tag: "phone", width: 390, height: 844, scale: 1 },
  { tag: "wide", width: 1280, height: 720, scale: 1 },
];

const isActive = (s, name) => s.active.includes(name);
const button = (s, name) => s.buttons.find((b) => b.name === name);
const text = (s, name) => (s.texts.find((t) => t.name === name) || {}).text;
const sprite = (s, name) => s.sprites.find((x) => x.name === name);
const rectOf = (s, name) => (s.controls.find((c) => c.name === name) || sprite(s, name) || {}).rect;
const inside = ([x, y], [rx, ry, rw, rh]) => x >= rx && x <= rx + rw && y >= ry && y <= ry + rh;
const apart = ([ax, ay, aw, ah], [bx, by, bw, bh]) => ax + aw <= bx || bx + bw <= ax || ay + ah <= by || by + bh <= ay;

async function open(browser, url, shape, store) {
  const seed = (context) =>
    context.addInitScript((entries) => {
      if (sessionStorage.getItem("qs-seeded")) return;
      sessionStorage.setItem("qs-seeded", "1");
      for (const [k, v] of entries) localStorage.setItem(`quillstroke/${k}`, String(v));
    }, Object.entries(store));
  const opened = await openPhone(browser, url, { ...shape, setup: seed });
  await waitFor(opened.page, (s) => s.scene === "level" && s.tubes.length > 0 && !isActive(s, "fadeOut"),
                "the level scene", 20000);
  return opened;
}

async function shot(page, name, shape) {
  if (out) await page.screenshot({ path: join(out, `evening-${name}-${shape.tag}.png`) });
}

async function tap(page, cdp, name) {
  const s = await waitFor(page, (x) => button(x, name) !== undefined, `the button ${name}`);
  await tapAt(page, cdp, button(s, name).center);
  return snapshot(page);
}

// Runs one failed stroke and returns the snapshot of its flash.
async function failWith(page, cdp, stroke, why) {
  await stroke();
  const s = await waitFor(page, (x) => isActive(x, "LevelFail"), `the failure flash (${why})`, 3000);
  assert.equal(text(s, "failReason"), why);
  return s;
}

async function afterFlash(page) {
  return waitFor(page, (x) => !isActive(x, "LevelFail") && x.tubes.every((t) => t.material !== "red"), "the reset", 4000);
}

// The points of a tube towards an end that touches no other tube, from just inside its other
// end to 90 percent: drawn, it is a dead end. Undefined when the figure has none.
function deadEndStroke(s) {
  const touches = (p, i) => s.tubes.some((o, j) => j !== i && o.points.some((q) => Math.hypot(p[0] - q[0], p[1] - q[1]) < 14));
  for (const [i, t] of s.tubes.entries()) {
    const a = t.points[0], b = t.points[t.points.length - 1];
    if (Math.hypot(a[0] - b[0], a[1] - b[1]) < 6) continue;  // a loop
    if (!touches(b, i) && touches(a, i)) return t.points.slice(1, 19);
    if (!touches(a, i) && touches(b, i)) return t.points.slice().reverse().slice(1, 19);
  }
  return undefined;
}

// The stored level (zero-based file number) of the first shipped figure after the tutorial with
// an open tube whose one end touches no other tube: drawn towards that end, it is a dead end.
function levelWithFreeEnd() {
  const dir = fileURLToPath(new URL("../../content/levels/", import.meta.url));
  const files = readdirSync(dir).filter((f) => /^level\d+\.json$/.test(f)).sort();
  for (const f of files) {
    const n = Number(f.match(/\d+/)[0]);
    if (n === 0) continue;
    const tubes = JSON.parse(readFileSync(join(dir, f), "utf8")).tubes;
    const free = (p, i) => !tubes.some((o, j) => j !== i && o.points.some((q) => Math.hypot(p[0] - q[0], p[1] - q[1]) < 0.3));
    for (const [i, t] of tubes.entries()) {
      const a = t.points[0], b = t.points[t.points.length - 1];
      if (t.closed || Math.hypot(a[0] - b[0], a[1] - b[1]) < 0.05) continue;
      if (free(a, i) !== free(b, i)) return n;
    }
  }
  return -1;
}

// Half of the first hint tube, from its start.
const halfOfFirst = (s) => {
  const first = hintStep(s);
  return densify(first.slice(0, Math.ceil(first.length / 2)), 16);
};

describe("a player's evening", () => {
  let url, browser;
  serveAndLaunch(site, (up) => ({ url, browser } = up));

  for (const shape of SHAPES) {
    test(`failures say why, the win shows the figure beside its stars, the list keeps them (${shape.tag})`, async () => {
      const { context, page, cdp, errors } = await open(browser, url, shape, { level: 3, highestLevel: 3 });
      page.cdp = cdp;
      let s = await snapshot(page);

      // Lifted half-way along the first tube.
      const half = halfOfFirst(s);
      s = await failWith(page, cdp, async () => {
        await touch(cdp, "touchStart", [half[0]]);
        await nextFrame(page);
        await drag(page, cdp, half.slice(1));
        await touch(cdp, "touchEnd", []);
      }, "You lifted your finger");
      assert.ok(!isActive(s, "deadEndMark"));
      await shot(page, "fail-lifted", shape);
      s = await afterFlash(page);

      // A second finger on the screen mid-stroke.
      s = await failWith(page, cdp, async () => {
        await touch(cdp, "touchStart", [half[0]]);
        await nextFrame(page);
        await drag(page, cdp, half.slice(1));
        await touch(cdp, "touchStart", [half[half.length - 1], [20, shape.height - 20]]);
        await nextFrame(page);
      }, "A second finger touched");
      await shot(page, "fail-finger", shape);
      await touch(cdp, "touchEnd", []);
      s = await afterFlash(page);

      // Two failures, then the win: two stars, and the solved figure clear of the card. The finger
      // starts just inside the first tube, as a player aims at a tube rather than at a junction
      // where several meet.
      const path = densify(hintPath(s).slice(1), 16);
      await touch(cdp, "touchStart", [path[0]]);
      await nextFrame(page);
      await drag(page, cdp, path.slice(1));
      await touch(cdp, "touchEnd", []);
      s = await waitFor(page, (x) => isActive(x, "LevelComplete") && button(x, "nextButton") !== undefined,
                        "the completion card and its next button", 8000);
      const card = rectOf(s, "card");
      assert.ok(card, "the card is on screen");
      for (const t of s.tubes)
        for (const p of t.points) {
          assert.ok(!inside(p, card), `the solved figure is clear of the card (${t.name} at ${p})`);
          assert.ok(inside(p, [0, 0, shape.width, shape.height]), `the solved figure is on screen (${t.name} at ${p})`);
        }
      assert.ok(s.tubes.every((t) => t.material === "green"), "the figure shows solved");
      assert.deepEqual(["star0", "star1", "star2"].map((n) => sprite(s, n).sprite), ["star", "star", "star_outline"]);
      assert.equal(s.prefs.levelStars3, 2);
      await shot(page, "card", shape);

      // The card is the one way on: the top band under it neither restarts nor opens the list
      // (a restart there used to play the next level).
      for (const name of ["restartBtn", "levelsBtn"]) await tap(page, cdp, name);
      await page.waitForTimeout(2500);
      s = await snapshot(page);
      assert.ok(isActive(s, "LevelComplete") && !isActive(s, "levelSelect") && !isActive(s, "fadeIn"), "the card stays, alone");

      // Next, then the level list: level 4's tile shows its two stars; later tiles are locked by
      // a padlock.
      s = await tap(page, cdp, "nextButton");
      await waitFor(page, (x) => !isActive(x, "LevelComplete") && text(x, "LevelNo") === "Level 5" && !isActive(x, "fadeOut"),
                    "the next level", 10000);
      s = await tap(page, cdp, "levelsBtn");
      s = await waitFor(page, (x) => isActive(x, "levelSelect"), "the level list");
      assert.equal(s.sprites.filter((x) => x.name === "starWon").length, 2, "the best stars on their tile");
      assert.ok(isActive(s, "lock") && isActive(s, "playing"), "locked tiles carry a padlock, the current one a play mark");
      await shot(page, "levels", shape);
      assert.deepEqual(errors, []);
      await context.close();
    });

    if (shape.tag === "wide")
      test(`the mouse wheel scrolls the level list (${shape.tag})`, async () => {
        const { context, page, cdp, errors } = await open(browser, url, shape, { level: 30, highestLevel: 40 });
        page.cdp = cdp;
        await tap(page, cdp, "levelsBtn");
        const cellY = (x) => (x.controls.find((c) => c.name === "level31") || { rect: [0, NaN] }).rect[1];
        let s = await waitFor(page, (x) => isActive(x, "levelSelect") && cellY(x) >= 0, "the level list");
        const start = cellY(s);
        await page.mouse.move(shape.width / 2, shape.height / 2);
        for (const [dy, later] of [[240, true], [-240, false]]) {
          await page.mouse.wheel(0, dy);
          s = await waitFor(page, (x) => (later ? cellY(x) < start - 20 : Math.abs(cellY(x) - start) < 1),
                            later ? "the list scrolled on" : "the list scrolled back", 3000);
        }
        await shot(page, "levels-wheel", shape);
        assert.deepEqual(errors, []);
        await context.close();
      });

    test(`a dead end rings its junction, and the shop shows a locked skin beside its action (${shape.tag})`, async () => {
      const level = levelWithFreeEnd();
      assert.ok(level > 0, "a shipped level after the tutorial has a tube with a free end");
      const { context, page, cdp, errors } = await open(browser, url, shape, { level, highestLevel: level });
      page.cdp = cdp;
      let s = await snapshot(page);
      const along = deadEndStroke(s);
      assert.ok(along, "the figure has a tube with a free end");
      // From just inside its start to 90 percent: the dead end comes at 85, and the flash is
      // looked for as soon as the finger stops.
      const tube = densify(along, 12);
      s = await failWith(page, cdp, async () => {
        await touch(cdp, "touchStart", [tube[0]]);
        await nextFrame(page);
        await drag(page, cdp, tube.slice(1));
      }, "Dead end: no undrawn tube leaves here");
      assert.ok(isActive(s, "deadEndMark"), "the junction is ringed during the flash");
      await shot(page, "fail-deadend", shape);
      await touch(cdp, "touchEnd", []);
      s = await afterFlash(page);
      assert.ok(!isActive(s, "deadEndMark"));

      s = await tap(page, cdp, "shopbutton");
      s = await waitFor(page, (x) => isActive(x, "shopPanel") && button(x, "Buttons4") !== undefined, "the shop");
      s = await tap(page, cdp, "Buttons4");
      s = await waitFor(page, (x) => isActive(x, "watchvideoBtn4"), "the locked skin's action");
      assert.ok(!isActive(s, "adPanel"), "a tap on a locked skin previews it; no advert");
      assert.ok(s.texts.some((t) => t.text === "Level 21"), "the gate pill names the level on the top label when it opens");
      assert.ok(s.texts.some((t) => t.text === "Watch a video to unlock Bubblegum"), "the action says what it does");
      assert.ok(apart(rectOf(s, "preview"), rectOf(s, "watchvideoBtn4")), "the preview stays in view beside the action");
      assert.ok(isActive(s, "particles4"), "the preview shows the tapped skin");
      await shot(page, "shop", shape);

      // A claim item previews as well, its claim a labelled action of its own.
      s = await tap(page, cdp, "Buttons2");
      s = await waitFor(page, (x) => isActive(x, "claimbtn2") && !isActive(x, "watchvideoBtn4"), "the claim item's action");
      assert.ok(!isActive(s, "adPanel"));
      assert.ok(s.texts.some((t) => t.text === "Watch a video to claim Violet"));
      assert.ok(apart(rectOf(s, "preview"), rectOf(s, "claimbtn2")));
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
