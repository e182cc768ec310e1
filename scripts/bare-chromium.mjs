// Chromium driven over its DevTools pipe with nothing but plain protocol calls, for timing a page
// load. The test driver runs a large script of its own in each page it opens, on the page's
// thread, while the page starts; a page that is busy then (the game, which makes its WebGL context
// and compiles its code) pays for it and an idle one (the empty page) does not. Here the page
// runs only its own code until the time is read.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export async function bareChromium(executablePath) {
  const profile = mkdtempSync(join(tmpdir(), "qs-bare-"));
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--remote-debugging-pipe",
                "--no-first-run", "--no-default-browser-check", `--user-data-dir=${profile}`, "about:blank"];
  // Chromium's sandbox refuses to start as root; only then is it switched off.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const proc = spawn(executablePath, args, { stdio: ["ignore", "ignore", "ignore", "pipe", "pipe"] });
  const toBrowser = proc.stdio[3], fromBrowser = proc.stdio[4];
  let nextId = 0, pending = "";
  const waiting = new Map();
  let gone = null;
  const fail = (why) => {
    gone = gone || new Error(why);
    for (const w of waiting.values()) w.reject(gone);
    waiting.clear();
  };
  proc.on("exit", () => fail("chromium exited"));
  proc.on("error", (e) => fail(`chromium did not start: ${e.message}`));
  fromBrowser.on("data", (chunk) => {
    pending += chunk.toString();
    for (let end; (end = pending.indexOf("\0")) >= 0;) {
      const message = JSON.parse(pending.slice(0, end));
      pending = pending.slice(end + 1);
      const w = waiting.get(message.id);
      if (!w) continue;  // events: none is asked for
      waiting.delete(message.id);
      if (message.error) w.reject(new Error(`${w.method}: ${message.error.message}`));
      else w.resolve(message.result);
    }
  });
  const send = (method, params = {}, sessionId = undefined) => new Promise((resolve, reject) => {
    if (gone) return reject(gone);
    const id = ++nextId;
    waiting.set(id, { resolve, reject, method });
    toBrowser.write(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }) + "\0");
  });
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

  // Loads `url` in a fresh context on a phone's screen (390x844 CSS px at `scale`, touch) and
  // returns the page's `window.qsFirstFrame`, read only once the page has had time to draw it.
  async function firstFrame(url, { scale = 3, settleMs = 1500, timeoutMs = 30000 } = {}) {
    const { browserContextId } = await send("Target.createBrowserContext");
    try {
      const { targetId } = await send("Target.createTarget", { url: "about:blank", browserContextId });
      const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
      await send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: scale, mobile: true }, sessionId);
      await send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 }, sessionId);
      await send("Page.navigate", { url }, sessionId);
      const end = Date.now() + timeoutMs;
      await sleep(settleMs);
      for (;;) {
        const { result } = await send("Runtime.evaluate", { expression: "window.qsFirstFrame", returnByValue: true }, sessionId);
        if (typeof result.value === "number") return result.value;
        if (Date.now() > end) throw new Error(`${url}: no first frame in ${timeoutMs / 1000} s`);
        await sleep(200);
      }
    } finally {
      await send("Target.disposeBrowserContext", { browserContextId }).catch(() => {});
    }
  }

  async function close() {
    if (!gone) {
      await send("Browser.close").catch(() => {});
      await new Promise((r) => (proc.exitCode !== null ? r() : proc.once("exit", r)));
    }
    rmSync(profile, { recursive: true, force: true });
  }
  return { firstFrame, close };
}
