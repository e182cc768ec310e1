// Runs the browser tests: installs their locked npm packages when missing, checks for the built
// site and Chromium, then runs every *.test.mjs here (or only TEST_FILE), one file after another,
// with node's test runner.
//
//   node tests/e2e/run.mjs SITE_DIR [OUT_DIR [TEST_FILE]]
// Exit 77 means skipped (no site or no browser), as CTest's SKIP_RETURN_CODE expects.
import { spawnSync } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { ensurePackages } from "./packages.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.argv[2] || join(here, "../../build/web/site"));
const out = process.argv[3] ? resolve(process.argv[3]) : "";
const only = process.argv[4] ? resolve(process.argv[4]) : "";

if (!existsSync(join(site, "index.html")) || !existsSync(join(site, "quillstroke.wasm"))) {
  console.log(`e2e: no web build in ${site} (run scripts/build-web); skipped`);
  process.exit(77);
}
if (!ensurePackages()) {
  console.error("e2e: npm could not install the test packages");
  process.exit(1);
}
const { findChromium } = await import("./browser.mjs");
if (!findChromium()) {
  console.log("e2e: no chromium on PATH (scripts/setup browser installs it); skipped");
  process.exit(77);
}
// One file at a time: two pages drawing at once would starve each other of frames.
let status = 0;
const files = only ? [only] : readdirSync(here).filter((f) => f.endsWith(".test.mjs")).sort().map((f) => join(here, f));
for (const file of files) {
  const r = spawnSync(process.execPath, ["--test", "--test-reporter=tap", file], {
    stdio: "inherit",
    env: { ...process.env, QS_WEB_SITE: site, QS_E2E_OUT: out },
  });
  if (r.status !== 0) status = r.status ?? 1;
}
process.exit(status);
