// The web build opens on the splash scene and moves on to the level scene by itself.
import { test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { openPhone, serveAndLaunch, snapshot, waitFor } from "./browser.mjs";

const site = process.env.QS_WEB_SITE;
const out = process.env.QS_E2E_OUT;
let url, browser;
serveAndLaunch(site, (up) => ({ url, browser } = up));

test("the splash comes first, fills for about three seconds of game time, then the level loads", async () => {
  const { context, page, errors } = await openPhone(browser, url);
  const first = await snapshot(page);
  assert.equal(first.scene, "splash");
  assert.deepEqual(first.hint, [], "no level figure under the splash");
  // By 1.2 s the star's first tube has been traced whole and the second is on its way.
  const traced = await waitFor(page, (x) => x.scene !== "splash" || x.time > 1.2, "the splash at 1.2 s", 20000);
  assert.equal(traced.scene, "splash");
  const star = Object.fromEntries(traced.tubes.map((t) => [t.name, t]));
  assert.ok(star.tube0.from === 0 && star.tube0.to === 1, JSON.stringify(star.tube0));
  assert.ok(star.tube1.to > star.tube1.from, JSON.stringify(star.tube1));
  if (out) await page.screenshot({ path: join(out, "web-splash.png") });
  const level = await waitFor(page, (x) => x.scene === "level", "the level scene", 20000);
  assert.ok(level.time > 2.9 && level.time < 3.2, `the level came at ${level.time} s`);
  assert.ok(level.tubes.length > 0);
  assert.deepEqual(errors, []);
  await context.close();
});
