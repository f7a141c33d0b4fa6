// Table tests of viewer/axis_alignment.js, run by node as the page runs
// it: known shifts found exactly, noise and a raised arm within a pixel,
// nothing in common proposing no move.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { root } from './fixtures.mjs';

const { alignToReference, alignAnimation } = createRequire(import.meta.url)(join(root, 'viewer', 'axis_alignment.js'));

const COLOURS = { body: [40, 90, 200], head: [230, 180, 140], arm: [200, 40, 40], noise: [10, 250, 10] };

// A figure on a transparent canvas: head, body and two arms, its top left
// corner at (left, top); `armUp` raises the right arm above the shoulder.
function figure(width, height, left, top, { armUp = false } = {}) {
  const rgba = new Uint8ClampedArray(width * height * 4);
  const paint = (x0, y0, w, h, colour) => {
    for (let y = y0; y < y0 + h; ++y) {
      for (let x = x0; x < x0 + w; ++x) {
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        rgba.set([...colour, 255], (y * width + x) * 4);
      }
    }
  };
  paint(left + 6, top, 8, 8, COLOURS.head);
  paint(left + 4, top + 8, 12, 20, COLOURS.body);
  paint(left, top + 9, 4, 14, COLOURS.arm);
  if (armUp) paint(left + 16, top - 6, 4, 14, COLOURS.arm);
  else paint(left + 16, top + 9, 4, 14, COLOURS.arm);
  paint(left + 5, top + 28, 4, 12, COLOURS.body);
  paint(left + 11, top + 28, 4, 12, COLOURS.body);
  return { width, height, rgba };
}

// Deterministic noise: about one pixel in `every` set to the noise colour.
function withNoise(frame, every, seed) {
  const rgba = Uint8ClampedArray.from(frame.rgba);
  let state = seed;
  for (let i = 0; i < frame.width * frame.height; ++i) {
    state = (state * 1103515245 + 12345) >>> 0;
    if ((state >>> 16) % every === 0) rgba.set([...COLOURS.noise, 255], i * 4);
  }
  return { ...frame, rgba };
}

const reference = { ...figure(40, 56, 10, 8), axisX: 20, axisY: 48 };

describe('align to reference', () => {
  // The frame's figure is drawn (sx, sy) from the reference's spot while its
  // axis is the reference's: the axis belongs (sx, sy) further.
  const shifts = [[0, 0], [3, -2], [-7, 5], [32, -32], [-32, 32], [1, 0], [-13, 29]];
  for (const [sx, sy] of shifts) {
    test(`a frame drawn ${sx}, ${sy} away is found exactly`, () => {
      const frame = { ...figure(90, 110, 35 + sx, 35 + sy), axisX: 45, axisY: 75 };
      const found = alignToReference(frame, reference);
      assert.deepEqual([found.dx, found.dy], [sx, sy]);
      assert.deepEqual([found.axisX, found.axisY], [45 + sx, 75 + sy]);
    });
  }

  const near = [
    ['noise on one pixel in six', (sx, sy) => withNoise(figure(60, 70, 10 + sx, 10 + sy), 6, 7)],
    ['noise on both, one pixel in four', (sx, sy) => withNoise(figure(60, 70, 10 + sx, 10 + sy), 4, 99)],
    ['an arm raised', (sx, sy) => figure(60, 70, 10 + sx, 10 + sy, { armUp: true })],
  ];
  for (const [name, make] of near) {
    for (const [sx, sy] of [[4, -3], [-9, 11]]) {
      test(`${name}, drawn ${sx}, ${sy} away: within a pixel`, () => {
        const noisyReference = name.includes('both') ? { ...withNoise(reference, 4, 3), axisX: 20, axisY: 48 } : reference;
        const found = alignToReference({ ...make(sx, sy), axisX: 20, axisY: 50 }, noisyReference);
        assert.ok(Math.abs(found.dx - sx) <= 1 && Math.abs(found.dy - sy) <= 1,
          `found ${found.dx}, ${found.dy} for ${sx}, ${sy}`);
      });
    }
  }

  test('black is a colour like any other', () => {
    // Opaque black pixels match as any colour does; only alpha 0 is transparent.
    const black = (frame) => {
      const rgba = Uint8ClampedArray.from(frame.rgba);
      for (let i = 0; i < rgba.length; i += 4) if (rgba[i + 3]) rgba.set([0, 0, 0], i);
      return { ...frame, rgba };
    };
    const found = alignToReference({ ...black(figure(90, 110, 40, 31)), axisX: 45, axisY: 75 },
      { ...black(reference), axisX: 20, axisY: 48 });
    assert.deepEqual([found.dx, found.dy, found.axisX, found.axisY], [5, -4, 50, 71]);
  });

  test('a frame with nothing in common proposes no move', () => {
    const other = figure(40, 56, 10, 8);
    for (let i = 0; i < other.rgba.length; i += 4) if (other.rgba[i + 3]) other.rgba.set([1, 2, 3], i);
    const empty = { width: 5, height: 5, rgba: new Uint8ClampedArray(100), axisX: 2, axisY: 2 };
    for (const [frame, ref] of [[{ ...other, axisX: 3, axisY: 9 }, reference], [empty, reference], [reference, empty]]) {
      const found = alignToReference(frame, ref);
      assert.deepEqual([found.dx, found.dy, found.matched], [0, 0, 0]);
    }
  });

  test('ties go to the smallest move', () => {
    // A 2x1 bar of one colour against a 1x1 dot: two moves match one pixel
    // each; the one left, 0 from the axis, and the one right, 1 away.
    const dot = { width: 1, height: 1, rgba: Uint8ClampedArray.from([9, 9, 9, 255]), axisX: 0, axisY: 0 };
    const bar = { width: 4, height: 1, rgba: Uint8ClampedArray.from([0, 0, 0, 0, 9, 9, 9, 255, 9, 9, 9, 255, 0, 0, 0, 0]), axisX: 0, axisY: 0 };
    const found = alignToReference(bar, dot);
    assert.deepEqual([found.dx, found.dy, found.matched], [1, 0, 1]);
    const far = alignToReference({ ...dot, axisX: 10 }, dot, 32);
    assert.deepEqual([far.dx, far.dy], [-10, 0]);
    assert.deepEqual([alignToReference({ ...dot, axisX: 40 }, dot, 32).dx], [0], 'beyond the range: no move');
  });
});

// ---- The whole animation ---------------------------------------------------

// A drawn pose on a 48 x 64 canvas, standing on its bottom row: the body
// `lift` rows up (the bob), the legs `stride` columns apart, the right arm
// reaching `reach` columns out, the whole figure `lean` columns along.
function pose({ lift = 0, stride = 0, reach = 0, lean = 0, up = 0 } = {}) {
  const width = 48, height = 64;
  const rgba = new Uint8ClampedArray(width * height * 4);
  // Each part shaded in a pattern that moves with it, as drawn art is.
  const paint = (x0, y0, w, h, colour) => {
    for (let y = y0; y < y0 + h; ++y) {
      for (let x = x0; x < x0 + w; ++x) {
        const shade = (((x - x0) * 7 + (y - y0) * 13) % 5) * 3;
        if (x >= 0 && y >= 0 && x < width && y < height) rgba.set([...colour.map((c) => c ^ shade), 255], (y * width + x) * 4);
      }
    }
  };
  const x = 14 + lean, top = 14 - lift - up;
  paint(x + 6, top, 8, 8, COLOURS.head);
  paint(x + 4, top + 8, 12, 20, COLOURS.body);
  paint(x, top + 9, 4, 14, COLOURS.arm);
  paint(x + 16, top + 9, 4 + reach, 4, COLOURS.arm);
  // The legs reach from the body down to the ground (or to the jump's height).
  const legTop = top + 28, legBottom = height - up;
  paint(x + 5 - stride, legTop, 4, legBottom - legTop, COLOURS.noise);
  paint(x + 11 + stride, legTop, 4, legBottom - legTop, COLOURS.noise);
  return { width, height, rgba };
}

// The frame as -c stores it: cut to its drawn pixels, its axis (the
// canvas's bottom centre) counted from the cut's corner.
function cropped(canvas) {
  let left = canvas.width, top = canvas.height, right = -1, bottom = -1;
  for (let y = 0; y < canvas.height; ++y) {
    for (let x = 0; x < canvas.width; ++x) {
      if (!canvas.rgba[(y * canvas.width + x) * 4 + 3]) continue;
      left = Math.min(left, x); right = Math.max(right, x); top = Math.min(top, y); bottom = Math.max(bottom, y);
    }
  }
  const width = right - left + 1, height = bottom - top + 1;
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; ++y) {
    rgba.set(canvas.rgba.subarray(((top + y) * canvas.width + left) * 4, ((top + y) * canvas.width + right + 1) * 4), y * width * 4);
  }
  return { width, height, rgba, axisX: (canvas.width >> 1) - left, axisY: canvas.height - 1 - top };
}

const animations = {
  // Legs swinging, the body up a row at each passing pose.
  'a walk with a drawn bob': [0, 1, 2, 1, 0, 1, 2, 1].map((stride) => pose({ stride, lift: stride === 1 ? 1 : 0 })),
  // Breathing: the body up and down a row.
  'standing and breathing': [0, 0, 1, 1, 1, 0].map((lift) => pose({ lift })),
  // A lunge forward and back that several frames share.
  'a lunge': [0, 0, 4, 8, 12, 12, 8, 4, 0].map((lean, i) => pose({ lean, reach: Math.min(lean, 8), stride: i > 1 && i < 8 ? 2 : 0 })),
  // A jump: the figure leaves the ground and comes back.
  'a jump': [0, 3, 6, 8, 6, 3, 0].map((up) => pose({ up, stride: up ? 1 : 0 })),
};

describe('align the animation', () => {
  for (const [name, canvases] of Object.entries(animations)) {
    test(`${name}, as drawn, is proposed no move`, () => {
      const moves = alignAnimation(canvases.map(cropped));
      assert.deepEqual(moves.map((m) => [m.dx, m.dy]), canvases.map(() => [0, 0]));
    });
  }

  // A displaced frame: its axis off by (ex, ey), so it is drawn that far
  // the other way. In the walk it is put back exactly; standing, where the
  // poses differ by the breath alone, within a pixel, when the move has a
  // sideways part (these flat figures hide a drop straight down there:
  // their blocks of one colour still overlap their neighbours' almost as
  // well); no other frame moves.
  const displacements = [[3, 0], [0, -3], [-5, 4], [12, -9], [-7, -12]];
  const displaced = (frames, k, [ex, ey]) => frames.map((f, i) => (i === k ? { ...f, axisX: f.axisX + ex, axisY: f.axisY + ey } : f));
  for (const [name, slack] of [['a walk with a drawn bob', 0], ['standing and breathing', 1]]) {
    test(`${name}: each frame displaced is put back, no other frame moved`, () => {
      const frames = animations[name].map(cropped);
      for (let k = 0; k < frames.length; ++k) {
        for (const [ex, ey] of displacements.filter(([x]) => slack === 0 || x !== 0)) {
          const moves = alignAnimation(displaced(frames, k, [ex, ey]));
          const what = `frame ${k} displaced by ${ex}, ${ey}: ${JSON.stringify(moves.map((m) => [m.dx, m.dy]))}`;
          assert.ok(Math.abs(moves[k].dx + ex) <= slack && Math.abs(moves[k].dy + ey) <= slack, what);
          assert.ok(moves.every((m, i) => i === k || (m.dx === 0 && m.dy === 0)), what);
        }
      }
    });
  }

  test('fewer than three frames, and frames with nothing drawn, are proposed no move', () => {
    const empty = { width: 4, height: 4, rgba: new Uint8ClampedArray(64), axisX: 9, axisY: -3 };
    const walk = animations['a walk with a drawn bob'].map(cropped);
    assert.deepEqual(alignAnimation([]), []);
    assert.deepEqual(alignAnimation(walk.slice(0, 2)).map((m) => [m.dx, m.dy]), [[0, 0], [0, 0]]);
    assert.deepEqual(alignAnimation([empty, empty, empty, empty]).map((m) => [m.dx, m.dy]), [[0, 0], [0, 0], [0, 0], [0, 0]]);
    const withEmpty = [walk[0], empty, walk[2], walk[3]];
    assert.deepEqual(alignAnimation(withEmpty).map((m) => [m.dx, m.dy]), [[0, 0], [0, 0], [0, 0], [0, 0]]);
  });
});
