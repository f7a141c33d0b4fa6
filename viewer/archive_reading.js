// Reads a sprite archive and decodes its sprites, with no page in sight:
// the viewer page includes this file as it is, and node runs it for the
// table tests. Everything here copes with any bytes at all: the walk of the
// chain and the PCX decoder have the same bounds as celbind-inspect, and a
// sprite that cannot be shown carries the words the contact sheet uses.
//
// Entry points:
//   readArchive(bytes, options)    an archive's bytes to its sprites
//   decodeSprite(archive, number)  one sprite to its width, height,
//                                  indices (or colours) and palette in force
'use strict';

(function (exported) {
  const HEADER_SIZE = 512;
  const SUBHEADER_SIZE = 32;
  const PALETTE_SIZE = 768;
  const SIGNATURE = [0x52, 0x69, 0x72, 0x75, 0x76, 0x75, 0x72, 0x61, 0x44, 0x69, 0x64, 0x00];
  const PCX_HEADER = 128;
  const PCX_TRAILER = PALETTE_SIZE + 1;
  const PALETTE_MARKER = 12;
  const MAX_PCX_SIDE = 16384;
  const MAX_PCX_PIXELS = 32000000;
  // No decoded image may take more than this (4 bytes a pixel counted for
  // true colour), as in the contact sheet.
  const MAX_IMAGE_BYTES = 64 * 1024 * 1024;

  function u16(b, at) {
    return b[at] | (b[at + 1] << 8);
  }
  function s16(b, at) {
    return (u16(b, at) << 16) >> 16;
  }
  function s32(b, at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24);
  }

  function startsWithSignature(b) {
    if (b.length < SIGNATURE.length) return false;
    return SIGNATURE.every((v, i) => b[i] === v);
  }

  // An archive, or the all-zero header an unfinished run leaves behind.
  function looksLikeArchive(b) {
    if (startsWithSignature(b)) return true;
    const end = Math.min(b.length, HEADER_SIZE);
    for (let i = 0; i < end; ++i) if (b[i] !== 0) return false;
    return true;
  }

  // ---- PCX ----------------------------------------------------------------

  function isKnownKind(bits, planes) {
    if (bits === 8) return planes === 1 || planes === 3 || planes === 4;
    if (planes === 1) return bits === 1 || bits === 2 || bits === 4;
    return bits === 1 && planes === 4;
  }

  // A PCX header of a kind with no palette trailer (anything but 8-bit).
  function isPcxWithoutPalette(b, length) {
    if (length < PCX_HEADER) return false;
    if (b[0] !== 10 || b[2] !== 1) return false;
    return !(b[3] === 8 && b[65] === 1);
  }

  function checkPcxHeader(f) {
    if (f.length < PCX_HEADER) return { fault: 'not PCX' };
    if (f[0] !== 10 || f[2] !== 1) return { fault: 'not PCX' };
    const bits = f[3];
    const planes = f[65];
    if (!isKnownKind(bits, planes)) return { fault: 'unsupported' };
    const xMin = u16(f, 4), yMin = u16(f, 6), xMax = u16(f, 8), yMax = u16(f, 10);
    if (xMax < xMin || yMax < yMin) return { fault: 'bad header' };
    const width = xMax - xMin + 1, height = yMax - yMin + 1;
    if (width > MAX_PCX_SIDE || height > MAX_PCX_SIDE || width * height > MAX_PCX_PIXELS) {
      return { fault: 'too large' };
    }
    const bytesPerLine = u16(f, 66);
    if (bytesPerLine < Math.ceil((width * bits) / 8)) return { fault: 'bad header' };
    return { layout: { width, height, planes, bits, bytesPerLine } };
  }

  // Where a checked header's run-length data must end: before the palette
  // trailer of an 8-bit image in one plane. Null when that trailer is
  // missing.
  function runDataEnd(f, layout) {
    if (layout.bits !== 8 || layout.planes !== 1) return f.length;
    if (f.length < PCX_HEADER + PCX_TRAILER || f[f.length - PCX_TRAILER] !== PALETTE_MARKER) return null;
    return f.length - PCX_TRAILER;
  }

  // The kinds the viewer draws, as the contact sheet: palette indices, and
  // 24-bit colour in three planes.
  function drawableKind(layout) {
    return layout.bits === 8 && (layout.planes === 1 || layout.planes === 3);
  }

  function decodedBytes(layout) {
    return layout.width * layout.height * (layout.planes === 1 ? 1 : 4);
  }

  // Decodes the run-length data of an 8-bit image in one plane straight
  // into `out` (one index a pixel, line padding dropped), checking as it
  // goes: every scanline ends before `end` and no run reaches into the next
  // scanline. False on the first fault. One pass and no scanline buffer:
  // this loop is most of the page's decoding time.
  function decodeIndexedRuns(f, end, layout, out) {
    const { width, height, bytesPerLine } = layout;
    let at = PCX_HEADER;
    for (let y = 0, row = 0; y < height; ++y, row += width) {
      let x = 0;
      while (x < bytesPerLine) {
        if (at >= end) return false;
        const code = f[at++];
        if (code < 0xc0) {
          if (x < width) out[row + x] = code;
          ++x;
          continue;
        }
        const count = code & 0x3f;
        if (at >= end || x + count > bytesPerLine) return false;
        const value = f[at++];
        const stop = x + count < width ? x + count : width;
        if (stop - x > 16) out.fill(value, row + x, row + stop);
        else for (let i = row + x, last = row + stop; i < last; ++i) out[i] = value;
        x += count;
      }
    }
    return true;
  }

  // Three planes: each scanline decoded whole (a run may pass from one
  // plane into the next), then R, G, B a pixel. Checked as above.
  function decodeColourRuns(f, end, layout, out) {
    const { width, height, planes, bytesPerLine } = layout;
    const line = new Uint8Array(bytesPerLine * planes);
    let at = PCX_HEADER;
    for (let y = 0; y < height; ++y) {
      let x = 0;
      while (x < line.length) {
        if (at >= end) return false;
        const code = f[at++];
        if (code < 0xc0) {
          line[x++] = code;
          continue;
        }
        const count = code & 0x3f;
        if (at >= end || x + count > line.length) return false;
        line.fill(f[at++], x, x + count);
        x += count;
      }
      const row = y * width * planes;
      for (let p = 0; p < planes; ++p) {
        const plane = p * bytesPerLine;
        for (let i = 0; i < width; ++i) out[row + i * planes + p] = line[plane + i];
      }
    }
    return true;
  }

  // A graphic file of a drawable kind to { layout, pixels }, or { fault }
  // in the contact sheet's words.
  function decodePcx(f) {
    const head = checkPcxHeader(f);
    if (head.fault) return head;
    const layout = head.layout;
    const end = runDataEnd(f, layout);
    if (end === null) return { fault: 'no palette' };
    const pixels = new Uint8Array(layout.width * layout.height * layout.planes);
    const sound = layout.planes === 1 ? decodeIndexedRuns(f, end, layout, pixels) : decodeColourRuns(f, end, layout, pixels);
    return sound ? { layout, pixels } : { fault: 'bad data' };
  }

  // ---- The chain ----------------------------------------------------------

  const CHAIN_ENDS = {
    atFileEnd: 'the chain ends at the end of the file',
    headerTooShort: 'the file is shorter than the 512-byte header',
    cutSubheader: 'the last subheader is cut short',
    notAdvancing: 'a subheader points back into the chain',
    pastFileEnd: 'the last sprite is cut short by the end of the file',
  };

  function readSubheader(b, offset, number) {
    const fileLength = b.length;
    const next = s32(b, offset);
    const dataOffset = offset + SUBHEADER_SIZE;
    return {
      number,
      offset,
      nextOffset: next,
      dataOffset,
      dataLength: s32(b, offset + 4),
      axisX: s16(b, offset + 8),
      axisY: s16(b, offset + 10),
      group: s16(b, offset + 12),
      image: s16(b, offset + 14),
      linkIndex: s16(b, offset + 16),
      samePalette: b[offset + 18],
      storedLength: Math.min(next, fileLength) - dataOffset,
    };
  }

  // Follows nextOffset from 512; every accepted step moves at least 32
  // bytes forward, so the walk ends within length / 32 steps.
  function walkChain(b) {
    const sprites = [];
    let offset = HEADER_SIZE;
    for (;;) {
      if (offset >= b.length) return { sprites, end: 'atFileEnd', endOffset: offset };
      if (b.length - offset < SUBHEADER_SIZE) return { sprites, end: 'cutSubheader', endOffset: offset };
      const entry = readSubheader(b, offset, sprites.length);
      if (entry.nextOffset < entry.dataOffset) return { sprites, end: 'notAdvancing', endOffset: offset };
      sprites.push(entry);
      if (entry.nextOffset > b.length) return { sprites, end: 'pastFileEnd', endOffset: offset };
      offset = entry.nextOffset;
    }
  }

  function isLinked(entry) {
    return entry.number > 0 && entry.dataLength === 0;
  }
  function lacksPalette(entry) {
    return !isLinked(entry) && entry.storedLength < entry.dataLength;
  }

  function storedBytes(archive, entry) {
    return archive.bytes.subarray(entry.dataOffset, entry.dataOffset + entry.storedLength);
  }

  // Whether a sprite leaves its own palette behind for the ones after it.
  function carriesPalette(archive, entry) {
    const declaresOwn = entry.number === 0 || entry.samePalette === 0;
    return (
      !isLinked(entry) &&
      declaresOwn &&
      entry.storedLength === entry.dataLength &&
      entry.storedLength > PALETTE_SIZE &&
      !isPcxWithoutPalette(storedBytes(archive, entry), entry.storedLength)
    );
  }

  // Why the stored bytes cannot be a whole graphic file, or null.
  function storageProblem(entry) {
    if (entry.dataLength <= 0) return 'no data';
    if (entry.storedLength === entry.dataLength) return null;
    if (entry.storedLength !== entry.dataLength - PALETTE_SIZE) return 'cut short';
    return entry.paletteSource < 0 ? 'no palette' : null;
  }

  // The sprite's graphic file as it was before the archive left its palette
  // out: the stored bytes, then the palette of the sprite that carries it.
  function graphicFile(archive, entry) {
    const stored = storedBytes(archive, entry);
    if (!lacksPalette(entry)) return stored;
    const file = new Uint8Array(entry.dataLength);
    file.set(stored);
    if (entry.paletteSource >= 0) {
      const carrier = archive.sprites[entry.paletteSource];
      const end = carrier.dataOffset + carrier.storedLength;
      file.set(archive.bytes.subarray(end - PALETTE_SIZE, end).subarray(0, entry.dataLength - entry.storedLength),
        entry.storedLength);
    }
    return file;
  }

  // What a cell can tell without decoding: a link's target, damage to the
  // stored bytes, a PCX header the viewer does not draw. The run-length
  // data are checked when the sprite is decoded.
  function describe(archive, entry) {
    if (isLinked(entry)) {
      entry.linked = true;
      entry.linkTarget = entry.linkIndex;
      const earlier = entry.linkIndex >= 0 && entry.linkIndex < entry.number;
      if (!earlier || archive.sprites[entry.linkIndex].linked) {
        entry.problem = 'bad link';
        return;
      }
      const target = archive.sprites[entry.linkIndex];
      entry.problem = target.problem;
      entry.width = target.width;
      entry.height = target.height;
      return;
    }
    entry.linked = false;
    entry.linkTarget = -1;
    entry.problem = storageProblem(entry);
    if (entry.problem) return;
    // The header alone is read: no copy of the file when its stored bytes
    // hold the whole header.
    const file = entry.storedLength >= PCX_HEADER ? storedBytes(archive, entry) : graphicFile(archive, entry);
    const head = checkPcxHeader(file);
    if (head.fault) {
      entry.problem = head.fault;
      return;
    }
    // The size is known even of a kind the page does not draw: the saved
    // axes tell what image they are counted in.
    entry.width = head.layout.width;
    entry.height = head.layout.height;
    if (!drawableKind(head.layout)) entry.problem = 'unsupported';
    else if (decodedBytes(head.layout) > MAX_IMAGE_BYTES) entry.problem = 'too large';
  }

  // The groups in number order, each with its sprites in image order (the
  // chain's order among equal image numbers).
  function groupsOf(sprites) {
    const byGroup = new Map();
    for (const s of sprites) {
      if (!byGroup.has(s.group)) byGroup.set(s.group, []);
      byGroup.get(s.group).push(s);
    }
    return [...byGroup.keys()]
      .sort((a, b) => a - b)
      .map((group) => ({
        group,
        sprites: byGroup.get(group).sort((a, b) => a.image - b.image || a.number - b.number).map((s) => s.number),
      }));
  }

  function paletteTypeText(archive) {
    if (!archive.headerComplete || !archive.signatureFound) return 'palette type unknown';
    if (archive.paletteType === 0) return 'individual palettes';
    if (archive.paletteType === 1) return 'shared palette';
    return 'palette type ' + archive.paletteType + ' (unknown)';
  }

  // An archive's bytes to its sprites. Never throws: a file that is no
  // archive comes back with `message` and no sprites; damage shows in each
  // sprite's `problem` and in `chainEnd`. With `prefix`, the bytes are the
  // start of an archive still arriving: a sprite the end cuts is left out.
  function readArchive(input, { prefix = false } = {}) {
    const bytes = input instanceof Uint8Array ? input : new Uint8Array(input);
    const archive = { bytes, fileLength: bytes.length, sprites: [], groups: [], message: null };
    if (bytes.length === 0) {
      archive.message = 'the file is empty';
      return archive;
    }
    if (!looksLikeArchive(bytes)) {
      archive.message = 'not an archive';
      return archive;
    }
    archive.headerComplete = bytes.length >= HEADER_SIZE;
    if (!archive.headerComplete) {
      archive.chainEnd = 'headerTooShort';
      archive.chainEndText = CHAIN_ENDS.headerTooShort;
      archive.message = 'an unfinished archive: ' + CHAIN_ENDS.headerTooShort;
      return archive;
    }
    archive.signatureFound = startsWithSignature(bytes);
    archive.groupCount = s32(bytes, 16);
    archive.imageCount = s32(bytes, 20);
    archive.paletteType = bytes[32];
    const walk = walkChain(bytes);
    if (prefix && walk.end === 'pastFileEnd') walk.sprites.pop();
    archive.sprites = walk.sprites;
    archive.chainEnd = walk.end;
    archive.chainEndOffset = walk.endOffset;
    archive.chainEndText = CHAIN_ENDS[walk.end];
    let lastCarrier = -1;
    for (const entry of archive.sprites) {
      if (carriesPalette(archive, entry)) lastCarrier = entry.number;
      entry.paletteSource = lastCarrier;
    }
    for (const entry of archive.sprites) describe(archive, entry);
    archive.groups = groupsOf(archive.sprites);
    archive.paletteText = paletteTypeText(archive);
    if (!archive.signatureFound) archive.message = 'an unfinished archive: its header is a placeholder';
    return archive;
  }

  // One sprite to what is drawn: { number, shown (the sprite whose data are
  // drawn: a link's target), width, height, indexed, pixels (indices, or
  // R, G, B a pixel), palette (768 bytes, the palette in force, for
  // indexed images), paletteFrom (the sprite whose stored bytes hold that
  // palette) } or { number, problem }.
  function decodeSprite(archive, number) {
    const entry = archive.sprites[number];
    if (!entry) return { number, problem: 'no such sprite' };
    if (entry.problem) return { number, problem: entry.problem };
    const shown = entry.linked ? archive.sprites[entry.linkTarget] : entry;
    const file = graphicFile(archive, shown);
    const decodedFile = decodePcx(file);
    if (decodedFile.fault) return { number, problem: decodedFile.fault };
    const layout = decodedFile.layout;
    const indexed = layout.planes === 1;
    const result = {
      number,
      shown: shown.number,
      width: layout.width,
      height: layout.height,
      indexed,
      pixels: decodedFile.pixels,
    };
    if (indexed) {
      result.palette = file.slice(file.length - PALETTE_SIZE);
      result.paletteFrom = lacksPalette(shown) ? shown.paletteSource : shown.number;
    }
    return result;
  }

  // RGBA of a decoded sprite, with `palette` (768 bytes) instead of its own
  // when given. Index 0 is the transparent colour: it comes out as
  // (0, 0, 0, 0), as a canvas gives back any fully transparent pixel.
  function spriteRgba(decoded, palette) {
    const count = decoded.width * decoded.height;
    const out = new Uint8ClampedArray(count * 4);
    const px = decoded.pixels;
    if (decoded.indexed) {
      // One 32-bit word a pixel from a table of the 256 colours, laid out
      // byte by byte, so it holds whatever the machine's byte order.
      const pal = palette || decoded.palette;
      const table = new Uint8Array(1024);
      for (let v = 1; v < 256; ++v) table.set([pal[v * 3], pal[v * 3 + 1], pal[v * 3 + 2], 255], v * 4);
      const words = new Uint32Array(table.buffer);
      const out32 = new Uint32Array(out.buffer);
      for (let i = 0; i < count; ++i) out32[i] = words[px[i]];
    } else {
      for (let i = 0, o = 0, p = 0; i < count; ++i, o += 4, p += 3) {
        out[o] = px[p];
        out[o + 1] = px[p + 1];
        out[o + 2] = px[p + 2];
        out[o + 3] = 255;
      }
    }
    return out;
  }

  // ---- Palette files ------------------------------------------------------

  function paletteError(name, what) {
    return { error: name + ': not a palette file (' + what + ')' };
  }

  function readAct(name, b) {
    if (b.length !== 768 && b.length !== 772) {
      return paletteError(name, '772 or 768 bytes expected, ' + b.length + ' found');
    }
    return { palette: Uint8Array.from(b.subarray(0, 768)) };
  }

  // The rules both text kinds share (the C++ reader keeps the same ones): a
  // UTF-8 byte order mark at the start is dropped, lines end at LF (one CR
  // before it dropped), and blanks (spaces and tabs) at either end of a line
  // do not count.
  function trimmedLines(b) {
    let text = new TextDecoder('latin1').decode(b);
    if (text.startsWith('\u00ef\u00bb\u00bf')) text = text.slice(3);
    if (text.endsWith('\n')) text = text.slice(0, -1);
    if (text === '') return [];
    return text.split('\n').map((l) => (l.endsWith('\r') ? l.slice(0, -1) : l).replace(/^[ \t]+|[ \t]+$/g, ''));
  }

  // Three decimal numbers 0-255 separated by blanks at the start of a
  // trimmed line; for .gpl a name may follow after a blank.
  function colourOf(line, nameAllowed) {
    const m = /^(\d+)[ \t]+(\d+)[ \t]+(\d+)([ \t].*)?$/.exec(line);
    if (!m || (m[4] !== undefined && !nameAllowed)) return null;
    const rgb = [m[1], m[2], m[3]].map(Number);
    return rgb.every((v) => v <= 255) ? rgb : null;
  }

  function isNumberUpTo(text, limit) {
    return /^\d+$/.test(text) && Number(text) <= limit;
  }

  const colourExpected = (line) => 'line ' + line + ': a colour R G B of 0 to 255 expected';

  function readJasc(name, b) {
    const lines = trimmedLines(b);
    if (lines[0] !== 'JASC-PAL') return paletteError(name, 'line 1: JASC-PAL expected');
    if (lines[1] !== '0100') return paletteError(name, 'line 2: 0100 expected');
    if (!isNumberUpTo(lines[2] || '', 256) || Number(lines[2]) < 1) {
      return paletteError(name, 'line 3: a colour count of 1 to 256 expected');
    }
    const count = Number(lines[2]);
    const palette = new Uint8Array(768);
    for (let i = 0; i < count; ++i) {
      if (3 + i >= lines.length) return paletteError(name, count + ' colours declared, ' + i + ' found');
      const rgb = colourOf(lines[3 + i], false);
      if (!rgb) return paletteError(name, colourExpected(4 + i));
      palette.set(rgb, i * 3);
    }
    const extra = lines.findIndex((line, i) => i >= 3 + count && line !== '');
    if (extra >= 0) return paletteError(name, 'line ' + (extra + 1) + ': more than the ' + count + ' colours declared');
    return { palette };
  }

  function readGpl(name, b) {
    const lines = trimmedLines(b);
    if (lines[0] !== 'GIMP Palette') return paletteError(name, 'line 1: GIMP Palette expected');
    const palette = new Uint8Array(768);
    let count = 0;
    for (let i = 1; i < lines.length; ++i) {
      const line = lines[i];
      if (line === '' || line.startsWith('#')) continue;
      // Name: and Columns: belong to the header; after a colour they are
      // refused as colours.
      if (count === 0 && line.startsWith('Name:')) continue;
      if (count === 0 && line.startsWith('Columns:')) {
        if (!isNumberUpTo(line.slice(8).replace(/^[ \t]+/, ''), 256)) {
          return paletteError(name, 'line ' + (i + 1) + ': Columns: 0 to 256 expected');
        }
        continue;
      }
      const rgb = colourOf(line, true);
      if (!rgb) return paletteError(name, colourExpected(i + 1));
      if (count === 256) return paletteError(name, 'line ' + (i + 1) + ': more than 256 colours');
      palette.set(rgb, count * 3);
      ++count;
    }
    if (count === 0) return paletteError(name, 'no colours');
    return { palette };
  }

  function extensionOf(name) {
    const dot = name.lastIndexOf('.');
    return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
  }

  // The palette format a file's content shows, where its name does not:
  // the first line of a text palette, or for a name with no extension the
  // size of a raw one (raw bytes have no mark of their own). '' when none.
  function paletteFormatByContent(name, b) {
    let start = 0;
    if (b[0] === 0xef && b[1] === 0xbb && b[2] === 0xbf) start = 3;
    const head = new TextDecoder('latin1').decode(b.subarray(start, start + 16));
    if (/^JASC-PAL\r?\n/.test(head)) return 'pal';
    if (/^GIMP Palette\r?\n/.test(head)) return 'gpl';
    if (extensionOf(name) === '' && (b.length === 768 || b.length === 772)) return 'act';
    return '';
  }

  // Whether a file that could be either is a palette file rather than an
  // archive: what it holds decides, its name only where that says nothing.
  function isPaletteFile(name, input) {
    const b = input instanceof Uint8Array ? input : new Uint8Array(input);
    if (startsWithSignature(b)) return false;
    if (['act', 'pal', 'gpl'].includes(extensionOf(name))) return true;
    return paletteFormatByContent(name, b) !== '' && !looksLikeArchive(b);
  }

  // A palette file to { palette: 768 bytes } or { error: one line naming
  // the file }. The format is chosen by the name's extension, or by the
  // content when the name has none of the three.
  function readPaletteFile(name, input) {
    const b = input instanceof Uint8Array ? input : new Uint8Array(input);
    let extension = extensionOf(name);
    if (!['act', 'pal', 'gpl'].includes(extension)) extension = paletteFormatByContent(name, b);
    if (extension === 'act') return readAct(name, b);
    if (extension === 'pal') return readJasc(name, b);
    if (extension === 'gpl') return readGpl(name, b);
    return { error: name + ': not a palette file (.act, .pal or .gpl expected)' };
  }

  Object.assign(exported, { readArchive, decodeSprite, spriteRgba, readPaletteFile, isPaletteFile, startsWithSignature });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.CelbindReading = {}));
