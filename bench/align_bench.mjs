// "Align to reference" of the viewer page (viewer/axis_alignment.js) in
// node, the page's own engine: the time of one frame pair at typical
// sprite sizes, every move within ±32 pixels tried, against its peer in the
// same run, decoding that pair from PCX to RGBA with archive_reading.js
// (what the page does anyway before it can draw them); and the time of
// "align the animation's frames" over eight frames of that size, one of
// them displaced. Best of ROUNDS.
//
//   node bench/align_bench.mjs [ROUNDS]
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pcx8, rawArchive, reading, root } from '../tests/browser/fixtures.mjs';

const { alignToReference, alignAnimation } = createRequire(import.meta.url)(join(root, 'viewer', 'axis_alignment.js'));
const rounds = Number(process.argv[2] || 5);

// A figure-like frame: an ellipse of eight bands of colour filling about
// three quarters of the box, drawn (shift, shift) off centre.
function indices(width, height, shift) {
  const out = new Uint8Array(width * height);
  const cx = width / 2 + shift, cy = height / 2 + shift;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const dx = (x - cx) / (width / 2 - 4), dy = (y - cy) / (height / 2 - 4);
      if (dx * dx + dy * dy < 1) out[y * width + x] = 1 + ((x - shift + 2 * (y - shift)) >> 3) % 8;
    }
  }
  return out;
}

function best(run) {
  let fastest = Infinity;
  for (let round = 0; round < rounds; ++round) {
    const start = process.hrtime.bigint();
    const count = run();
    fastest = Math.min(fastest, Number(process.hrtime.bigint() - start) / 1e6 / count);
  }
  return fastest;
}

const palette = Uint8Array.from({ length: 768 }, (_, i) => (i * 53) & 255);
console.log(`node ${process.version}; best of ${rounds} rounds`);
console.log('size       opaque  align ms/pair  decode ms/pair  align/decode  8-frame animation ms');
for (const [width, height] of [[32, 32], [48, 64], [64, 96], [128, 128], [256, 256]]) {
  const archive = reading.readArchive(rawArchive([
    { stored: pcx8(width, height, indices(width, height, 0), palette), axisX: width >> 1, axisY: height },
    { stored: pcx8(width, height, indices(width, height, 3), palette), axisX: width >> 1, axisY: height },
  ]));
  const decodePair = () => archive.sprites.map((s) => {
    const image = reading.decodeSprite(archive, s.number);
    return { width, height, rgba: reading.spriteRgba(image), axisX: s.axisX, axisY: s.axisY };
  });
  const [reference, frame] = decodePair();
  const repeats = Math.max(1, Math.round(200000 / (width * height)));
  const decodeMs = best(() => {
    for (let i = 0; i < repeats * 20; ++i) decodePair();
    return repeats * 20;
  });
  const alignMs = best(() => {
    for (let i = 0; i < repeats; ++i) alignToReference(frame, reference);
    return repeats;
  });
  // "align the animation's frames" over eight frames, the fifth displaced.
  const animation = Array.from({ length: 8 }, (_, i) => ({ ...reference, axisX: reference.axisX + (i === 4 ? 3 : 0) }));
  const animationMs = best(() => {
    alignAnimation(animation);
    return 1;
  });
  const opaque = frame.rgba.filter((_, i) => i % 4 === 3 && frame.rgba[i] !== 0).length;
  const found = alignToReference(frame, reference);
  if (found.dx !== 3 || found.dy !== 3) throw new Error(`${width}x${height}: found ${found.dx}, ${found.dy}, not 3, 3`);
  console.log(`${(width + 'x' + height).padEnd(10)} ${String(opaque).padStart(6)}  ${alignMs.toFixed(2).padStart(13)}  ` +
    `${decodeMs.toFixed(3).padStart(14)}  ${(alignMs / decodeMs).toFixed(0).padStart(11)}x  ${animationMs.toFixed(1).padStart(20)}`);
}
