// The eyedropper of the viewer page: a click on a pixel of the sprite's
// view picks the palette index it uses (index_picking.js), selects it in
// the palette variants as a click in the palette grid does, and marks
// every pixel that uses it, in the sprite's view and in every sprite shown
// after, until cleared.
'use strict';

(function () {
  const viewer = globalThis.celbindViewer;
  const P = globalThis.CelbindPicking;
  const $ = (id) => document.getElementById(id);
  const MARK = [255, 0, 255, 170];
  let picked = -1;

  const hex = (palette, i) =>
    '#' + Array.from(palette.subarray(i * 3, i * 3 + 3), (v) => v.toString(16).padStart(2, '0')).join('');

  function currentImage() {
    const state = viewer.state;
    if (!state.archive || state.current < 0) return null;
    const image = viewer.decoded(state.current);
    return image.problem ? null : image;
  }

  // Marks the picked index's pixels over the sprite as drawn, and its
  // square in the palette grid.
  function mark() {
    const canvas = $('sprite-canvas');
    const image = currentImage();
    $('pick-clear').hidden = picked < 0;
    canvas.dataset.marked = '';
    if (picked < 0 || !image) return;
    if (!image.indexed) {
      $('pick-text').textContent = 'index ' + picked + ': this sprite has no palette (24-bit colour)';
      return;
    }
    const { data, count } = P.indexMask(image, picked, MARK);
    const overlay = document.createElement('canvas');
    overlay.width = image.width;
    overlay.height = image.height;
    overlay.getContext('2d').putImageData(new ImageData(data, image.width, image.height), 0, 0);
    const ctx = canvas.getContext('2d');
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(overlay, 0, 0, canvas.width, canvas.height);
    canvas.dataset.marked = String(count);
    const palette = viewer.paletteInUse(image);
    $('pick-text').textContent = 'index ' + picked + ' (' + hex(palette, picked) + '): ' + count +
      (count === 1 ? ' pixel' : ' pixels') + ' of this sprite' + (picked === 0 ? ', the transparent index' : '');
    const grid = $('palette-grid').getContext('2d');
    const side = $('palette-grid').width / 16;
    grid.strokeStyle = 'rgb(255, 0, 255)';
    grid.lineWidth = 3;
    grid.strokeRect((picked % 16) * side + 1.5, Math.floor(picked / 16) * side + 1.5, side - 3, side - 3);
    grid.lineWidth = 1;
  }

  function onClick(event) {
    const image = currentImage();
    if (!image) return;
    const box = event.currentTarget.getBoundingClientRect();
    const x = Math.floor(((event.clientX - box.left) / box.width) * image.width);
    const y = Math.floor(((event.clientY - box.top) / box.height) * image.height);
    const index = P.indexAt(image, x, y);
    if (index < 0) {
      viewer.say(image.indexed ? '' : 'this sprite has no palette: its pixels are 24-bit colours', 'note');
      return;
    }
    picked = index;
    if (index > 0) globalThis.celbindPaletteVariants.selectIndex(index);
    viewer.redrawAll();
  }

  function clear() {
    picked = -1;
    $('pick-text').textContent = 'click a pixel of the sprite to find its palette index';
    viewer.redrawAll();
  }

  $('sprite-canvas').addEventListener('click', onClick);
  $('pick-clear').addEventListener('click', clear);
  document.addEventListener('celbind:drawn', mark);
  globalThis.celbindEyedropper = { picked: () => picked, clear };
})();
