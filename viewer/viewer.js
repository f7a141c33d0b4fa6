// The viewer page: browsing, the sprite's view, animation and palette swap
// over what archive_reading.js reads. Whatever comes from an archive or a
// palette file reaches the page as text (textContent) or as pixels, never
// as markup.
'use strict';

(function () {
  const R = globalThis.CelbindReading;
  const N = globalThis.CelbindGroupNames;
  const T = globalThis.CelbindTiming;
  const CELL = 96;
  const HEADING = 28;
  const OVERSCAN = 2 * CELL;
  // Decoded sprites kept for redrawing, by the sprite that holds the data
  // (a link and its target share one): at most this many pixels in all.
  const CACHE_PIXELS = 16 * 1024 * 1024;
  // The most pixels a zoomed canvas may have, and the longest side a
  // browser draws; beyond either, the zoom is lowered.
  const CANVAS_PIXELS = 16 * 1024 * 1024;
  const CANVAS_SIDE = 65535;
  // The archive carried in a page: inflated a piece at a time, its first
  // bytes shown while the rest is made, never more than view writes.
  const INFLATE_PIECE = 256 * 1024;
  const PREVIEW_BYTES = 1024 * 1024;
  const MAX_EMBEDDED = 256 * 1024 * 1024;
  // The zoom a sprite opens at when it fits the view at it.
  const DEFAULT_ZOOM = 4;
  const ONION_ALPHA = 0.35;
  const THUMB_WIDTH = 80;
  const THUMB_HEIGHT = 62;

  const $ = (id) => document.getElementById(id);
  const state = {
    archive: null,
    name: '',
    reading: false, // the start of the archive carried in the page is shown while the rest is inflated
    chosen: false, // an archive was opened from a file: the one carried in the page gives way to it
    current: -1,
    order: [], // sprite numbers in group, then chain order
    positionInOrder: new Map(),
    zoom: 4,
    paletteMode: 'own',
    filePalette: null,
    filePaletteName: '',
    cache: new Map(),
    cachedPixels: 0,
    decodes: 0, // sprites decoded since the archive was opened
    addressNote: '', // why the address names no sprite, while it says so
    layout: null,
    cells: new Map(),
    anim: { frames: [], index: 0, timer: 0, due: 0 },
    proposedAxes: null, // sprite number -> [x, y] while an alignment is proposed
    // The files kept beside the frames: { fileName, original, entries } and
    // { fileName, original, rows, times, error } (times null while the rows
    // cannot be read as sprites: error says why).
    groupNames: null,
    timing: null,
    // The actions the frames' files give, with their groups, when the
    // studio says (a Map): the names shown while the folder has no groups
    // file, the names a renamed group keeps in the groups file, and those a
    // groups file made in the page starts with.
    frameActions: null,
    clock: globalThis.CelbindClock.realClock(),
  };

  // A line in the bar: what went wrong ('error', the default), or what was
  // done ('note'), told apart by colour and a sign; an empty line is
  // neither, so no sign stands alone in the bar.
  function say(text, kind = 'error') {
    const message = $('message');
    message.textContent = text;
    message.className = text ? kind : '';
  }

  function el(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // ---- Decoding, with a bounded cache -------------------------------------

  // The sprite whose stored bytes are drawn for `number`: a link's target.
  function holderOf(number) {
    const sprite = state.archive.sprites[number];
    return sprite && sprite.linked && !sprite.problem ? sprite.linkTarget : number;
  }

  // A sprite decoded, from the cache when its holder was decoded before.
  // What is drawn from it (its canvas, thumbnail, colours used) is kept
  // with it, so a thousand links to one sprite cost one decoding.
  function decoded(number) {
    const sprite = state.archive.sprites[number];
    if (sprite && sprite.problem) return { number, problem: sprite.problem };
    const key = holderOf(number);
    if (state.cache.has(key)) {
      const hit = state.cache.get(key);
      state.cache.delete(key);
      state.cache.set(key, hit);
      return hit;
    }
    ++state.decodes;
    const result = R.decodeSprite(state.archive, key);
    state.cache.set(key, result);
    state.cachedPixels += pixelsOf(result);
    for (const [oldest, image] of state.cache) {
      if (state.cachedPixels <= CACHE_PIXELS || oldest === key) break;
      state.cache.delete(oldest);
      state.cachedPixels -= pixelsOf(image);
    }
    return result;
  }

  function pixelsOf(image) {
    return image.problem ? 0 : image.width * image.height;
  }

  function forgetDecoded() {
    state.cache.clear();
    state.cachedPixels = 0;
    state.decodes = 0;
  }

  function fitsCanvas(width, height, z) {
    return width * height * z * z <= CANVAS_PIXELS && width * z <= CANVAS_SIDE && height * z <= CANVAS_SIDE;
  }

  // The zoom at which a w x h picture fits the canvas budget and the
  // browser's longest side (at least 1).
  function fittingZoom(width, height) {
    let z = state.zoom;
    while (z > 1 && !fitsCanvas(width, height, z)) --z;
    return z;
  }

  // The zoom text: the one chosen, and the one drawn at when lower.
  function zoomText(z) {
    return state.zoom + 'x' + (z < state.zoom ? ' (drawn at ' + z + 'x: too large)' : '');
  }

  // The palette everything is drawn with: null for each sprite's own.
  function swappedPalette() {
    if (state.paletteMode === 'file') return state.filePalette;
    if (state.paletteMode === 'variant') return state.variantPalette; // palette_variants.js
    if (state.paletteMode === 'sprite') {
      const lender = decoded(Number($('palette-sprite').value));
      return lender && lender.indexed ? lender.palette : null;
    }
    return null;
  }

  function paletteInUse(image) {
    return (image.indexed && swappedPalette()) || image.palette;
  }

  // A canvas of the sprite's own size holding its pixels, kept with the
  // decoded sprite for the palette it was drawn with.
  function spriteCanvas(image) {
    const palette = image.indexed ? paletteInUse(image) : null;
    if (image.canvas && image.canvasPalette === palette) return image.canvas;
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const rgba = R.spriteRgba(image, palette);
    canvas.getContext('2d').putImageData(new ImageData(rgba, image.width, image.height), 0, 0);
    image.canvas = canvas;
    image.canvasPalette = palette;
    image.thumb = null;
    return canvas;
  }

  // The sprite at most thumbnail size, made once from its canvas.
  function thumbnailSource(image) {
    const source = spriteCanvas(image);
    if (image.thumb) return image.thumb;
    const scale = Math.min(1, THUMB_WIDTH / image.width, THUMB_HEIGHT / image.height);
    if (scale === 1) return (image.thumb = source);
    const thumb = document.createElement('canvas');
    thumb.width = Math.max(1, Math.round(image.width * scale));
    thumb.height = Math.max(1, Math.round(image.height * scale));
    const ctx = thumb.getContext('2d');
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(source, 0, 0, thumb.width, thumb.height);
    return (image.thumb = thumb);
  }

  // ---- Opening ------------------------------------------------------------

  function base64Bytes(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const bytes = new Uint8Array(Math.floor((text.length * 3) / 4));
    const chunk = 1 << 20; // a multiple of 4 characters
    let length = 0;
    for (let at = 0; at < text.length; at += chunk) {
      const part = atob(text.slice(at, at + chunk));
      for (let i = 0; i < part.length; ++i) bytes[length++] = part.charCodeAt(i);
    }
    return bytes.subarray(0, length);
  }

  // Opens an archive's bytes. `preview`: the bytes are the start of the
  // archive carried in the page, still being inflated; the grid shows what
  // they hold until the whole archive follows, opened with `continuing`,
  // where the sprite shown (kept in the address) and the zoom stay.
  // `keepDecoded(read, previous, cache)`, when given, names the decodings
  // of the archive before that still hold for the new one (the studio's
  // archive made again): a Map, kept instead of decoded again.
  function openArchive(bytes, name, { preview = false, continuing = false, keepDecoded = null } = {}) {
    stopAnimation();
    const read = R.readArchive(bytes, { prefix: preview });
    // A start that holds no whole sprite shows nothing worth a grid.
    if (preview && read.sprites.length === 0) return false;
    const previous = state.archive;
    // The sprite shown before the same archive was made again (not the
    // start of this one, read while it was inflated).
    const shownBefore = continuing && previous && !state.reading && state.current >= 0 ?
      previous.sprites[state.current] : null;
    const kept = keepDecoded && previous ? keepDecoded(read, previous, state.cache) : new Map();
    state.archive = read;
    state.name = name;
    state.reading = preview;
    forgetDecoded();
    for (const [key, image] of kept) {
      state.cache.set(key, image);
      state.cachedPixels += pixelsOf(image);
    }
    state.current = -1;
    const archive = state.archive;
    const count = archive.sprites.length;
    $('title').textContent = name + (preview ? ': reading…' : count ? ': ' + count + (count === 1 ? ' sprite, ' : ' sprites, ') +
      archive.groups.length + (archive.groups.length === 1 ? ' group, ' : ' groups, ') + archive.paletteText : '');
    const notes = [];
    if (archive.message) notes.push(name + ': ' + archive.message);
    if (archive.chainEnd && archive.chainEnd !== 'atFileEnd' && archive.chainEnd !== 'headerTooShort') {
      notes.push(name + ': ' + archive.chainEndText);
    }
    if (archive.message && count === 0) notes.push('nothing to show');
    const target = count > 0 ? addressed(location.hash) : null;
    // The archive made again without the sprite shown (its frame renamed or
    // removed): the nearest of its group is shown, or of the group nearest
    // it, and the address follows.
    const gone = shownBefore !== null &&
      !archive.sprites.some((x) => x.group === shownBefore.group && x.image === shownBefore.image);
    const nearest = target && target.error && gone ? nearestSprite(archive, shownBefore) : null;
    state.addressNote = target && target.error && nearest === null ? target.error + '; the first sprite is shown' : '';
    if (state.addressNote) notes.push(state.addressNote);
    if (nearest !== null && notes.length === 0) {
      say('group ' + shownBefore.group + ' image ' + shownBefore.image + ' is no longer in the archive', 'note');
    } else {
      say(preview ? '' : notes.join('; '));
    }
    $('drop-hint').hidden = count > 0;
    $('layout').hidden = count === 0;
    state.order = archive.groups.flatMap((g) => g.sprites);
    state.positionInOrder = new Map(state.order.map((n, i) => [n, i]));
    buildGroups();
    layoutGrid();
    if (count > 0) {
      const first = nearest !== null ? nearest : target && !target.error ? target.number : state.order[0];
      if (!continuing) setZoom(openingZoom(first));
      select(first, { keepAddress: Boolean(state.addressNote) });
    }
    if (!continuing) {
      // For the benchmark: the first frame painted with the grid in it.
      performance.clearMarks('celbind-grid-painted');
      requestAnimationFrame(() => setTimeout(() => performance.mark('celbind-grid-painted'), 0));
    }
    if (preview) return true;
    document.body.dataset.ready = 'yes';
    // For the editing scripts: `continuing`, the same archive made again.
    document.dispatchEvent(new CustomEvent('celbind:opened', { detail: { continuing } }));
    performance.clearMarks('celbind-archive-ready');
    performance.mark('celbind-archive-ready');
    return true;
  }

  // Bytes deflated in the zlib format, as celbind-inspect view writes them,
  // inflated by the browser's own DecompressionStream (no request). Fed a
  // piece at a time, so that the output comes as it is made: `onStart`
  // gets the first PREVIEW_BYTES of it, once, while the rest is made.
  // `length` (the writer's word for the size) only sizes the buffer.
  async function inflated(bytes, length, onStart) {
    const stream = new DecompressionStream('deflate');
    const writer = stream.writable.getWriter();
    const feeding = (async () => {
      for (let at = 0; at < bytes.length; at += INFLATE_PIECE) await writer.write(bytes.subarray(at, at + INFLATE_PIECE));
      await writer.close();
    })();
    feeding.catch(() => {}); // the reader below sees the same fault
    const reader = stream.readable.getReader();
    let out = new Uint8Array(length > 0 && length <= MAX_EMBEDDED ? length : bytes.length * 4);
    let filled = 0;
    let started = !onStart;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (filled + value.length > MAX_EMBEDDED) throw new Error('more than ' + MAX_EMBEDDED + ' bytes');
      if (filled + value.length > out.length) {
        const larger = new Uint8Array(Math.min(MAX_EMBEDDED, Math.max(out.length * 2, filled + value.length)));
        larger.set(out.subarray(0, filled));
        out = larger;
      }
      out.set(value, filled);
      filled += value.length;
      if (!started && filled >= PREVIEW_BYTES) {
        started = true;
        onStart(out.subarray(0, filled));
        await new Promise((painted) => requestAnimationFrame(() => setTimeout(painted, 0)));
      }
    }
    return out.subarray(0, filled);
  }

  // The archive carried in the page, when celbind-inspect view wrote one:
  // base64 in a data block, deflated first when data-encoding says so.
  async function openEmbedded() {
    const block = $('archive-data');
    if (!block) return false;
    openEmbeddedSettings();
    const name = block.dataset.name || 'archive';
    let bytes = base64Bytes(block.textContent.trim());
    let previewed = false;
    try {
      if (block.dataset.encoding === 'deflate') {
        const length = Number(block.dataset.length) || 0;
        // A large archive shows its first sprites while the rest is inflated.
        const onStart = length > 2 * PREVIEW_BYTES ? (start) => {
          if (!state.chosen) previewed = openArchive(start, name, { preview: true });
        } : null;
        bytes = await inflated(bytes, length, onStart);
      }
    } catch (error) {
      if (state.chosen) return true;
      say(typeof DecompressionStream === 'undefined'
        ? 'this browser cannot inflate the archive carried in this page; open the archive itself in the viewer page'
        : 'the archive carried in this page is damaged (' + error.message + ')');
      return false;
    }
    // An archive opened meanwhile stays, with whatever was edited in it.
    if (state.chosen) {
      document.body.dataset.carried = 'given way';
      return true;
    }
    openArchive(bytes, name, { continuing: previewed });
    return true;
  }

  async function fileBytes(file) {
    return new Uint8Array(await file.arrayBuffer());
  }

  async function openArchiveFile(file) {
    performance.mark('celbind-file-chosen');
    state.chosen = true;
    openArchive(await fileBytes(file), file.name);
  }

  async function openPaletteFile(file) {
    usePaletteFile(file.name, await fileBytes(file));
  }

  // A dropped file may be any of them: its content tells, then its name
  // (.csv a timing file, .txt a groups file).
  async function openDropped(file) {
    performance.mark('celbind-file-chosen');
    const bytes = await fileBytes(file);
    if (R.isPaletteFile(file.name, bytes)) usePaletteFile(file.name, bytes);
    else if (!R.startsWithSignature(bytes) && /\.csv$/i.test(file.name)) useTiming(file.name, bytes);
    else if (!R.startsWithSignature(bytes) && /\.txt$/i.test(file.name)) useGroupNames(file.name, bytes);
    else {
      state.chosen = true;
      openArchive(bytes, file.name);
    }
  }

  async function openSettingsFile(file) {
    const bytes = await fileBytes(file);
    if (/\.csv$/i.test(file.name)) useTiming(file.name, bytes);
    else useGroupNames(file.name, bytes);
  }

  function usePaletteFile(name, bytes) {
    const result = R.readPaletteFile(name, bytes);
    if (result.error) {
      say(result.error);
      return;
    }
    state.filePalette = result.palette;
    state.filePaletteName = name;
    $('palette-choice').value = 'file';
    setPaletteMode('file');
    say('palette from ' + name, 'note');
  }

  // ---- Groups and the grid ------------------------------------------------

  function buildGroups() {
    const nav = $('groups');
    nav.replaceChildren();
    for (const g of state.archive.groups) {
      const button = el('button');
      button.type = 'button';
      button.dataset.group = g.group;
      button.title = groupLabel(g.group);
      button.append(el('span', '', groupName(g.group) || 'group ' + g.group), el('span', 'count', String(g.sprites.length)));
      button.addEventListener('click', () => {
        select(g.sprites[0]);
      });
      nav.append(button);
    }
  }

  // Where every heading and cell sits; only those near the view are made.
  function layoutGrid() {
    const grid = $('grid');
    const columns = Math.max(1, Math.floor((grid.clientWidth || 600) / CELL));
    const rows = [];
    let y = 0;
    for (const g of state.archive ? state.archive.groups : []) {
      rows.push({ y, height: HEADING, heading: g });
      y += HEADING;
      for (let i = 0; i < g.sprites.length; i += columns) {
        rows.push({ y, height: CELL, members: g.sprites.slice(i, i + columns) });
        y += CELL;
      }
    }
    state.layout = { columns, rows, height: y };
    $('grid-space').style.height = y + 'px';
    for (const cell of state.cells.values()) cell.remove();
    state.cells.clear();
    renderGrid();
  }

  function firstRowAt(y) {
    const rows = state.layout.rows;
    let lo = 0, hi = rows.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (rows[mid].y + rows[mid].height <= y) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  function renderGrid() {
    if (!state.layout) return;
    const grid = $('grid');
    const top = grid.scrollTop - OVERSCAN;
    const bottom = grid.scrollTop + grid.clientHeight + OVERSCAN;
    const wanted = new Set();
    const rows = state.layout.rows;
    for (let r = firstRowAt(Math.max(0, top)); r < rows.length && rows[r].y < bottom; ++r) {
      const row = rows[r];
      const key = row.heading ? 'h' + r : null;
      if (key) {
        wanted.add(key);
        if (!state.cells.has(key)) {
          const h = el('div', 'heading', groupLabel(row.heading.group) + ' (' + row.heading.sprites.length + ')');
          h.style.top = row.y + 'px';
          state.cells.set(key, h);
          $('grid-space').append(h);
        }
        continue;
      }
      row.members.forEach((number, column) => {
        wanted.add(number);
        if (!state.cells.has(number)) {
          const cell = makeCell(number);
          cell.style.top = row.y + 3 + 'px';
          cell.style.left = column * CELL + 3 + 'px';
          state.cells.set(number, cell);
          $('grid-space').append(cell);
        }
      });
    }
    for (const [key, cell] of state.cells) {
      if (!wanted.has(key)) {
        cell.remove();
        state.cells.delete(key);
      }
    }
  }

  function makeCell(number) {
    const sprite = state.archive.sprites[number];
    const cell = el('div', 'cell');
    cell.dataset.number = number;
    if (sprite.linked) cell.classList.add('link');
    if (sprite.axisEdited) cell.classList.add('edited'); // axis_editing.js
    if (number === state.current) cell.classList.add('current');
    const image = decoded(number);
    if (image.problem) {
      cell.append(el('span', 'problem', image.problem));
    } else {
      cell.append(thumbnail(image));
    }
    const label = sprite.group + ',' + sprite.image + (sprite.linked ? ' → ' + sprite.linkTarget : '');
    cell.append(el('span', 'label', label));
    cell.addEventListener('click', () => select(number));
    return cell;
  }

  // A cell's picture: the sprite at its own size, or shrunk to fit the
  // cell, so a cell never holds more than a thumbnail's pixels.
  function thumbnail(image) {
    const source = thumbnailSource(image);
    const canvas = document.createElement('canvas');
    canvas.width = source.width;
    canvas.height = source.height;
    canvas.className = 'checker';
    canvas.getContext('2d').drawImage(source, 0, 0);
    return canvas;
  }

  function redrawCells() {
    for (const cell of state.cells.values()) cell.remove();
    state.cells.clear();
    renderGrid();
  }

  function scrollToSprite(number) {
    const rows = state.layout.rows;
    const index = rows.findIndex((row) => row.members && row.members.includes(number));
    if (index < 0) return;
    const grid = $('grid');
    const row = rows[index];
    const headingTop = index > 0 && rows[index - 1].heading ? rows[index - 1].y : row.y;
    if (headingTop < grid.scrollTop) grid.scrollTop = headingTop;
    else if (row.y + row.height > grid.scrollTop + grid.clientHeight) grid.scrollTop = row.y + row.height - grid.clientHeight;
  }

  // ---- The sprite's view --------------------------------------------------

  // `keepAddress`: the address names nothing and stays as given, so the
  // one who typed it sees what they typed.
  function select(number, { keepAddress = false } = {}) {
    if (!state.archive || !state.archive.sprites[number]) return;
    const before = state.cells.get(state.current);
    if (before) before.classList.remove('current');
    state.current = number;
    const sprite = state.archive.sprites[number];
    for (const b of $('groups').children) b.classList.toggle('current', Number(b.dataset.group) === sprite.group);
    scrollToSprite(number);
    renderGrid();
    const cell = state.cells.get(number);
    if (cell) cell.classList.add('current');
    const address = '#g=' + groupInAddress(sprite.group) + '&i=' + sprite.image;
    if (!keepAddress && location.hash !== address) history.replaceState(null, '', address);
    drawSprite();
    prepareAnimation();
  }

  // The sprite of `archive` nearest to `before` (a sprite of an earlier
  // archive): of its group, the image nearest its image; else the first of
  // the group nearest its group.
  function nearestSprite(archive, before) {
    let group = archive.groups[0];
    for (const g of archive.groups) {
      if (Math.abs(g.group - before.group) < Math.abs(group.group - before.group)) group = g;
    }
    let best = group.sprites[0];
    if (group.group !== before.group) return best;
    const away = (n) => Math.abs(archive.sprites[n].image - before.image);
    for (const n of group.sprites) if (away(n) < away(best)) best = n;
    return best;
  }

  // The sprite an address (#g=GROUP&i=IMAGE, or #g=GROUP for the group's
  // first image; GROUP a number or a name the groups file gives) names:
  // { number }, { error } naming what is missing, or null when there is no
  // address.
  function addressed(hash) {
    if (hash === '' || hash === '#') return null;
    const m = /^#g=([^&]+)(?:&i=(-?\d+))?$/.exec(hash);
    if (!m) return { error: 'the address ' + hash + ' names no sprite (#g=GROUP&i=IMAGE expected)' };
    let g = /^-?\d+$/.test(m[1]) ? Number(m[1]) : null;
    if (g === null) {
      let name = null;
      try {
        name = decodeURIComponent(m[1]);
      } catch (error) {
        name = m[1];
      }
      g = groupOfName(name);
      if (g === null) return { error: 'the address ' + hash + ' names no sprite: no group is named ' + name };
    }
    const group = state.archive.groups.find((x) => x.group === g);
    if (!group) return { error: 'the address ' + hash + ' names no sprite: there is no group ' + g };
    if (m[2] === undefined) return { number: group.sprites[0] };
    const i = Number(m[2]);
    const found = group.sprites.find((n) => state.archive.sprites[n].image === i);
    if (found === undefined) return { error: 'the address ' + hash + ' names no sprite: group ' + g + ' has no image ' + i };
    return { number: found };
  }

  // A new address typed or followed: the sprite it names, or a note that
  // it names none while the sprite shown stays.
  function selectFromAddress() {
    if (!state.archive || state.current < 0) return;
    const target = addressed(location.hash);
    if (!target) return;
    if (target.error) {
      state.addressNote = target.error;
      say(target.error);
      return;
    }
    if (state.addressNote && $('message').textContent === state.addressNote) say('');
    state.addressNote = '';
    select(target.number);
  }

  function paletteSourceText(image) {
    if (!image.indexed) return 'none (24-bit colour)';
    if (state.paletteMode === 'file') return 'the file ' + state.filePaletteName;
    if (state.paletteMode === 'variant') return 'the variant ' + state.variantName; // palette_variants.js
    if (state.paletteMode === 'sprite' && swappedPalette()) return 'sprite ' + $('palette-sprite').value + ' (chosen)';
    if (image.paletteFrom < 0) return 'none stored (zeros)';
    return image.paletteFrom === image.shown ? 'its own' : 'sprite ' + image.paletteFrom;
  }

  function drawSprite() {
    const sprite = state.archive.sprites[state.current];
    const image = decoded(state.current);
    const canvas = $('sprite-canvas');
    const numbers = [
      ['sprite', String(sprite.number)],
      ['group', String(sprite.group) + (groupName(sprite.group) ? ' (' + groupName(sprite.group) + ')' : '')],
      ['image', String(sprite.image)],
      ['axis', sprite.axisX + ', ' + sprite.axisY],
      ['size', image.problem ? '–' : image.width + ' x ' + image.height],
      ['offset', String(sprite.offset)],
      ['data length', String(sprite.dataLength)],
      ['link target', sprite.linked ? String(sprite.linkTarget) : 'none'],
      ['palette', image.problem ? '–' : paletteSourceText(image)],
    ];
    const list = $('numbers');
    list.replaceChildren();
    for (const [term, value] of numbers) list.append(el('dt', '', term), el('dd', '', value));
    $('sprite-problem').textContent = image.problem ? 'cannot be drawn: ' + image.problem : '';
    const axis = $('sprite-axis');
    if (image.problem) {
      canvas.width = canvas.height = 1;
      canvas.hidden = true;
      axis.hidden = true;
      drawPaletteGrid(null);
      document.dispatchEvent(new Event('celbind:drawn'));
      return;
    }
    canvas.hidden = false;
    axis.hidden = false;
    const z = fittingZoom(image.width, image.height);
    $('zoom-value').textContent = zoomText(z);
    canvas.width = image.width * z;
    canvas.height = image.height * z;
    canvas.className = 'checker';
    const ctx = canvas.getContext('2d');
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(spriteCanvas(image), 0, 0, canvas.width, canvas.height);
    axis.style.left = sprite.axisX * z + Math.floor(z / 2) + 'px';
    axis.style.top = sprite.axisY * z + Math.floor(z / 2) + 'px';
    drawPaletteGrid(image);
    document.dispatchEvent(new Event('celbind:drawn')); // for the editing scripts
  }

  function coloursUsed(image) {
    if (!image.used) {
      const used = new Uint8Array(256);
      const px = image.pixels;
      for (let i = 0; i < px.length; ++i) used[px[i]] = 1;
      image.used = used;
    }
    return image.used;
  }

  function drawPaletteGrid(image) {
    const canvas = $('palette-grid');
    const ctx = canvas.getContext('2d');
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    if (!image || !image.indexed) return;
    const palette = paletteInUse(image);
    const used = coloursUsed(image);
    const side = canvas.width / 16;
    for (let i = 0; i < 256; ++i) {
      const x = (i % 16) * side, y = Math.floor(i / 16) * side;
      ctx.fillStyle = 'rgb(' + palette[i * 3] + ',' + palette[i * 3 + 1] + ',' + palette[i * 3 + 2] + ')';
      ctx.fillRect(x, y, side, side);
      if (used[i]) {
        ctx.strokeStyle = '#fff';
        ctx.strokeRect(x + 1.5, y + 1.5, side - 3, side - 3);
        ctx.strokeStyle = '#000';
        ctx.strokeRect(x + 2.5, y + 2.5, side - 5, side - 5);
      }
    }
  }

  // The zoom a sprite opens at: the default, or the largest below it at
  // which the sprite fits the detail pane (1 when it fits at none).
  function openingZoom(number) {
    const sprite = state.archive.sprites[number];
    if (sprite.problem) return DEFAULT_ZOOM;
    const width = Math.max(64, $('detail').clientWidth - 40);
    const height = Math.max(128, Math.floor(window.innerHeight / 2));
    let z = DEFAULT_ZOOM;
    while (z > 1 && (sprite.width * z > width || sprite.height * z > height)) --z;
    return z;
  }

  function setZoom(z) {
    state.zoom = Math.min(16, Math.max(1, z));
    $('zoom').value = state.zoom;
    $('zoom-value').textContent = state.zoom + 'x';
    if (state.current >= 0) {
      drawSprite();
      drawFrame();
    }
  }

  // ---- Animation ----------------------------------------------------------

  // The words celbind-inspect anim uses for a range that holds no image.
  function emptyRangeText(group, from, to) {
    const images = group.sprites.map((n) => state.archive.sprites[n].image);
    const first = from === -Infinity ? Math.min(...images) : from;
    const last = to === Infinity ? Math.max(...images) : to;
    return state.name + ' has no sprite in group ' + group.group + ' with an image number from ' + first + ' to ' + last;
  }

  function clearAnimation(text) {
    stopAnimation();
    state.anim.frames = [];
    const canvas = $('anim-canvas');
    canvas.width = canvas.height = 1;
    canvas.dataset.frame = '';
    $('anim-axis').hidden = true;
    $('frame-text').textContent = text;
  }

  // The axis a frame is played with: a proposed one while a proposal is
  // shown (axis_editing.js sets state.proposedAxes), else its own.
  function animationAxis(s) {
    return (state.proposedAxes && state.proposedAxes.get(s.number)) || [s.axisX, s.axisY];
  }

  // The current group's images in image order, within the chosen range,
  // on one canvas large enough for every frame placed by its axis. The
  // sizes come from the headers: only the frame shown is decoded.
  function prepareAnimation() {
    const sprite = state.archive.sprites[state.current];
    const group = state.archive.groups.find((g) => g.group === sprite.group);
    const from = $('range-from').value === '' ? -Infinity : Number($('range-from').value);
    const to = $('range-to').value === '' ? Infinity : Number($('range-to').value);
    const inOrder = group.sprites
      .map((n) => state.archive.sprites[n])
      .filter((s) => s.image >= from && s.image <= to)
      .sort((a, b) => a.image - b.image || a.number - b.number)
      .map((s) => s.number);
    // Forward, backward or back and forth, as the timing file says.
    const frames = T.playOrder(inOrder.length, directionOf(group.group)).map((i) => inOrder[i]);
    if (!frames.length) {
      clearAnimation(emptyRangeText(group, from, to));
      return;
    }
    $('anim-axis').hidden = false;
    const anim = state.anim;
    anim.frames = frames;
    anim.index = Math.max(0, frames.indexOf(state.current));
    let left = 0, top = 0, right = 1, bottom = 1;
    for (const n of frames) {
      const s = state.archive.sprites[n];
      if (s.problem) continue;
      const [x, y] = animationAxis(s);
      left = Math.min(left, -x);
      top = Math.min(top, -y);
      right = Math.max(right, s.width - x);
      bottom = Math.max(bottom, s.height - y);
    }
    anim.anchorX = -left;
    anim.anchorY = -top;
    anim.width = right - left;
    anim.height = bottom - top;
    drawFrame();
  }

  function drawFrameImage(ctx, number, alpha) {
    const image = decoded(number);
    if (image.problem) return;
    const s = state.archive.sprites[number];
    const anim = state.anim, z = anim.zoom;
    const [x, y] = animationAxis(s);
    ctx.globalAlpha = alpha;
    ctx.drawImage(spriteCanvas(image), (anim.anchorX - x) * z, (anim.anchorY - y) * z,
      image.width * z, image.height * z);
    ctx.globalAlpha = 1;
  }

  function drawFrame() {
    const anim = state.anim;
    const canvas = $('anim-canvas');
    if (!anim.frames.length) return;
    anim.zoom = fittingZoom(anim.width, anim.height);
    const z = anim.zoom;
    if (!fitsCanvas(anim.width, anim.height, 1)) {
      canvas.width = canvas.height = 1;
      $('frame-text').textContent = 'the frames lie too far apart by their axes to be shown together';
      return;
    }
    canvas.width = anim.width * z;
    canvas.height = anim.height * z;
    canvas.className = 'checker';
    canvas.dataset.anchorX = anim.anchorX * z;
    canvas.dataset.anchorY = anim.anchorY * z;
    const ctx = canvas.getContext('2d');
    ctx.imageSmoothingEnabled = false;
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    const number = anim.frames[anim.index];
    canvas.dataset.onion = '';
    if ($('onion').checked && anim.frames.length > 1) {
      const previous = anim.frames[(anim.index + anim.frames.length - 1) % anim.frames.length];
      drawFrameImage(ctx, previous, ONION_ALPHA);
      canvas.dataset.onion = previous;
    }
    drawFrameImage(ctx, number, 1);
    const axis = $('anim-axis');
    axis.style.left = anim.anchorX * z + Math.floor(z / 2) + 'px';
    axis.style.top = anim.anchorY * z + Math.floor(z / 2) + 'px';
    const s = state.archive.sprites[number];
    const image = decoded(number);
    $('frame-text').textContent = 'image ' + s.image + ' (' + (anim.index + 1) + ' of ' + anim.frames.length + ')' +
      (image.problem ? ': ' + image.problem : '') + (z < state.zoom ? '; drawn at ' + z + 'x: too large' : '');
    canvas.dataset.frame = number;
    document.dispatchEvent(new Event('celbind:frame')); // for names_and_times.js
  }

  function step(by) {
    const anim = state.anim;
    if (!anim.frames.length) return;
    anim.index = (anim.index + by + anim.frames.length) % anim.frames.length;
    drawFrame();
  }

  function stopAnimation() {
    if (state.anim.timer) state.clock.cancel(state.anim.timer);
    state.anim.timer = 0;
    $('play').textContent = 'play';
  }

  // The frame shows for its time from the timing file, or the frame rate's;
  // each falls due on the page's clock a whole frame's time after the one
  // before, so that a loop lasts what its frames add up to.
  function scheduleFrame() {
    const anim = state.anim;
    const now = state.clock.now();
    if (anim.due < now - 250) anim.due = now; // after a pause in a hidden tab, start again
    anim.due += frameTime(anim.frames[anim.index]);
    anim.timer = state.clock.after(anim.due - now, () => {
      step(1);
      scheduleFrame();
    });
  }

  function togglePlay() {
    if (state.anim.timer) {
      stopAnimation();
      return;
    }
    if (!state.anim.frames.length) return;
    state.anim.due = state.clock.now();
    scheduleFrame();
    $('play').textContent = 'stop';
  }

  // ---- Names and times ----------------------------------------------------

  // A group's name: from the groups file, or, in the studio before there
  // is one, the frames' own action name, which is what the artist called it.
  function groupName(group) {
    if (state.groupNames) return N.nameOfGroup(state.groupNames.entries, group);
    if (state.frameActions) {
      for (const [name, g] of state.frameActions) if (g === group) return name;
    }
    return '';
  }

  function groupOfName(name) {
    if (state.groupNames) return N.groupOfName(state.groupNames.entries, name);
    if (state.frameActions && state.frameActions.has(name)) return state.frameActions.get(name);
    return null;
  }

  function groupLabel(group) {
    const name = groupName(group);
    return name ? name + ', group ' + group : 'group ' + group;
  }

  // A named group's address names it, unless the name reads as a number.
  function groupInAddress(group) {
    const name = groupName(group);
    return name && !/^[+-]?\d+$/.test(name) ? encodeURIComponent(name) : String(group);
  }

  function framesPerSecondTime() {
    return 1000 / Math.min(60, Math.max(1, Number($('fps').value) || 8));
  }

  // A sprite's time, and where it comes from: 'frame' (its own row),
  // 'group' (its group's row) or 'rate' (the frame rate's).
  function frameTiming(number) {
    const s = state.archive.sprites[number];
    const times = state.timing && state.timing.times;
    if (times && times.sprites.has(s.group + ',' + s.image)) return { ms: times.sprites.get(s.group + ',' + s.image), from: 'frame' };
    if (times && times.groups.has(s.group)) return { ms: times.groups.get(s.group), from: 'group' };
    return { ms: framesPerSecondTime(), from: 'rate' };
  }

  function frameTime(number) {
    return frameTiming(number).ms;
  }

  function directionOf(group) {
    const times = state.timing && state.timing.times;
    return (times && times.directions.get(group)) || 'forward';
  }

  // The timing file's rows as sprites' times, with the names in force.
  function resolveTiming() {
    const timing = state.timing;
    if (!timing) return '';
    const names = state.groupNames ? { fileName: state.groupNames.fileName, entries: state.groupNames.entries } : null;
    const resolved = T.resolveFrameTiming(timing.fileName, timing.rows, names);
    timing.times = resolved.error ? null : resolved;
    timing.error = resolved.error || '';
    return timing.error;
  }

  // What changes once names or times change: the group list, headings,
  // address, numbers and the animation.
  function settingsChanged() {
    const error = resolveTiming();
    if (!state.archive || state.current < 0) return error;
    const playing = Boolean(state.anim.timer);
    stopAnimation();
    buildGroups();
    redrawCells();
    select(state.current);
    if (playing) togglePlay();
    document.dispatchEvent(new Event('celbind:settings')); // for names_and_times.js
    return error;
  }

  // A groups file read (the bytes as they are, kept to be saved again with
  // its comments); false with the page saying why when it cannot be read.
  function useGroupNames(fileName, input) {
    const read = N.readGroupNames(fileName, input);
    if (read.error) {
      say(read.error);
      return false;
    }
    state.groupNames = { fileName, original: input, entries: read.entries };
    const error = settingsChanged();
    if (error) say(error);
    else say('names from ' + fileName, 'note');
    return true;
  }

  function useTiming(fileName, input) {
    const read = T.readFrameTiming(fileName, input);
    if (read.error) {
      say(read.error);
      return false;
    }
    state.timing = { fileName, original: input, rows: read.rows, times: null, error: '' };
    const error = settingsChanged();
    if (error) say(error);
    else say('times from ' + fileName, 'note');
    return true;
  }

  // The groups and timing files celbind-inspect view carried in the page.
  function openEmbeddedSettings() {
    for (const [id, use] of [['groups-data', useGroupNames], ['timing-data', useTiming]]) {
      const block = $(id);
      if (block) use(block.dataset.name || id, base64Bytes(block.textContent.trim()));
    }
  }

  // ---- Palette swap -------------------------------------------------------

  function setPaletteMode(mode) {
    if (mode === 'file' && !state.filePalette) {
      say('choose a palette file first (.act, .pal or .gpl)');
      $('palette-choice').value = state.paletteMode;
      return;
    }
    if (mode === 'variant' && !state.variantPalette) {
      say('make a palette variant first');
      $('palette-choice').value = state.paletteMode;
      return;
    }
    state.paletteMode = mode;
    $('palette-sprite').hidden = mode !== 'sprite';
    if (mode === 'sprite' && state.archive) {
      const n = Number($('palette-sprite').value);
      const lender = state.archive.sprites[n] ? decoded(n) : null;
      if (!lender || !lender.indexed) say('sprite ' + n + ' has no palette to lend');
      else say('');
    }
    redrawAll();
  }

  function redrawAll() {
    if (!state.archive || state.current < 0) return;
    redrawCells();
    drawSprite();
    drawFrame();
  }

  // ---- Events -------------------------------------------------------------

  function moveInOrder(by) {
    const at = state.positionInOrder.get(state.current);
    const next = state.order[at + by];
    if (next !== undefined) select(next);
  }

  function moveGroup(by) {
    const groups = state.archive.groups;
    const at = groups.findIndex((g) => g.group === state.archive.sprites[state.current].group);
    const next = groups[at + by];
    if (next) select(next.sprites[0]);
  }

  // What a key pressed on `target` belongs to: 'text' (a field being
  // typed in, a list, a file input, which Space opens: every key its own),
  // 'control' (a slider, a checkbox, a colour: its own arrows) or 'page'.
  function keyTarget(target) {
    if (target instanceof HTMLSelectElement || target instanceof HTMLTextAreaElement) return 'text';
    if (!(target instanceof HTMLInputElement)) return 'page';
    return ['range', 'checkbox', 'color', 'button', 'radio'].includes(target.type) ? 'control' : 'text';
  }

  function onKey(event) {
    if (!state.archive || state.current < 0) return;
    const where = keyTarget(event.target);
    if (where === 'text' || event.ctrlKey || event.metaKey || event.altKey) return;
    if (where === 'control' && event.key !== ' ') return;
    const actions = {
      ArrowLeft: () => moveInOrder(-1),
      ArrowRight: () => moveInOrder(1),
      ArrowUp: () => moveGroup(-1),
      ArrowDown: () => moveGroup(1),
      ' ': togglePlay,
      '+': () => setZoom(state.zoom + 1),
      '=': () => setZoom(state.zoom + 1),
      '-': () => setZoom(state.zoom - 1),
    };
    const action = actions[event.key];
    if (!action) return;
    // Space plays and stops wherever the focus is, a button too: the
    // button is not pressed (it would be on the key's release).
    if (event.key === ' ') spaceTaken = true;
    event.preventDefault();
    action();
  }

  let spaceTaken = false;
  function onKeyUp(event) {
    if (event.key !== ' ' || !spaceTaken) return;
    spaceTaken = false;
    event.preventDefault();
  }

  // The wheel over the sprite's view or the axis view zooms.
  function onWheel(event) {
    if (!state.archive || state.current < 0 || event.ctrlKey || event.deltaY === 0) return;
    event.preventDefault();
    setZoom(state.zoom + (event.deltaY < 0 ? 1 : -1));
  }

  function wire() {
    $('archive-input').addEventListener('change', (e) => e.target.files[0] && openArchiveFile(e.target.files[0]));
    $('palette-input').addEventListener('change', (e) => e.target.files[0] && openPaletteFile(e.target.files[0]));
    $('settings-input').addEventListener('change', (e) => e.target.files[0] && openSettingsFile(e.target.files[0]));
    $('palette-choice').addEventListener('change', (e) => setPaletteMode(e.target.value));
    $('palette-sprite').addEventListener('change', () => setPaletteMode('sprite'));
    $('zoom').addEventListener('input', (e) => setZoom(Number(e.target.value)));
    $('grid').addEventListener('scroll', renderGrid, { passive: true });
    window.addEventListener('resize', () => state.archive && layoutGrid());
    window.addEventListener('hashchange', selectFromAddress);
    document.addEventListener('keydown', onKey);
    document.addEventListener('keyup', onKeyUp, true);
    for (const id of ['sprite-stage', 'axis-stage']) $(id).addEventListener('wheel', onWheel, { passive: false });
    $('play').addEventListener('click', togglePlay);
    $('step-back').addEventListener('click', () => step(-1));
    $('step-forward').addEventListener('click', () => step(1));
    for (const id of ['range-from', 'range-to']) $(id).addEventListener('change', () => state.archive && prepareAnimation());
    $('fps').addEventListener('change', () => {
      if (state.anim.timer) {
        stopAnimation();
        togglePlay();
      }
    });
    $('onion').addEventListener('change', drawFrame);
    document.addEventListener('dragover', (e) => {
      e.preventDefault();
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      document.body.classList.remove('dragging');
      const file = e.dataTransfer.files[0];
      if (file) openDropped(file);
    });
  }

  // For scripts driving the page (the browser tests, the benchmark) and for
  // the page's other scripts: the RGBA a sprite is drawn with, read back
  // from a canvas; what draws the views again after a change to the
  // archive's bytes (forgetDecoded, then redrawAll or prepareAnimation).
  globalThis.celbindViewer = {
    spritePixels(number) {
      const image = decoded(number);
      if (image.problem) return { problem: image.problem };
      const canvas = spriteCanvas(image);
      const data = canvas.getContext('2d').getImageData(0, 0, image.width, image.height).data;
      return { width: image.width, height: image.height, data };
    },
    select,
    openArchive,
    decoded,
    forgetDecoded,
    redrawAll,
    prepareAnimation,
    togglePlay,
    state,
    // For the editing scripts (axis_editing.js, palette_variants.js, downloads.js).
    spriteCanvas,
    fittingZoom,
    say,
    keyTarget,
    paletteInUse,
    setPaletteMode,
    // For names_and_times.js, and for the tests, which drive the clock.
    groupName,
    frameTiming,
    directionOf,
    settingsChanged,
    resolveTiming,
    useGroupNames,
    useTiming,
    useManualClock() {
      stopAnimation();
      state.clock = globalThis.CelbindClock.manualClock();
      return state.clock;
    },
  };

  wire();
  setZoom(DEFAULT_ZOOM);
  openEmbedded().then((opened) => {
    if (!opened) document.body.dataset.ready = 'yes';
  });
})();
