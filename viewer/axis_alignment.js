// Finds where frames' axes belong, with no page in sight: the viewer page
// includes this file as it is, and node runs it for the table tests and
// the benchmarks.
//
// A frame is { width, height, rgba (4 bytes a pixel, alpha 0 transparent),
// axisX, axisY }. Drawn by its axis, a frame's pixel (x, y) lands at
// (x - axisX, y - axisY); the reference is placed the same way. Moving an
// axis by (dx, dy) moves the drawn frame by (-dx, -dy).
//
// alignToReference(frame, reference, range = 32)
//     -> { dx, dy, axisX, axisY, matched, matchedBefore }
//   The best axis for one frame against one reference: the one, within
//   RANGE pixels of the frame's own on each side, at which the most opaque
//   pixels of the frame fall on opaque pixels of the reference of the same
//   colour. Of equal counts the smallest move wins (nearest by distance,
//   then by |dy|, then by |dx|, then up and left first), so a frame with
//   nothing in common with its reference, or one already in place, is
//   proposed no move. Moves that cannot beat the best found so far, by the
//   opaque pixels the two frames have where they overlap, are passed over
//   uncounted.
//
// alignAnimation(frames, range = 16) -> [{ dx, dy, fit, fitBefore }]
//   A move for every frame of an animation (the frames in playing order),
//   most of them none, and how well each frame fits the frames beside it
//   after and before (1: it lies on them exactly): see the comment above it.
'use strict';

(function (exported) {
  const RANGE = 32;

  // The opaque pixels of a frame as colour words, 0 where transparent
  // (every opaque word has its alpha byte set, so none is 0).
  function colourWords(frame) {
    const words = new Uint32Array(frame.width * frame.height);
    const rgba = frame.rgba;
    for (let i = 0, p = 0; i < words.length; ++i, p += 4) {
      if (rgba[p + 3] === 0) continue;
      words[i] = ((rgba[p] << 24) | (rgba[p + 1] << 16) | (rgba[p + 2] << 8) | 0xff) >>> 0;
    }
    return words;
  }

  // Each row's opaque columns, so that transparent space costs nothing.
  function opaqueRuns(frame, words) {
    const rows = [];
    for (let y = 0; y < frame.height; ++y) {
      const xs = [];
      for (let x = 0; x < frame.width; ++x) if (words[y * frame.width + x] !== 0) xs.push(x);
      rows.push(Int32Array.from(xs));
    }
    return rows;
  }

  // How many opaque frame pixels fall on equal reference pixels when the
  // frame's pixel (x, y) lies over the reference's (x + ox, y + oy).
  function matchesAt(frameRows, frameWords, frameWidth, refWords, refWidth, refHeight, ox, oy) {
    let count = 0;
    for (let y = 0; y < frameRows.length; ++y) {
      const ry = y + oy;
      if (ry < 0 || ry >= refHeight) continue;
      const xs = frameRows[y];
      const frameRow = y * frameWidth, refRow = ry * refWidth;
      for (let k = 0; k < xs.length; ++k) {
        const rx = xs[k] + ox;
        if (rx >= 0 && rx < refWidth && refWords[refRow + rx] === frameWords[frameRow + xs[k]]) ++count;
      }
    }
    return count;
  }

  // The order moves are tried in: smallest first (nearest by distance, then
  // by |dy|, then by |dx|, then up and left first), so that of equal counts
  // the first one found is kept.
  const moveOrders = new Map();
  function movesBySize(range) {
    if (moveOrders.has(range)) return moveOrders.get(range);
    const moves = [];
    for (let dy = -range; dy <= range; ++dy) for (let dx = -range; dx <= range; ++dx) moves.push([dx, dy]);
    moves.sort(([ax, ay], [bx, by]) =>
      ax * ax + ay * ay - (bx * bx + by * by) || Math.abs(ay) - Math.abs(by) || Math.abs(ax) - Math.abs(bx) ||
      ay - by || ax - bx);
    moveOrders.set(range, moves);
    return moves;
  }

  // Counts of opaque pixels in any rectangle, from a summed-area table.
  function opaqueCounter(width, height, words) {
    const table = new Int32Array((width + 1) * (height + 1));
    for (let y = 0; y < height; ++y) {
      let row = 0;
      for (let x = 0; x < width; ++x) {
        if (words[y * width + x] !== 0) ++row;
        table[(y + 1) * (width + 1) + x + 1] = table[y * (width + 1) + x + 1] + row;
      }
    }
    return (x0, y0, x1, y1) => {
      const w = width + 1;
      return table[y1 * w + x1] - table[y0 * w + x1] - table[y1 * w + x0] + table[y0 * w + x0];
    };
  }

  function alignToReference(frame, reference, range = RANGE) {
    const frameWords = colourWords(frame);
    const refWords = colourWords(reference);
    const frameRows = opaqueRuns(frame, frameWords);
    const frameOpaque = opaqueCounter(frame.width, frame.height, frameWords);
    const refOpaque = opaqueCounter(reference.width, reference.height, refWords);
    // With the frame's axis moved by (dx, dy), its pixel (x, y) lands on
    // the reference's (x + ox - dx, y + oy - dy).
    const ox = reference.axisX - frame.axisX, oy = reference.axisY - frame.axisY;
    // No more pixels can match than either frame has where the two overlap:
    // a move whose bound cannot beat the best found is not counted.
    const bound = (sx, sy) => {
      const x0 = Math.max(0, -sx), x1 = Math.min(frame.width, reference.width - sx);
      const y0 = Math.max(0, -sy), y1 = Math.min(frame.height, reference.height - sy);
      if (x0 >= x1 || y0 >= y1) return 0;
      return Math.min(frameOpaque(x0, y0, x1, y1), refOpaque(x0 + sx, y0 + sy, x1 + sx, y1 + sy));
    };
    let best = { dx: 0, dy: 0, matched: 0 };
    let matchedBefore = 0;
    for (const [dx, dy] of movesBySize(range)) {
      const sx = ox - dx, sy = oy - dy;
      if (bound(sx, sy) <= best.matched) continue;
      const matched = matchesAt(frameRows, frameWords, frame.width, refWords, reference.width, reference.height, sx, sy);
      if (dx === 0 && dy === 0) matchedBefore = matched;
      if (matched > best.matched) best = { dx, dy, matched };
    }
    return {
      dx: best.dx,
      dy: best.dy,
      axisX: frame.axisX + best.dx,
      axisY: frame.axisY + best.dy,
      matched: best.matched,
      matchedBefore,
    };
  }


  // ---- The whole animation ------------------------------------------------
  //
  // The frames as placed are presumed right: motion the artist drew (a
  // walk's bob, a lunge that several frames share, a jump's arc) is left
  // alone. A frame is moved only when it stands out of line with the
  // frames on both sides of it: they fit each other, as placed, better than
  // it fits them; a move of at least 2 pixels (within RANGE each way) makes
  // it fit them about as well as they fit each other; the moves that fit it
  // onto either side agree (a frame between them is a step of the motion);
  // and the frames beyond its sides do not move as far from them (then it
  // is on the artist's path: the top of an arc, a turn). The move found
  // against those two is then settled, within 2 pixels, against every
  // other frame of the animation, each counted by how well it fits and how
  // near it is (the pixels a pose shares with the rest pin the frame better
  // than its two sides alone), and where both sides stand on one ground
  // line, the frame is stood on it too. The frame that gains the most is
  // moved first, then the others are judged again against it; no frame
  // moves twice. The first and last frames are judged across the loop when
  // the animation loops (its last frame fits its first, or the one after,
  // about as well as frames fit the next), otherwise against the two frames
  // on their one side.
  //
  // Frames are compared by how alike their overlapping opaque pixels are,
  // not by equal colours alone: real art shades the same part a little
  // differently from frame to frame. A pair of pixels counts
  // TOLERANCE - |dR| - |dG| - |dB| when positive, and a frame pair's fit is
  // that sum over the most it could be for the smaller of the two frames
  // (1: one lies on the other exactly).

  const TOLERANCE = 32;         // colour distance within which pixels count as alike
  const SETTLE_TOLERANCE = 1;   // the same when the move is settled: equal colours, which pin it sharpest
  const SETTLE = 2;             // pixels the move is settled within
  const LEAST_MOVE = 2;         // a smaller move is the artist's, never a displacement
  const OUT_OF_LINE = 0.9;      // a frame fits its neighbours worse than this much of their fit: out of line
  const BACK_IN_LINE = 0.5;     // once moved, it fits them at least this much of their fit
  const LEAST_GAIN = 0.05;      // and at least this much better than before
  const AGREE = 6;              // pixels within which its moves onto either side agree
  const LOOPS = 0.5;            // the last frame fits the first at least this much of a typical pair: a loop

  function prepared(frame) {
    const words = colourWords(frame);
    const count = words.reduce((n, w) => n + (w !== 0 ? 1 : 0), 0);
    return { frame, words, rows: opaqueRuns(frame, words), count, opaque: opaqueCounter(frame.width, frame.height, words) };
  }

  // The likeness of two colour words (alpha set in both): TOLERANCE less
  // their distance, or 0.
  function alike(a, b, tolerance) {
    const d = Math.abs((a >>> 24) - (b >>> 24)) + Math.abs(((a >>> 16) & 255) - ((b >>> 16) & 255)) +
      Math.abs(((a >>> 8) & 255) - ((b >>> 8) & 255));
    return d < tolerance ? tolerance - d : 0;
  }

  // The summed likeness when a's pixel (x, y) lies over b's (x + ox, y + oy).
  function likenessAt(a, b, ox, oy, tolerance) {
    const aw = a.frame.width, bw = b.frame.width, bh = b.frame.height;
    let sum = 0;
    for (let y = 0; y < a.rows.length; ++y) {
      const by = y + oy;
      if (by < 0 || by >= bh) continue;
      const xs = a.rows[y];
      const aRow = y * aw, bRow = by * bw;
      for (let k = 0; k < xs.length; ++k) {
        const bx = xs[k] + ox;
        if (bx < 0 || bx >= bw) continue;
        const word = b.words[bRow + bx];
        if (word !== 0) sum += alike(a.words[aRow + xs[k]], word, tolerance);
      }
    }
    return sum;
  }

  // How many opaque pixels of each could lie on the other at that overlap.
  function overlapBound(a, b, ox, oy) {
    const x0 = Math.max(0, -ox), x1 = Math.min(a.frame.width, b.frame.width - ox);
    const y0 = Math.max(0, -oy), y1 = Math.min(a.frame.height, b.frame.height - oy);
    if (x0 >= x1 || y0 >= y1) return 0;
    return Math.min(a.opaque(x0, y0, x1, y1), b.opaque(x0 + ox, y0 + oy, x1 + ox, y1 + oy));
  }

  function alignAnimation(frames, range = 16) {
    const n = frames.length;
    const result = frames.map(() => ({ dx: 0, dy: 0, fit: 0, fitBefore: 0 }));
    if (n < 3) return result;
    const p = frames.map(prepared);
    const axes = frames.map((f) => [f.axisX, f.axisY]);
    const drawn = (i) => p[i].count > 0;
    // Where b's pixel lies under a's pixel (0, 0), a's axis moved by (dx, dy).
    const offset = (a, b, dx, dy) => [axes[b][0] - axes[a][0] - dx, axes[b][1] - axes[a][1] - dy];
    const fit = (a, b, dx = 0, dy = 0, tolerance = TOLERANCE) => {
      const [ox, oy] = offset(a, b, dx, dy);
      return likenessAt(p[a], p[b], ox, oy, tolerance) / (tolerance * Math.max(1, Math.min(p[a].count, p[b].count)));
    };
    const pairFits = [];
    for (let i = 0; i + 1 < n; ++i) if (drawn(i) && drawn(i + 1)) pairFits.push(fit(i, i + 1));
    pairFits.sort((a, b) => a - b);
    const typical = pairFits.length ? pairFits[pairFits.length >> 1] : 0;
    // Judged across one frame too, so that a displaced first or last frame
    // cannot hide the loop.
    const loops = n >= 4 && [[n - 1, 0], [n - 2, 0], [n - 1, 1]].some(([a, b]) => drawn(a) && drawn(b) &&
      fit(a, b) >= LOOPS * typical);
    const sides = (k) => {
      if (k > 0 && k < n - 1) return [k - 1, k + 1];
      if (loops) return [(k + n - 1) % n, (k + 1) % n];
      return k === 0 ? [1, 2] : [n - 2, n - 3];
    };

    // The move of k that best fits both l and r, within range, with its fit.
    function bestBetween(k, l, r) {
      const norms = [l, r].map((j) => 2 * TOLERANCE * Math.max(1, Math.min(p[k].count, p[j].count)));
      let best = { dx: 0, dy: 0, fit: -1 };
      for (const [dx, dy] of movesBySize(range)) {
        const [lx, ly] = offset(k, l, dx, dy), [rx, ry] = offset(k, r, dx, dy);
        const bound = (TOLERANCE * overlapBound(p[k], p[l], lx, ly)) / norms[0] + (TOLERANCE * overlapBound(p[k], p[r], rx, ry)) / norms[1];
        if (bound <= best.fit) continue;
        const value = likenessAt(p[k], p[l], lx, ly, TOLERANCE) / norms[0] + likenessAt(p[k], p[r], rx, ry, TOLERANCE) / norms[1];
        if (value > best.fit) best = { dx, dy, fit: value };
      }
      return best;
    }

    // The move of a that best fits b.
    function motion(a, b) {
      if (!drawn(a) || !drawn(b)) return [0, 0];
      const norm = TOLERANCE * Math.max(1, Math.min(p[a].count, p[b].count));
      let best = { dx: 0, dy: 0, fit: -1 };
      for (const [dx, dy] of movesBySize(range)) {
        const [ox, oy] = offset(a, b, dx, dy);
        if ((TOLERANCE * overlapBound(p[a], p[b], ox, oy)) / norm <= best.fit) continue;
        const value = likenessAt(p[a], p[b], ox, oy, TOLERANCE) / norm;
        if (value > best.fit) best = { dx, dy, fit: value };
      }
      return [best.dx, best.dy];
    }
    const size = ([dx, dy]) => Math.max(Math.abs(dx), Math.abs(dy));

    // The frames beyond k's two sides, one further on each.
    function outerSides(k) {
      const [l, r] = sides(k);
      const beyond = (j, away) => (loops ? (j + away + n) % n : j + away);
      if (k > 0 && k < n - 1 || loops) return [[beyond(l, -1), l], [r, beyond(r, 1)]];
      return k === 0 ? [[2, 3]] : [[n - 3, n - 4]];
    }

    // The move of k out of line, or null.
    function displacement(k) {
      const [l, r] = sides(k);
      if (!drawn(k) || !drawn(l) || !drawn(r)) return null;
      const before = (fit(k, l) + fit(k, r)) / 2;
      const between = fit(l, r);
      if (before >= OUT_OF_LINE * between) return null;
      const best = bestBetween(k, l, r);
      const move = size([best.dx, best.dy]);
      if (move < LEAST_MOVE) return null;
      if (best.fit - before < LEAST_GAIN || best.fit < BACK_IN_LINE * between) return null;
      // Out of line, the frame is off the same way from both sides; one that
      // lies between them (a step of a lunge) is on the artist's path.
      const [toL, toR] = [motion(k, l), motion(k, r)];
      if (size([toL[0] - toR[0], toL[1] - toR[1]]) > AGREE) return null;
      // So is a frame no further out than the frames beside it move from
      // the next ones: the top of an arc, a turn.
      for (const [a, b] of outerSides(k)) {
        if (a >= 0 && a < n && b >= 0 && b < n && a !== k && b !== k && size(motion(a, b)) >= move) return null;
      }
      return { k, dx: best.dx, dy: best.dy, gain: best.fit - before, before };
    }

    // The row a frame's lowest drawn pixels land on, as placed.
    const ground = (i) => p[i].frame.height - 1 - axes[i][1];

    // The move settled within SETTLE pixels against every other frame.
    // Where the frames on both sides stand on one ground line, the frame
    // is stood on it too when the window allows: feet stay on the ground.
    function settle(k, dx, dy) {
      const [l, r] = sides(k);
      const line = ground(l) === ground(r) ? ground(l) : null;
      const onLine = line !== null && Math.abs(ground(k) - dy - line) <= SETTLE ? ground(k) - line : null;
      const weights = [];
      for (let j = 0; j < n; ++j) {
        if (j === k || !drawn(j)) continue;
        let top = 0;
        const fits = [];
        for (let sy = -SETTLE; sy <= SETTLE; ++sy) {
          for (let sx = -SETTLE; sx <= SETTLE; ++sx) {
            const f = fit(k, j, dx + sx, dy + sy, SETTLE_TOLERANCE);
            fits.push(f);
            top = Math.max(top, f);
          }
        }
        const apart = Math.abs(j - k);
        weights.push({ weight: top ** 4 / (loops ? Math.min(apart, n - apart) : apart), fits });
      }
      let best = null, at = 0;
      for (let sy = -SETTLE; sy <= SETTLE; ++sy) {
        for (let sx = -SETTLE; sx <= SETTLE; ++sx, ++at) {
          if (onLine !== null && dy + sy !== onLine) continue;
          let value = 0;
          for (const w of weights) value += w.weight * w.fits[at];
          const size = sx * sx + sy * sy;
          if (!best || value > best.value + 1e-12 || (Math.abs(value - best.value) <= 1e-12 && size < best.size)) {
            best = { value, size, dx: dx + sx, dy: dy + sy };
          }
        }
      }
      return best;
    }

    for (let k = 0; k < n; ++k) {
      const [l, r] = sides(k);
      if (drawn(k) && drawn(l) && drawn(r)) result[k].fit = result[k].fitBefore = (fit(k, l) + fit(k, r)) / 2;
    }
    const moved = new Set();
    for (let round = 0; round < n; ++round) {
      let chosen = null;
      for (let k = 0; k < n; ++k) {
        if (moved.has(k)) continue;
        const found = displacement(k);
        if (found && (!chosen || found.gain > chosen.gain)) chosen = found;
      }
      if (!chosen) break;
      const { k } = chosen;
      const settled = settle(k, chosen.dx, chosen.dy);
      const [l, r] = sides(k);
      axes[k] = [axes[k][0] + settled.dx, axes[k][1] + settled.dy];
      result[k] = { dx: settled.dx, dy: settled.dy, fit: (fit(k, l) + fit(k, r)) / 2, fitBefore: chosen.before };
      moved.add(k);
    }
    return result;
  }

  Object.assign(exported, { alignToReference, alignAnimation, ALIGN_RANGE: RANGE });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.CelbindAlignment = {}));
