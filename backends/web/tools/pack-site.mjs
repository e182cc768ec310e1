// Makes the site's files smaller without changing what they hold.
//
//   node pack-site.mjs json OUT_DIR FILE...   copies each JSON file into OUT_DIR without the
//                                             whitespace between tokens (strings kept byte for byte)
//   node pack-site.mjs png FILE...            deflates each PNG's image data again at zlib's
//                                             best level; the pixels and the filters stay the same
import { readFileSync, writeFileSync, mkdirSync } from "node:fs";
import { basename, join } from "node:path";
import { inflateSync, deflateSync } from "node:zlib";

function compactJson(text) {
  let out = "", inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      out += c;
      if (c === "\\") out += text[++i];
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
      out += c;
    } else if (c !== " " && c !== "\n" && c !== "\r" && c !== "\t") {
      out += c;
    }
  }
  return out;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, "latin1");
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
function repackPng(bytes) {
  const signature = bytes.subarray(0, 8);
  const kept = [], image = [];
  let idatAt = -1;
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at), type = bytes.toString("latin1", at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IDAT") {
      if (idatAt < 0) idatAt = kept.length;
      image.push(data);
    } else {
      kept.push(chunk(type, Buffer.from(data)));
    }
    at += 12 + length;
  }
  if (idatAt < 0) throw new Error("no image data");
  const packed = deflateSync(inflateSync(Buffer.concat(image)), { level: 9, memLevel: 9 });
  kept.splice(idatAt, 0, chunk("IDAT", packed));
  return Buffer.concat([signature, ...kept]);
}

const [mode, ...args] = process.argv.slice(2);
if (mode === "json") {
  const [outDir, ...files] = args;
  mkdirSync(outDir, { recursive: true });
  for (const f of files) writeFileSync(join(outDir, basename(f)), compactJson(readFileSync(f, "utf8")));
} else if (mode === "png") {
  for (const f of args) {
    const before = readFileSync(f), after = repackPng(before);
    if (after.length < before.length) writeFileSync(f, after);
  }
} else {
  console.error("usage: pack-site.mjs json OUT_DIR FILE... | png FILE...");
  process.exit(2);
}
