// A small static file server for the web build, on 127.0.0.1 only. Files are sent gzip-compressed
// when the browser accepts it, as a static host would, with a validator (ETag) and "no-cache": the
// browser may keep a copy but asks before each use, and gets 304 when its copy is current. Used by
// the browser tests, the measuring script and scripts/play.
//
//   node server.mjs ROOT [PORT]       (PORT 0 or absent: any free port; the address is printed)
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { createHash } from "node:crypto";
import { gzipSync } from "node:zlib";
import { pathToFileURL } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
};

// `served`, when given, hears of every file sent: (path, bytes sent), for the measuring script's
// count of what a visit downloads.
export function startServer(root, port = 0, host = "127.0.0.1", served = null) {
  const base = resolve(root);
  const cache = new Map(); // path -> { mtime, raw, gz, tag }
  const server = createServer(async (req, res) => {
    try {
      let path = decodeURIComponent(new URL(req.url, "http://local").pathname);
      if (path.endsWith("/")) path += "index.html";
      const file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) {
        res.writeHead(403).end();
        return;
      }
      const info = await stat(file);
      if (!info.isFile()) {
        res.writeHead(404).end();
        return;
      }
      let entry = cache.get(file);
      if (!entry || entry.mtime !== info.mtimeMs) {
        const raw = await readFile(file);
        entry = { mtime: info.mtimeMs, raw, gz: gzipSync(raw, { level: 9 }), tag: `"${createHash("sha256").update(raw).digest("hex").slice(0, 32)}"` };
        cache.set(file, entry);
      }
      const gzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
      // The tag names the file's content, whichever encoding carries it.
      const tag = gzip ? entry.tag.replace(/"$/, '-gz"') : entry.tag;
      const common = { "Cache-Control": "no-cache", ETag: tag, Vary: "Accept-Encoding" };
      const asked = (req.headers["if-none-match"] || "").split(",").map((t) => t.trim().replace(/^W\//, ""));
      if (asked.includes(tag)) {
        res.writeHead(304, common).end();
        return;
      }
      const body = gzip ? entry.gz : entry.raw;
      const headers = {
        "Content-Type": types[extname(file)] || "application/octet-stream",
        "Content-Length": body.length,
        ...common,
      };
      if (gzip) headers["Content-Encoding"] = "gzip";
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : body);
      if (served && req.method !== "HEAD") served(path, body.length);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => ok({ server, url: `http://${host}:${server.address().port}/` }));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const root = process.argv[2];
  if (!root) {
    console.error("usage: node server.mjs ROOT [PORT]");
    process.exit(2);
  }
  const wanted = Number(process.argv[3] || 0);
  let started;
  try {
    started = await startServer(root, wanted);
  } catch (e) {
    if (e.code !== "EADDRINUSE") throw e;
    console.log(`Port ${wanted} is busy; using a free one.`);
    started = await startServer(root, 0);
  }
  console.log(`Serving ${resolve(root)}`);
  console.log(`Open ${started.url} in a browser (Ctrl+C stops the server).`);
}
