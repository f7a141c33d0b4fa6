// Finds where a frame's axis belongs against a reference frame, with no
// page in sight: the viewer page includes this file as it is, and node
// runs it for the table tests and the benchmark.
//
// A frame is { width, height, rgba (4 bytes a pixel, alpha 0 transparent),
// axisX, axisY }. Drawn by its axis, a frame's pixel (x, y) lands at
// (x - axisX, y - axisY); the reference is placed the same way. The best
// axis is the one, within RANGE pixels of the frame's own on each side, at
// which the most opaque pixels of the frame fall on opaque pixels of the
// reference of the same colour. Of equal counts the smallest move wins
// (nearest by distance, then by |dy|, then by |dx|, then up and left
// first), so a frame with nothing in common with its reference, or one
// already in place, is proposed no move. Moves that cannot beat the best
// found so far, by the opaque pixels the two frames have where they
// overlap, are passed over uncounted.
//
// Entry point:
//   alignToReference(frame, reference, range = 32)
//     -> { dx, dy, axisX, axisY, matched, matchedBefore }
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

  Object.assign(exported, { alignToReference, ALIGN_RANGE: RANGE });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.CelbindAlignment = {}));
