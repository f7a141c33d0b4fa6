// What the page served by celbind-studio does with the studio, without the
// page: node runs it for the table tests, the page includes it as it is.
//
//   tokenFrom(search)        the studio's token in the page's address
//   parseState(text)         the studio's state, from its event's data
//   savingRoute(name)        where a file the page saves goes in the studio:
//                            { method, path } or null (a download, as
//                            without the studio)
//   statusText(state)        the line that tells what the studio is doing
//                            (in a long stage, how far it is)
//   problemsOf(state)        the last build's messages: [{ frame, text }]
//   messageKind(text)        'note' (what the build did: the reduction's
//                            report), 'warning' or 'problem'
//   variantName(file, text)  the name of the variant a .gpl file holds: its
//                            Name: line, or the file's name without .gpl
//   keptDecodings(read, previous, cache)
//                            the decoded sprites of `previous` (an archive
//                            as archive_reading.js reads it) whose drawing
//                            the new archive `read` keeps: the same stored
//                            bytes, and the same palette carried for them
'use strict';

(function (exported) {
  // The names the studio writes into the folder, as it judges them.
  const SETTINGS = /^[A-Za-z0-9_-][A-Za-z0-9._-]{0,99}$/;
  const VARIANT = /\.(act|pal|gpl)$/i;
  const FILES = new Set(['groups.txt', 'timing.csv']);

  function tokenFrom(search) {
    const match = /(?:^\?|&)token=([0-9a-f]+)(?:&|$)/.exec(search || '');
    return match ? match[1] : '';
  }

  // A long stage's count: { done, of, counting }, or null.
  function progressOf(given) {
    if (!given || typeof given !== 'object') return null;
    const done = Number(given.done), of = Number(given.of);
    if (!Number.isInteger(done) || !Number.isInteger(of) || of < 1 || done < 0 || done > of) return null;
    return { done, of, counting: String(given.counting || '') };
  }

  function parseState(text) {
    let state;
    try {
      state = JSON.parse(text);
    } catch (error) {
      return { error: 'the studio sent what is not its state' };
    }
    if (!state || typeof state !== 'object') return { error: 'the studio sent what is not its state' };
    return {
      archive: Number(state.archive) || 0,
      name: String(state.name || 'archive'),
      building: Boolean(state.building),
      stage: String(state.stage || ''),
      ok: state.ok === undefined ? null : Boolean(state.ok),
      frames: Number(state.frames) || 0,
      ms: Number(state.ms) || 0,
      settings: Array.isArray(state.settings) ? state.settings.map(String) : [],
      paletteMade: Boolean(state.paletteMade),
      actions: Array.isArray(state.actions) ? state.actions.filter((a) => a && typeof a.name === 'string' &&
        Number.isInteger(a.group)).map((a) => ({ name: a.name, group: a.group })) : null,
      progress: progressOf(state.progress),
      messages: Array.isArray(state.messages) ? state.messages.map((m) => ({
        frame: String((m && m.frame) || ''), text: String((m && m.text) || '') })) : [],
    };
  }

  // The page saves the axes as NAME-axes.csv: the studio turns them into
  // the folder's axes.csv. Palette variants and the groups and timing
  // files go into the folder by their own names. The archive is the
  // studio's to write: saved from the page it stays a download.
  function savingRoute(name) {
    const base = String(name).replace(/^.*[\\/]/, '');
    if (/-axes\.csv$/i.test(base)) return { method: 'POST', path: '/axes' };
    if (FILES.has(base.toLowerCase())) return { method: 'PUT', path: '/folder/' + base.toLowerCase() };
    if (!VARIANT.test(base)) return null;
    // A variant's name as a plain file name: what the studio takes.
    const plain = base.replace(/[^A-Za-z0-9._-]/g, '_').replace(/^\./, '_').replace(/\.\.+/g, '_');
    return SETTINGS.test(plain) ? { method: 'PUT', path: '/folder/' + plain } : null;
  }

  function variantName(file, text) {
    for (const raw of String(text).replace(/^\ufeff/, '').split('\n').slice(1)) {
      const line = raw.replace(/\r$/, '').trim();
      if (line === '' || line.startsWith('#') || line.startsWith('Columns:')) continue;
      if (!line.startsWith('Name:')) break;
      const name = line.slice(5).trim();
      if (name) return name;
      break;
    }
    return String(file).replace(/\.gpl$/i, '');
  }

  function plural(count, one, many) {
    return count + ' ' + (count === 1 ? one : many);
  }

  function statusText(state) {
    if (state.error) return 'studio: ' + state.error;
    if (state.building) {
      const count = state.progress ? ': ' + state.progress.done + ' of ' + state.progress.of +
        (state.progress.counting ? ' ' + state.progress.counting : '') : '';
      return 'studio: ' + (state.stage || 'building') + count + '…';
    }
    if (state.ok === null) return 'studio: waiting for the first build';
    if (!state.ok) {
      const problems = state.messages.filter((m) => messageKind(m.text) === 'problem').length;
      return 'studio: the build failed (' + plural(problems, 'problem', 'problems') + '); ' +
        (state.archive ? 'the last good archive is shown' : 'no archive yet');
    }
    return 'studio: built ' + plural(state.frames, 'frame', 'frames') + ' in ' + Math.round(state.ms) + ' ms' +
      (state.paletteMade ? ', the palette made again' : '');
  }

  // The studio gives what the build did and what it warns of in the words
  // the commands print them with.
  function messageKind(text) {
    if (/^note: /.test(text)) return 'note';
    if (/^warning: /.test(text)) return 'warning';
    return 'problem';
  }

  function problemsOf(state) {
    return state.ok === false || state.messages ? state.messages || [] : [];
  }

  const PALETTE = 768;

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function stored(archive, s) {
    return archive.bytes.subarray(s.dataOffset, s.dataOffset + s.storedLength);
  }

  // The palette a sprite stored without one is drawn with: its carrier's.
  function carried(archive, s) {
    if (s.storedLength >= s.dataLength || s.paletteSource < 0) return null;
    const carrier = archive.sprites[s.paletteSource];
    const end = carrier.dataOffset + carrier.storedLength;
    return archive.bytes.subarray(end - PALETTE, end);
  }

  // A decoding is kept by the sprite number that holds its data.
  function keptDecodings(read, previous, cache) {
    const kept = new Map();
    for (const [number, image] of cache) {
      const now = read.sprites[number], before = previous.sprites[number];
      if (!now || !before || now.problem || before.problem || now.linked || before.linked || image.problem) continue;
      if (now.dataLength !== before.dataLength || !sameBytes(stored(read, now), stored(previous, before))) continue;
      const a = carried(read, now), b = carried(previous, before);
      if ((a === null) !== (b === null) || (a && !sameBytes(a, b))) continue;
      kept.set(number, image);
    }
    return kept;
  }

  Object.assign(exported, { tokenFrom, parseState, savingRoute, variantName, statusText, problemsOf, messageKind, keptDecodings });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.CelbindStudio = {}));
