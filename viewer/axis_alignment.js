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
//   after and before (1: its shape lies on theirs whole): see the comment
//   above it.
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
  // alone, and a frame is moved only when the evidence that it was
  // displaced is clear.
  //
  // Frames are compared by their shapes: how many of one frame's drawn
  // pixels lie on the other's. Measured on real animations, the place where
  // a frame's shape best covers the shapes of the two frames beside it is
  // its true place more often than any match of colours (real art shades
  // a part a little differently from frame to frame), than matches against
  // more frames and than a trend of the motion. That place, the frame's
  // best move within `range` pixels each way, is the move proposed, and
  // only when:
  //   - it is at least LEAST_MOVE pixels (a smaller offset is drawn motion
  //     as often as not: a bob, a breath);
  //   - it leaves at most OUT_OF_LINE of the pixels in which the frame and
  //     its sides differ (drawn in one and not in the other), and neither
  //     side alone differs more (a frame that gains on one side only is
  //     moving toward it);
  //   - the frame's parts do not hold it where it is: each part (a tile of
  //     PART x PART pixels, compared with the sides by colour and shape)
  //     prefers its place as it stands, or the move, by how much less it
  //     differs there (each within a pixel), and the preferences for
  //     staying are at most STAYING of all. Drawn motion moves some parts
  //     and leaves others (the feet, a shadow, the body under a swinging
  //     arm); a displaced frame has moved every part.
  // Where the two sides stand on one ground line (their lowest drawn row,
  // as placed) and the move brings the frame's feet within a pixel of it,
  // the frame is stood on it: feet stay on the ground.
  //
  // The frame that gains the most is moved first, then the others are
  // judged again with it in its new place; no frame moves twice. The sides
  // of the first and last frames are across the loop when the animation
  // loops (its last frame covers its first, or the one after, at least
  // LOOPS as well as frames typically cover the next, each counted against
  // the larger of the two), otherwise the two frames on their one side.
  // Such a frame is moved only where those two stand still against each
  // other (their best match is less than LEAST_MOVE apart): on a path that
  // goes on past them, a move cannot be told from the motion.
  //
  // A frame's fit (after and before) is how much of it lies on the frames
  // beside it, 1 when each holds it whole or lies in it whole.

  const LEAST_MOVE = 3;
  const OUT_OF_LINE = 0.7;
  const PART = 4;
  const COLOUR_SPAN = 96; // colour distance (|dR| + |dG| + |dB|) at which two pixels differ wholly
  const STAYING = 0.25;
  const LOOPS = 0.8;

  // A frame's drawn pixels as each row's runs, [start, end) pairs.
  function silhouette(frame) {
    const { width, height, rgba } = frame;
    const rows = [];
    let count = 0;
    for (let y = 0; y < height; ++y) {
      const runs = [];
      let p = y * width * 4 + 3;
      for (let x = 0; x < width;) {
        while (x < width && rgba[p] === 0) { ++x; p += 4; }
        if (x === width) break;
        const start = x;
        while (x < width && rgba[p] !== 0) { ++x; p += 4; }
        runs.push(start, x);
        count += x - start;
      }
      rows.push(Int32Array.from(runs));
    }
    return { rows, count };
  }

  // How many drawn pixels of a lie on drawn pixels of b when a's pixel
  // (x, y) lies over b's (x + ox, y + oy).
  function overlap(a, b, ox, oy) {
    let sum = 0;
    const y0 = Math.max(0, -oy), y1 = Math.min(a.rows.length, b.rows.length - oy);
    for (let y = y0; y < y1; ++y) {
      const ra = a.rows[y], rb = b.rows[y + oy];
      let i = 0, j = 0;
      while (i < ra.length && j < rb.length) {
        const s0 = ra[i] + ox, e0 = ra[i + 1] + ox, s1 = rb[j], e1 = rb[j + 1];
        const lo = s0 > s1 ? s0 : s1, hi = e0 < e1 ? e0 : e1;
        if (hi > lo) sum += hi - lo;
        if (e0 < e1) i += 2; else j += 2;
      }
    }
    return sum;
  }

  // How much the part of a in [x0, x1) x [y0, y1) differs from b when a's
  // pixel (x, y) lies over b's (x + ox, y + oy): a pixel drawn in one and
  // not the other counts 1, two drawn pixels their colour distance over
  // COLOUR_SPAN, at most 1.
  function partDifference(a, b, x0, y0, x1, y1, ox, oy) {
    const ar = a.rgba, br = b.rgba;
    let sum = 0;
    for (let y = y0; y < y1; ++y) {
      const by = y + oy;
      const rowInside = by >= 0 && by < b.height;
      for (let x = x0; x < x1; ++x) {
        const p = (y * a.width + x) * 4;
        const bx = x + ox;
        const q = (by * b.width + bx) * 4;
        const drawnB = rowInside && bx >= 0 && bx < b.width && br[q + 3] !== 0;
        if ((ar[p + 3] !== 0) !== drawnB) ++sum;
        else if (drawnB) {
          const d = Math.abs(ar[p] - br[q]) + Math.abs(ar[p + 1] - br[q + 1]) + Math.abs(ar[p + 2] - br[q + 2]);
          sum += d < COLOUR_SPAN ? d / COLOUR_SPAN : 1;
        }
      }
    }
    return sum;
  }

  function alignAnimation(frames, range = 16) {
    const n = frames.length;
    const result = frames.map(() => ({ dx: 0, dy: 0, fit: 0, fitBefore: 0 }));
    if (n < 3) return result;
    const shapes = frames.map(silhouette);
    const axes = frames.map((f) => [f.axisX, f.axisY]);
    const drawn = (i) => shapes[i].count > 0;
    const width = 2 * range + 1;
    const at = (dx, dy) => (dy + range) * width + dx + range;
    const moves = movesBySize(range);
    const size = ([dx, dy]) => Math.max(Math.abs(dx), Math.abs(dy));

    // The overlap of a with b at every move of a's axis within range, kept
    // until either frame moves (b's with a is the same, each move turned
    // round).
    const surfaces = new Map();
    function surface(a, b) {
      const ox = axes[b][0] - axes[a][0], oy = axes[b][1] - axes[a][1];
      const known = surfaces.get(a * n + b);
      if (known && known.ox === ox && known.oy === oy) return known.values;
      const turned = surfaces.get(b * n + a);
      let values;
      if (turned && turned.ox === -ox && turned.oy === -oy) {
        values = turned.values.slice().reverse();
      } else {
        values = new Int32Array(width * width);
        for (let dy = -range; dy <= range; ++dy) {
          for (let dx = -range; dx <= range; ++dx) values[at(dx, dy)] = overlap(shapes[a], shapes[b], ox - dx, oy - dy);
        }
      }
      surfaces.set(a * n + b, { ox, oy, values });
      return values;
    }
    const covered = (a, b, [dx, dy] = [0, 0]) => surface(a, b)[at(dx, dy)];
    // The move at which a's shape covers the most of the frames listed; of
    // equal covers the smallest move. `rows` keeps the search to moves by
    // those dy.
    function bestMove(a, list, rows = null) {
      const values = list.map((b) => surface(a, b));
      let move = [0, 0], value = -1;
      for (const [dx, dy] of moves) {
        if (rows && !rows.includes(dy)) continue;
        const i = at(dx, dy);
        let v = 0;
        for (const s of values) v += s[i];
        if (v > value) { value = v; move = [dx, dy]; }
      }
      return { move, value };
    }

    const pairFit = (a, b) => covered(a, b) / Math.max(1, shapes[a].count, shapes[b].count);
    const pairFits = [];
    for (let i = 0; i + 1 < n; ++i) if (drawn(i) && drawn(i + 1)) pairFits.push(pairFit(i, i + 1));
    pairFits.sort((a, b) => a - b);
    const typical = pairFits.length ? pairFits[pairFits.length >> 1] : 0;
    // Judged across one frame too, so that a displaced first or last frame
    // cannot hide the loop.
    const loops = n >= 4 && [[n - 1, 0], [n - 2, 0], [n - 1, 1]].some(([a, b]) => drawn(a) && drawn(b) &&
      pairFit(a, b) >= LOOPS * typical);
    const oneSided = (k) => !loops && (k === 0 || k === n - 1);
    const sides = (k) => {
      if (!oneSided(k)) return [(k + n - 1) % n, (k + 1) % n];
      return k === 0 ? [1, 2] : [n - 2, n - 3];
    };
    const fitOf = (k) => {
      const [l, r] = sides(k);
      const most = Math.min(shapes[k].count, shapes[l].count) + Math.min(shapes[k].count, shapes[r].count);
      return (covered(k, l) + covered(k, r)) / Math.max(1, most);
    };
    const ground = (i) => frames[i].height - 1 - axes[i][1];

    // The share of k's preferences, part by part, that would keep it where
    // it is rather than move it.
    function staying(k, list, move) {
      const f = frames[k];
      const near = ([cx, cy]) => {
        const out = [];
        for (let y = -1; y <= 1; ++y) for (let x = -1; x <= 1; ++x) out.push([cx + x, cy + y]);
        return out;
      };
      const here = near([0, 0]), there = near(move);
      let stay = 0, go = 0;
      for (let y0 = 0; y0 < f.height; y0 += PART) {
        for (let x0 = 0; x0 < f.width; x0 += PART) {
          const x1 = Math.min(f.width, x0 + PART), y1 = Math.min(f.height, y0 + PART);
          let atHere = 0, atThere = 0;
          for (const j of list) {
            const ox = axes[j][0] - axes[k][0], oy = axes[j][1] - axes[k][1];
            const least = (places) => Math.min(...places.map(([dx, dy]) =>
              partDifference(f, frames[j], x0, y0, x1, y1, ox - dx, oy - dy)));
            atHere += least(here);
            atThere += least(there);
          }
          if (atHere < atThere) stay += atThere - atHere;
          else go += atHere - atThere;
        }
      }
      return stay + go > 0 ? stay / (stay + go) : 1;
    }

    // The move of k out of line, or null.
    function displacement(k) {
      const [l, r] = sides(k);
      if (!drawn(k) || !drawn(l) || !drawn(r)) return null;
      let found = bestMove(k, [l, r]);
      const line = ground(l) === ground(r) ? ground(l) : null;
      if (line !== null && Math.abs(ground(k) - found.move[1] - line) <= 1 && Math.abs(ground(k) - line) <= range) {
        found = bestMove(k, [l, r], [ground(k) - line]);
      }
      const { move, value } = found;
      if (size(move) < LEAST_MOVE) return null;
      // The pixels drawn in one of k and a side and not in the other.
      const apart = (j, d) => shapes[k].count + shapes[j].count - 2 * covered(k, j, d);
      if (apart(l, move) + apart(r, move) > OUT_OF_LINE * (apart(l) + apart(r))) return null;
      if (apart(l, move) > apart(l) || apart(r, move) > apart(r)) return null;
      const placed = covered(k, l) + covered(k, r);
      if (oneSided(k) && size(bestMove(l, [r]).move) >= LEAST_MOVE) return null;
      if (staying(k, [l, r], move) > STAYING) return null;
      return { k, move, gain: (value - placed) / shapes[k].count };
    }

    for (let k = 0; k < n; ++k) {
      const [l, r] = sides(k);
      if (drawn(k) && drawn(l) && drawn(r)) result[k].fit = result[k].fitBefore = fitOf(k);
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
      const { k, move } = chosen;
      axes[k] = [axes[k][0] + move[0], axes[k][1] + move[1]];
      result[k] = { dx: move[0], dy: move[1], fit: fitOf(k), fitBefore: result[k].fitBefore };
      moved.add(k);
    }
    return result;
  }

  Object.assign(exported, { alignToReference, alignAnimation, ALIGN_RANGE: RANGE });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.CelbindAlignment = {}));
