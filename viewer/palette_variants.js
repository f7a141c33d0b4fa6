// Palette variants in the viewer page: recolourings of the same indices,
// each named, switched with one control, started from the sprite's own
// palette, the palette shown or a palette file, edited one index at a time in the palette grid,
// and saved as .act, .pal or .gpl. Index 0 is the transparent one: it is
// never drawn, so it is not offered for a colour.
'use strict';

(function () {
  const viewer = globalThis.celbindViewer;
  const R = globalThis.CelbindReading;
  const S = globalThis.CelbindSaving;
  const $ = (id) => document.getElementById(id);

  const variants = []; // { name, palette (768 bytes) }
  let chosen = -1;
  let index = -1; // the index being coloured

  const hex = (palette, i) =>
    '#' + Array.from(palette.subarray(i * 3, i * 3 + 3), (v) => v.toString(16).padStart(2, '0')).join('');

  // The palette the current sprite is drawn with now.
  function shownPalette() {
    const state = viewer.state;
    if (!state.archive || state.current < 0) return null;
    const image = viewer.decoded(state.current);
    if (image.problem || !image.indexed) return null;
    if (state.paletteMode === 'variant' && state.variantPalette) return state.variantPalette;
    if (state.paletteMode === 'file' && state.filePalette) return state.filePalette;
    if (state.paletteMode === 'sprite') {
      const lender = viewer.decoded(Number($('palette-sprite').value));
      if (lender && lender.indexed) return lender.palette;
    }
    return image.palette;
  }

  // Whether two names are one variant's: the studio's page, which keeps
  // each in a file named after it, tells by the file.
  const api = { sameName: (a, b) => a === b };

  function uniqueName(base) {
    let name = base, n = 2;
    while (variants.some((v) => api.sameName(v.name, name))) name = base + ' ' + n++;
    return name;
  }

  function add(name, palette) {
    variants.push({ name: uniqueName(name), palette: Uint8Array.from(palette) });
    choose(variants.length - 1);
    changed();
  }

  // For the page celbind-studio serves, which writes each variant into the
  // folder as it changes (`from`: the name it had before a rename).
  function changed(from) {
    const variant = variants[chosen];
    if (variant) document.dispatchEvent(new CustomEvent('celbind:variant-changed', { detail: { ...variant, from } }));
  }

  // Variants kept elsewhere (the studio's folder), listed as they are: none
  // is shown until chosen, and none is told as changed. The names they
  // are listed by (a name taken already gets a number).
  function adopt(list) {
    const names = list.map(({ name, palette }) => {
      variants.push({ name: uniqueName(name), palette: Uint8Array.from(palette) });
      return variants[variants.length - 1].name;
    });
    if (chosen < 0 && variants.length) {
      chosen = 0;
      viewer.state.variantPalette = variants[0].palette;
      viewer.state.variantName = variants[0].name;
    }
    listVariants();
    showIndex();
    return names;
  }

  function remove() {
    if (chosen < 0) return;
    const [gone] = variants.splice(chosen, 1);
    chosen = Math.min(chosen, variants.length - 1);
    const showing = viewer.state.paletteMode === 'variant';
    if (chosen >= 0) {
      viewer.state.variantPalette = variants[chosen].palette;
      viewer.state.variantName = variants[chosen].name;
    } else {
      viewer.state.variantPalette = null;
      viewer.state.variantName = '';
      index = -1;
    }
    listVariants();
    showIndex();
    if (showing && chosen < 0) {
      $('palette-choice').value = 'own';
      viewer.setPaletteMode('own');
    } else if (showing) {
      viewer.redrawAll();
    }
    viewer.say('the variant ' + gone.name + ' is removed', 'note');
    document.dispatchEvent(new CustomEvent('celbind:variant-removed', { detail: { name: gone.name } }));
  }

  function choose(at) {
    chosen = at;
    const variant = variants[at];
    viewer.state.variantPalette = variant.palette;
    viewer.state.variantName = variant.name;
    listVariants();
    $('palette-choice').value = 'variant';
    viewer.setPaletteMode('variant');
    showIndex();
  }

  function listVariants() {
    const select = $('variant-choice');
    select.replaceChildren(...variants.map((v, i) => {
      const option = document.createElement('option');
      option.value = String(i);
      option.textContent = v.name;
      return option;
    }));
    select.value = String(chosen);
    $('variant-name').value = chosen >= 0 ? variants[chosen].name : '';
    for (const id of ['variant-name', 'variant-choice', 'variant-remove', 'save-act', 'save-pal', 'save-gpl']) {
      $(id).disabled = chosen < 0;
    }
  }

  function showIndex() {
    const variant = variants[chosen];
    $('variant-index').textContent = index >= 0 ? String(index) : '–';
    const on = variant && index > 0;
    $('variant-colour').disabled = $('variant-hex').disabled = !on;
    if (on) {
      $('variant-colour').value = hex(variant.palette, index);
      $('variant-hex').value = hex(variant.palette, index);
    }
  }

  // The sprite's own palette, whatever the page draws with.
  function ownPalette() {
    const state = viewer.state;
    if (!state.archive || state.current < 0) return null;
    const image = viewer.decoded(state.current);
    return image.problem || !image.indexed ? null : image.palette;
  }

  // A click in the palette grid (16 x 16 squares) picks its index.
  function onGridClick(event) {
    const canvas = $('palette-grid');
    const box = canvas.getBoundingClientRect();
    const side = box.width / 16;
    const column = Math.floor((event.clientX - box.left) / side), row = Math.floor((event.clientY - box.top) / side);
    if (column < 0 || column > 15 || row < 0 || row > 15) return;
    selectIndex(row * 16 + column);
  }

  // An index picked to colour (in the grid, or by the eyedropper); with no
  // variant yet, one is made from the palette shown.
  function selectIndex(picked) {
    if (picked === 0) {
      viewer.say('index 0 is the transparent one: it is never drawn, so it keeps its colour', 'note');
      return;
    }
    if (chosen < 0 || viewer.state.paletteMode !== 'variant') {
      const palette = shownPalette();
      if (!palette) {
        viewer.say('this sprite has no palette to recolour');
        return;
      }
      if (chosen < 0) add('variant', palette);
      else choose(chosen);
    }
    index = picked;
    showIndex();
  }

  function setColour(text) {
    const m = /^#?([0-9a-fA-F]{6})$/.exec(text.trim());
    if (!m || chosen < 0 || index <= 0) {
      if (!m) viewer.say('a colour is #RRGGBB, six hexadecimal digits');
      return;
    }
    const value = parseInt(m[1], 16);
    // A new palette rather than a change in place: the page keeps each
    // sprite's drawing for the palette it was drawn with, told by identity.
    const palette = variants[chosen].palette.slice();
    palette.set([value >> 16, (value >> 8) & 255, value & 255], index * 3);
    variants[chosen].palette = palette;
    viewer.state.variantPalette = palette;
    viewer.say('');
    showIndex();
    viewer.redrawAll();
    changed();
  }

  function fromFile(file) {
    file.arrayBuffer().then((buffer) => {
      const result = R.readPaletteFile(file.name, new Uint8Array(buffer));
      if (result.error) {
        viewer.say(result.error);
        return;
      }
      add(file.name.replace(/\.[^.]*$/, ''), result.palette);
      viewer.say('variant ' + variants[chosen].name + ' from ' + file.name, 'note');
    });
  }

  function save(kind) {
    if (chosen < 0) return;
    const variant = variants[chosen];
    const name = variant.name.replace(/[\\/:*?"<>|\u0000-\u001f]/g, '_') || 'palette';
    globalThis.celbindDownloads.download(name + '.' + kind, S.paletteFile(kind, variant.palette, variant.name));
  }

  function wire() {
    $('palette-grid').addEventListener('click', onGridClick);
    $('variant-new').addEventListener('click', () => {
      const palette = shownPalette();
      if (!palette) viewer.say('this sprite has no palette to start a variant from');
      else add('variant', palette);
    });
    $('variant-own').addEventListener('click', () => {
      const palette = ownPalette();
      if (!palette) viewer.say('this sprite has no palette to start a variant from');
      else add('variant', palette);
    });
    $('variant-file').addEventListener('change', (e) => e.target.files[0] && fromFile(e.target.files[0]));
    $('variant-choice').addEventListener('change', (e) => choose(Number(e.target.value)));
    $('variant-name').addEventListener('change', (e) => {
      if (chosen < 0) return;
      const name = e.target.value.trim();
      const before = variants[chosen].name;
      const taken = variants.some((v, i) => i !== chosen && api.sameName(v.name, name));
      if (taken) viewer.say('another variant is named ' + name);
      variants[chosen].name = name && !taken ? name : before;
      choose(chosen);
      changed(variants[chosen].name !== before ? before : undefined);
    });
    $('variant-remove').addEventListener('click', remove);
    $('variant-colour').addEventListener('input', (e) => setColour(e.target.value));
    $('variant-hex').addEventListener('change', (e) => setColour(e.target.value));
    for (const kind of ['act', 'pal', 'gpl']) $('save-' + kind).addEventListener('click', () => save(kind));
  }

  wire();
  listVariants();
  showIndex();
  globalThis.celbindPaletteVariants = Object.assign(api, { variants, selectIndex, adopt });
  // The last of the page's scripts: for scripts driving the page, the
  // editing is wired once this is set.
  document.body.dataset.editing = 'ready';
})();
