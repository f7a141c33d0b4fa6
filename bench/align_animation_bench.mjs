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
// a pixel, and how many of the other frames move; and, of the frames that
// stood on the ground line of the two beside them, how many stand on it
// again (put back exactly up and down). Printed for every animation, for
// each kind (cycles: walks, runs, stands, idles, flights, one pose held or
// repeated; attacks: lunges, swings, shots, spells; the rest: deaths,
// hits, spawns, objects and effects) and for each source. Last, what the
// frames themselves tell: how often, as drawn, the place where a frame's
// shape best covers the shapes of the two frames beside it (the place
// alignAnimation proposes) is its true place, exactly and within a pixel,
// which bounds how often a displaced frame can be put back.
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
  // The action's own name: a Wesnoth frame file's stem, a flare section,
  // a supertux action.
  const action = a.source === 'wesnoth' ? a.name.split('/').pop() : a.source === 'flare' ? a.name.split(' ')[1] : a.name.split(' ').pop();
  const dying = /\b(die|dying|death|critdie)/i.test(a.name);
  a.cycle = /\b(walk|walking|run|running|stand|standing|idle|stance|fly|flying|swim|hover|float)/i.test(a.name) && !dying;
  a.attack = !a.cycle && !dying && /\b(attack|melee|ranged|swing|sword|bow|crossbow|magic|cast|cast_alt|shoot|throw|kick|fire|breath|spear|staff|mace|axe|blade|bite|claw|sling|lunge|pierce|thrust)\b/i.test(action);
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
  const t = { animations: 0, untouched: 0, frames: 0, framesMoved: 0, trials: 0, exact: 0, near: 0, others: 0, othersMoved: 0, ms: 0,
    standing: 0, standingAgain: 0, left: 0 };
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
      if (!m[k].dx && !m[k].dy) ++t.left;
      const n = a.frames.length, ground = (f) => f.height - 1 - f.axisY;
      const [l, r] = [a.frames[(k + n - 1) % n], a.frames[(k + 1) % n]];
      if (ground(a.frames[k]) === ground(l) && ground(l) === ground(r)) {
        ++t.standing;
        if (m[k].dy === -ey) ++t.standingAgain;
      }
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
  console.log('                         as drawn: untouched   frames moved   displaced: exact    within 1 px   not moved' +
    '   other frames moved   on the ground again   ms a call');
  for (const [name, align] of [['alignAnimation', alignAnimation], ['previous-image chain', previousImageChain]]) {
    const t = measure(align, chosen);
    console.log(`${name.padEnd(22)}  ${`${t.untouched} of ${t.animations}`.padStart(19)}  ${`${t.framesMoved} of ${t.frames}`.padStart(13)}` +
      `  ${percent(t.exact, t.trials).padStart(16)}  ${percent(t.near, t.trials).padStart(12)}  ${percent(t.left, t.trials).padStart(10)}` +
      `  ${`${t.othersMoved} of ${t.others}`.padStart(19)}` +
      `  ${percent(t.standingAgain, t.standing).padStart(20)}  ${(t.ms / (t.animations + t.trials)).toFixed(1).padStart(10)}`);
  }
}

console.log(`node ${process.version}; every ${every === 1 ? '' : every + 'th '}animation; one trial a frame, ` +
  'its axis moved 3 to 12 pixels (the larger of dx, dy), the same moves for both');
report('every animation', animations);
report('cycles (walk, run, stand, idle, flight)', animations.filter((a) => a.cycle));
report('attacks (lunges, swings, shots, spells)', animations.filter((a) => a.attack));
report('the rest (deaths, hits, spawns, objects, effects)', animations.filter((a) => !a.cycle && !a.attack));
for (const source of ['supertux', 'wesnoth', 'flare']) report(source, animations.filter((a) => a.source === source));

// Each row's runs of drawn pixels, [start, end) pairs, and the drawn
// pixels of a lying on b's when a's pixel (x, y) lies over b's (x + ox,
// y + oy).
function runs(frame) {
  const rows = [];
  for (let y = 0; y < frame.height; ++y) {
    const row = [];
    for (let x = 0; x < frame.width; ++x) {
      if (!frame.rgba[(y * frame.width + x) * 4 + 3]) continue;
      if (row.length && row[row.length - 1] === x) row[row.length - 1] = x + 1;
      else row.push(x, x + 1);
    }
    rows.push(row);
  }
  return rows;
}
function overlap(a, b, ox, oy) {
  let sum = 0;
  for (let y = Math.max(0, -oy); y < Math.min(a.length, b.length - oy); ++y) {
    const ra = a[y], rb = b[y + oy];
    for (let i = 0, j = 0; i < ra.length && j < rb.length;) {
      sum += Math.max(0, Math.min(ra[i + 1] + ox, rb[j + 1]) - Math.max(ra[i] + ox, rb[j]));
      if (ra[i + 1] + ox < rb[j + 1]) i += 2; else j += 2;
    }
  }
  return sum;
}
// Moves within 16 pixels, smallest first, as alignAnimation tries them.
const moves = [];
for (let dy = -16; dy <= 16; ++dy) for (let dx = -16; dx <= 16; ++dx) moves.push([dx, dy]);
moves.sort(([ax, ay], [bx, by]) => ax * ax + ay * ay - (bx * bx + by * by) || Math.abs(ay) - Math.abs(by) ||
  Math.abs(ax) - Math.abs(bx) || ay - by || ax - bx);
function ceiling(title, chosen) {
  let frames = 0, exact = 0, near = 0;
  for (const a of chosen) {
    const shapes = a.frames.map(runs), n = a.frames.length;
    for (let k = 0; k < n; ++k) {
      const sides = [(k + n - 1) % n, (k + 1) % n];
      let best = [0, 0], value = -1;
      for (const [dx, dy] of moves) {
        let v = 0;
        for (const j of sides) {
          v += overlap(shapes[k], shapes[j], a.frames[j].axisX - a.frames[k].axisX - dx, a.frames[j].axisY - a.frames[k].axisY - dy);
        }
        if (v > value) { value = v; best = [dx, dy]; }
      }
      ++frames;
      if (!best[0] && !best[1]) ++exact;
      if (Math.abs(best[0]) <= 1 && Math.abs(best[1]) <= 1) ++near;
    }
  }
  console.log(`${title.padEnd(50)} ${String(frames).padStart(6)} frames  ${percent(exact, frames).padStart(8)}  ${percent(near, frames).padStart(8)}`);
}
console.log('\nas drawn, the best place of a frame\'s shape against the two beside it is its true place:');
console.log(`${''.padEnd(50)}                exactly  within 1 px`);
ceiling('every animation', animations);
ceiling('cycles (walk, run, stand, idle, flight)', animations.filter((a) => a.cycle));
ceiling('attacks (lunges, swings, shots, spells)', animations.filter((a) => a.attack));
ceiling('the rest (deaths, hits, spawns, objects, effects)', animations.filter((a) => !a.cycle && !a.attack));
for (const source of ['supertux', 'wesnoth', 'flare']) ceiling(source, animations.filter((a) => a.source === source));
