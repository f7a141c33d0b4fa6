// The figures of bench/align_animation_bench.sh: alignAnimation against the
// page's earlier way (each frame aligned to the one before it, as aligned)
// over the same animations and the same displacements, in one run.
//
//   node bench/align_animation_bench.mjs ANIMATIONS.jsonl [EVERY]
//
// Each animation's frames as drawn: how many animations are proposed no
// move, how many frames move. Then, for every frame in turn, that frame
// alone displaced (its axis moved by dx, dy from a fixed sequence, the
// larger of the two from 3 to 12): whether it is put back exactly, within
// a pixel, and how many of the other frames move. Printed for every
// animation, and for the cycles among them (walks, runs, stands, idles,
// flights: one pose held or repeated, the most common kind).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { root } from '../tests/browser/fixtures.mjs';

const { alignToReference, alignAnimation } = createRequire(import.meta.url)(join(root, 'viewer', 'axis_alignment.js'));
const [file, everyText] = process.argv.slice(2);
const every = Number(everyText || 1);
const animations = readFileSync(file, 'utf8').trim().split('\n').filter((_, i) => i % every === 0).map((line) => {
  const a = JSON.parse(line);
  a.frames = a.frames.map((f) => ({ ...f, rgba: new Uint8ClampedArray(Buffer.from(f.rgba, 'base64')) }));
  a.cycle = /\b(walk|walking|run|running|stand|standing|idle|stance|fly|flying|swim|hover|float)/i.test(a.name) &&
    !/\b(die|dying|death|critdie)/i.test(a.name);
  return a;
});

// The page's earlier way, as the peer.
function previousImageChain(frames) {
  const axes = frames.map((f) => [f.axisX, f.axisY]);
  return frames.map((frame, i) => {
    if (i === 0) return { dx: 0, dy: 0 };
    const found = alignToReference(frame, { ...frames[i - 1], axisX: axes[i - 1][0], axisY: axes[i - 1][1] });
    axes[i] = [found.axisX, found.axisY];
    return { dx: found.dx, dy: found.dy };
  });
}

let seed = 12345;
const next = () => ((seed = (seed * 1103515245 + 12345) >>> 0) >>> 8) / (1 << 24);
function displacement() {
  for (;;) {
    const dx = Math.round(next() * 24 - 12), dy = Math.round(next() * 24 - 12);
    const size = Math.max(Math.abs(dx), Math.abs(dy));
    if (size >= 3 && size <= 12) return [dx + 0, dy + 0];
  }
}

function measure(align, chosen) {
  seed = 12345;
  const t = { animations: 0, untouched: 0, frames: 0, framesMoved: 0, trials: 0, exact: 0, near: 0, others: 0, othersMoved: 0, ms: 0 };
  const start = process.hrtime.bigint();
  for (const a of chosen) {
    const moves = align(a.frames);
    const moved = moves.filter((m) => m.dx || m.dy).length;
    ++t.animations;
    t.frames += a.frames.length;
    t.framesMoved += moved;
    if (moved === 0) ++t.untouched;
    for (let k = 0; k < a.frames.length; ++k) {
      const [ex, ey] = displacement();
      const shifted = a.frames.map((f, i) => (i === k ? { ...f, axisX: f.axisX + ex, axisY: f.axisY + ey } : f));
      const m = align(shifted);
      ++t.trials;
      if (m[k].dx === -ex && m[k].dy === -ey) ++t.exact;
      if (Math.abs(m[k].dx + ex) <= 1 && Math.abs(m[k].dy + ey) <= 1) ++t.near;
      for (let i = 0; i < m.length; ++i) {
        if (i === k) continue;
        ++t.others;
        if (m[i].dx || m[i].dy) ++t.othersMoved;
      }
    }
  }
  t.ms = Number(process.hrtime.bigint() - start) / 1e6;
  return t;
}

const percent = (a, b) => (b ? ((100 * a) / b).toFixed(1) : '-') + ' %';
function report(title, chosen) {
  console.log(`\n${title}: ${chosen.length} animations, ${chosen.reduce((n, a) => n + a.frames.length, 0)} frames`);
  console.log('                         as drawn: untouched   frames moved   displaced: exact    within 1 px   other frames moved   ms a call');
  for (const [name, align] of [['alignAnimation', alignAnimation], ['previous-image chain', previousImageChain]]) {
    const t = measure(align, chosen);
    console.log(`${name.padEnd(22)}  ${`${t.untouched} of ${t.animations}`.padStart(19)}  ${`${t.framesMoved} of ${t.frames}`.padStart(13)}` +
      `  ${percent(t.exact, t.trials).padStart(16)}  ${percent(t.near, t.trials).padStart(12)}  ${`${t.othersMoved} of ${t.others}`.padStart(19)}` +
      `  ${(t.ms / (t.animations + t.trials)).toFixed(1).padStart(10)}`);
  }
}

console.log(`node ${process.version}; every ${every === 1 ? '' : every + 'th '}animation; one trial a frame, ` +
  'its axis moved 3 to 12 pixels (the larger of dx, dy), the same moves for both');
report('every animation', animations);
report('cycles (walk, run, stand, idle, flight)', animations.filter((a) => a.cycle));
for (const source of ['supertux', 'wesnoth', 'flare']) report(source, animations.filter((a) => a.source === source));
