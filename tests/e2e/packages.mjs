// Installs the locked npm packages of the browser tests into tests/e2e/node_modules when they are
// missing or of another version; quick when they are there. Never downloads a browser.
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

export function ensurePackages() {
  const lock = JSON.parse(readFileSync(join(here, "package-lock.json"), "utf8"));
  const want = lock.packages["node_modules/playwright-core"].version;
  const installed = join(here, "node_modules/playwright-core/package.json");
  if (existsSync(installed) && JSON.parse(readFileSync(installed, "utf8")).version === want) return true;
  console.log(`installing playwright-core ${want} from the lock file`);
  const r = spawnSync("npm", ["ci", "--no-audit", "--no-fund", "--ignore-scripts"], {
    cwd: here,
    stdio: "inherit",
    env: { ...process.env, PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD: "1" },
  });
  return r.status === 0;
}
