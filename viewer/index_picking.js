// Which palette index a pixel of a sprite uses, and every pixel that uses
// it, with no page in sight: the viewer page includes this file as it is
// (its eyedropper, eyedropper.js), and node runs it for the table tests.
//
// A sprite is the reading module's decoding: { width, height, indexed,
// pixels } (one index a pixel when indexed).
//
//   indexAt(sprite, x, y)      the index at (x, y), or -1 outside the sprite
//                              or for a sprite without indices (24-bit)
//   indexMask(sprite, index, rgba)
//                              an RGBA picture of the sprite's size: `rgba`
//                              (four numbers) where the sprite uses `index`,
//                              transparent elsewhere, and how many pixels
//                              that is: { data, count }
'use strict';

(function (exported) {
  function indexAt(sprite, x, y) {
    if (!sprite.indexed || !Number.isInteger(x) || !Number.isInteger(y)) return -1;
    if (x < 0 || y < 0 || x >= sprite.width || y >= sprite.height) return -1;
    return sprite.pixels[y * sprite.width + x];
  }

  function indexMask(sprite, index, rgba) {
    const data = new Uint8ClampedArray(sprite.width * sprite.height * 4);
    let count = 0;
    if (!sprite.indexed) return { data, count };
    const pixels = sprite.pixels;
    for (let i = 0; i < pixels.length; ++i) {
      if (pixels[i] !== index) continue;
      data.set(rgba, i * 4);
      ++count;
    }
    return { data, count };
  }

  Object.assign(exported, { indexAt, indexMask });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.CelbindPicking = {}));
