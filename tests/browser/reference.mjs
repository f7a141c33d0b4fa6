// What the page's pixels are compared with: the PNG files of
// `celbind-inspect extract --png` (8-bit indexed, index 0 transparent),
// and for 24-bit sprites, which extract writes as PCX, a plain decoder
// of that file. Pixels are RGBA; a fully transparent one is 0,0,0,0, as
// a canvas gives it back.
import { createHash } from 'node:crypto';
import { inflateSync } from 'node:zlib';

export function digest(width, height, rgba) {
  return createHash('sha256').update(`${width}x${height}:`).update(rgba).digest('hex');
}

export function pngRgba(file) {
  let at = 8, width = 0, height = 0, plte = null, trns = new Uint8Array(0);
  const idat = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const data = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 3) throw new Error('not an 8-bit indexed PNG');
    } else if (type === 'PLTE') plte = data;
    else if (type === 'tRNS') trns = data;
    else if (type === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const rows = new Uint8Array(width * height);
  const stride = width + 1;
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * stride];
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? rows[y * width + x - 1] : 0;
      const b = y > 0 ? rows[(y - 1) * width + x] : 0;
      const c = x > 0 && y > 0 ? rows[(y - 1) * width + x - 1] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictors = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c];
      rows[y * width + x] = (raw[y * stride + 1 + x] + predictors[filter]) & 255;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  rows.forEach((v, i) => {
    const alpha = v < trns.length ? trns[v] : 255;
    if (alpha === 0) return;
    rgba.set([plte[v * 3], plte[v * 3 + 1], plte[v * 3 + 2], alpha], i * 4);
  });
  return { width, height, rgba };
}

// A 24-bit PCX file: each scanline's bytes (R, G and B lines) decoded as
// a whole, then split into pixels.
export function pcx24Rgba(file) {
  const width = file.readUInt16LE(8) - file.readUInt16LE(4) + 1;
  const height = file.readUInt16LE(10) - file.readUInt16LE(6) + 1;
  const bytesPerLine = file.readUInt16LE(66);
  const rgba = new Uint8Array(width * height * 4);
  let at = 128;
  for (let y = 0; y < height; ++y) {
    const line = [];
    while (line.length < bytesPerLine * 3) {
      const code = file[at++];
      if (code >= 0xc0) line.push(...new Array(code & 0x3f).fill(file[at++]));
      else line.push(code);
    }
    for (let x = 0; x < width; ++x) {
      rgba.set([line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x], 255], (y * width + x) * 4);
    }
  }
  return { width, height, rgba };
}
