// Fixtures made here, byte by byte: PCX files, palettes and raw archives.
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const reading = createRequire(import.meta.url)(join(root, 'viewer', 'archive_reading.js'));

// Run-length encodes one scanline as PCX does: runs of up to 63, and any
// single byte of 0xC0 or more as a run of one.
function encodeLine(line, out) {
  for (let i = 0; i < line.length; ) {
    let run = 1;
    while (i + run < line.length && run < 63 && line[i + run] === line[i]) ++run;
    if (run > 1 || line[i] >= 0xc0) out.push(0xc0 | run, line[i]);
    else out.push(line[i]);
    i += run;
  }
}

function pcxHeader(width, height, planes, bytesPerLine) {
  const h = new Uint8Array(128);
  h[0] = 10; h[1] = 5; h[2] = 1; h[3] = 8;
  h[8] = (width - 1) & 255; h[9] = (width - 1) >> 8;
  h[10] = (height - 1) & 255; h[11] = (height - 1) >> 8;
  h[65] = planes;
  h[66] = bytesPerLine & 255; h[67] = bytesPerLine >> 8;
  return Array.from(h);
}

// An 8-bit PCX file: indices row by row, lines padded to an even length,
// then the palette trailer.
export function pcx8(width, height, indices, palette) {
  const bytesPerLine = width + (width & 1);
  const out = pcxHeader(width, height, 1, bytesPerLine);
  for (let y = 0; y < height; ++y) {
    const line = new Uint8Array(bytesPerLine);
    line.set(indices.subarray(y * width, (y + 1) * width));
    encodeLine(line, out);
  }
  out.push(12, ...palette);
  return Uint8Array.from(out);
}

// A 24-bit PCX file (three planes); each scanline is encoded whole, so
// runs may pass from one plane into the next.
export function pcx24(width, height, rgb) {
  const out = pcxHeader(width, height, 3, width);
  for (let y = 0; y < height; ++y) {
    const line = new Uint8Array(width * 3);
    for (let p = 0; p < 3; ++p) {
      for (let x = 0; x < width; ++x) line[p * width + x] = rgb[(y * width + x) * 3 + p];
    }
    encodeLine(line, out);
  }
  return Uint8Array.from(out);
}

export function palette(seed) {
  const p = new Uint8Array(768);
  for (let i = 0; i < 768; ++i) p[i] = (i * 37 + seed * 101 + ((i * seed) >> 3)) & 255;
  return p;
}

// An image of index `fill` with `mark` at (markX, markY).
export function markedImage(width, height, fill, markX, markY, mark) {
  const indices = new Uint8Array(width * height).fill(fill);
  indices[markY * width + markX] = mark;
  return indices;
}

// A raw archive: the header, then each sprite's subheader and `stored`
// bytes (dataLength defaults to their length; a link has none).
export function rawArchive(sprites, { paletteType = 0 } = {}) {
  const parts = [];
  const header = new Uint8Array(512);
  header.set([...'RiruvuraDid'].map((c) => c.charCodeAt(0)));
  header.set([0, 1, 0, 1], 12);
  header[24] = 0; header[25] = 2; header[28] = 32;
  header[32] = paletteType;
  parts.push(header);
  let offset = 512;
  for (const s of sprites) {
    const stored = s.stored || new Uint8Array(0);
    const sub = new DataView(new ArrayBuffer(32));
    const next = s.nextOffset !== undefined ? s.nextOffset : offset + 32 + stored.length;
    sub.setInt32(0, next, true);
    sub.setInt32(4, s.dataLength !== undefined ? s.dataLength : stored.length, true);
    sub.setInt16(8, s.axisX || 0, true);
    sub.setInt16(10, s.axisY || 0, true);
    sub.setInt16(12, s.group || 0, true);
    sub.setInt16(14, s.image || 0, true);
    sub.setInt16(16, s.linkIndex || 0, true);
    sub.setUint8(18, s.samePalette || 0);
    parts.push(new Uint8Array(sub.buffer), stored);
    offset += 32 + stored.length;
  }
  const out = new Uint8Array(offset);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}
