// The timing file: how long each frame shows, in milliseconds, and which
// way a group plays, as CSV lines read and written as the C++ reader and
// writer do (src/settings/frame_timing.h), which the table in
// tests/data/settings_files holds both to:
//
//   FRAME,MS                  a frame by its file name (walk_3.png,80)
//   GROUP,IMAGE,MS            a sprite by its group and image (walk,3,80)
//   GROUP,*,MS                every frame of a group (walk,*,100)
//   GROUP,*,MS,DIRECTION      ... played forward, reverse, pingpong or
//                             pingpong_reverse; MS may be left empty
//
// GROUP is a group number, or an action's name the groups file numbers. No
// page in sight: node runs it.
//
//   readFrameTiming(fileName, input)   { rows } in the file's order, each
//       { kind: 'frame'|'sprite'|'group', frame, action, group, image, ms,
//       direction, line } (ms 0 and direction '' when not given; action ''
//       when the group is given by number), or { error }
//   resolveFrameTiming(fileName, rows, names)
//       with names = { fileName, entries } or null: { sprites, groups,
//       directions, spriteRows, groupRows } (Maps keyed 'G,I' and G; the
//       rows that gave them), or { error }
//   timingRowText(row), frameTimingText(rows, original)
//       a row as a line; the file's text, an original's other lines kept
//   actionRenamed(rows, from, to, group)
//       the rows once the action `from` (group `group`) is named `to` ('' for
//       no name): its rows name it anew, or by number
//   playOrder(count, direction)        the indices count frames play in
//   parseFrameName(fileName)           { action, image } as new reads them
'use strict';

(function (exported) {
  const L = typeof module === 'object' && module.exports ? require('./settings_lines.js') : globalThis.CelbindSettingLines;

  const DIRECTIONS = ['forward', 'reverse', 'pingpong', 'pingpong_reverse'];
  const MAX_MS = 655350;
  const SHAPE = 'not FRAME,MS nor GROUP,IMAGE,MS nor GROUP,*,MS,DIRECTION';
  const TIME = 'a time is a whole number of milliseconds from 1 to 655350';
  const NUMBER = 'a group or image number is from -32768 to 32767';
  const DIRECTION = 'a group plays forward, reverse, pingpong or pingpong_reverse';

  // "walk_03.png" is image 3 of "walk": the extension left out, the digits
  // at the end the image (held below 100000), what comes before them less
  // the separators at its end the action.
  function parseFrameName(fileName) {
    const dot = fileName.lastIndexOf('.');
    const stem = dot <= 0 ? fileName : fileName.slice(0, dot);
    const digits = /[0-9]*$/.exec(stem)[0];
    let image = 0;
    for (const d of digits) if (image < 99999) image = image * 10 + Number(d);
    const action = stem.slice(0, stem.length - digits.length).replace(/[_\-. ]+$/, '');
    return { action, image };
  }

  function readRow(f, row) {
    if (f.length === 2) {
      if (f[0] === '') return SHAPE;
      Object.assign(row, { kind: 'frame', frame: f[0] });
      return readTime(f[1], false, row);
    }
    if (f.length !== 3 && f.length !== 4) return SHAPE;
    const whole = f[1] === '*';
    if (f.length === 4 && !whole) return SHAPE;
    if (f[0] === '') return SHAPE;
    if (L.looksNumeric(f[0])) {
      const group = L.readNumber(f[0], -32768, 32767);
      if (group === null) return NUMBER;
      row.group = group;
    } else {
      row.action = f[0];
    }
    if (whole) {
      row.kind = 'group';
    } else {
      if (!L.looksNumeric(f[1])) return SHAPE;
      const image = L.readNumber(f[1], -32768, 32767);
      if (image === null) return NUMBER;
      Object.assign(row, { kind: 'sprite', image });
    }
    const fault = readTime(f[2], f.length === 4, row);
    if (fault || f.length === 3) return fault;
    if (!DIRECTIONS.includes(f[3])) return DIRECTION;
    row.direction = f[3];
    return '';
  }

  function readTime(text, mayBeEmpty, row) {
    if (text === '' && mayBeEmpty) return '';
    const ms = L.readNumber(text, 1, MAX_MS);
    if (ms === null) return TIME;
    row.ms = ms;
    return '';
  }

  function sameKey(a, b) {
    if (a.kind !== b.kind) return false;
    if (a.kind === 'frame') return a.frame === b.frame;
    return a.action === b.action && (a.action !== '' || a.group === b.group) && (a.kind === 'group' || a.image === b.image);
  }

  function readFrameTiming(fileName, input) {
    const rows = [];
    const error = L.readSettingLines(fileName, input, (text, line) => {
      const row = { kind: 'frame', frame: '', action: '', group: 0, image: 0, ms: 0, direction: '', line };
      const fault = readRow(L.fields(text), row);
      if (fault) return fault;
      if (rows.some((r) => sameKey(r, row))) return row.kind + ' given twice';
      rows.push(row);
      return '';
    });
    return error ? { error } : { rows };
  }

  // The group (and image) a row gives a time: { group, image } or { error }.
  function numbersOf(fileName, row, names) {
    let action = row.action;
    let image = row.image;
    if (row.kind === 'frame') {
      const name = parseFrameName(row.frame);
      if (name.image > 32767) return { error: fileName + ':' + row.line + ': the image number of ' + row.frame + ' does not fit 16 bits' };
      action = name.action;
      image = name.image;
    } else if (action === '') {
      return { group: row.group, image };
    }
    const found = names ? names.entries.find((e) => e.name === action) : null;
    if (found) return { group: found.group, image };
    const of = row.kind === 'frame' ? ' of ' + row.frame : '';
    if (!names) return { error: fileName + ':' + row.line + ': no groups file gives the action "' + action + '"' + of + ' a group' };
    return { error: fileName + ':' + row.line + ': ' + names.fileName + ' gives no group for the action "' + action + '"' + of };
  }

  function resolveFrameTiming(fileName, rows, names) {
    const resolved = { sprites: new Map(), groups: new Map(), directions: new Map(), spriteRows: new Map(), groupRows: new Map() };
    for (const row of rows) {
      const at = numbersOf(fileName, row, names);
      if (at.error) return { error: at.error };
      const where = fileName + ':' + row.line + ': ';
      if (row.kind === 'group') {
        const earlier = resolved.groupRows.get(at.group);
        if (earlier) return { error: where + 'group ' + at.group + ' was given its row at line ' + earlier.line };
        resolved.groupRows.set(at.group, row);
        if (row.ms > 0) resolved.groups.set(at.group, row.ms);
        if (row.direction) resolved.directions.set(at.group, row.direction);
        continue;
      }
      const key = at.group + ',' + at.image;
      const earlier = resolved.spriteRows.get(key);
      if (earlier) return { error: where + 'group ' + at.group + ' image ' + at.image + ' was given its time at line ' + earlier.line };
      resolved.spriteRows.set(key, row);
      resolved.sprites.set(key, row.ms);
    }
    return resolved;
  }

  function timingRowText(row) {
    const ms = row.ms > 0 ? String(row.ms) : '';
    if (row.kind === 'frame') return row.frame + ',' + ms;
    const group = row.action !== '' ? row.action : String(row.group);
    if (row.kind === 'sprite') return group + ',' + row.image + ',' + ms;
    return group + ',*,' + ms + (row.direction ? ',' + row.direction : '');
  }

  function frameTimingText(rows, original) {
    if (original === undefined || original === null) {
      return '# milliseconds a frame shows: FRAME,MS or GROUP,IMAGE,MS; GROUP,*,MS,DIRECTION for every frame of a group\n' +
        rows.map((r) => timingRowText(r) + '\n').join('');
    }
    const text = L.settingsText(original);
    const lines = text.split('\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    const end = text.includes('\r\n') ? '\r\n' : '\n';
    const byLine = new Map(rows.filter((r) => r.line > 0).map((r) => [r.line, r]));
    const wasRow = new Set((readFrameTiming('', text).rows || []).map((r) => r.line));
    const kept = [];
    lines.forEach((raw, i) => {
      const line = raw.endsWith('\r') ? raw.slice(0, -1) : raw;
      const row = byLine.get(i + 1);
      if (row) kept.push((i === 0 && line.startsWith('\ufeff') ? '\ufeff' : '') + timingRowText(row));
      else if (!wasRow.has(i + 1)) kept.push(line);
    });
    for (const r of rows) if (!(r.line > 0)) kept.push(timingRowText(r));
    return kept.map((line) => line + end).join('');
  }

  function actionRenamed(rows, from, to, group) {
    return rows.map((row) => {
      if (row.kind === 'frame') {
        const name = parseFrameName(row.frame);
        if (name.action !== from) return row;
        return { ...row, kind: 'sprite', frame: '', action: to, group, image: name.image };
      }
      if (row.action !== from) return row;
      return { ...row, action: to, group };
    });
  }

  function playOrder(count, direction) {
    const backwards = direction === 'reverse' || direction === 'pingpong_reverse';
    const order = Array.from({ length: count }, (_, i) => (backwards ? count - 1 - i : i));
    if ((direction === 'pingpong' || direction === 'pingpong_reverse') && count > 2) {
      for (let i = count - 2; i > 0; --i) order.push(order[i]);
    }
    return order;
  }

  Object.assign(exported, {
    readFrameTiming, resolveFrameTiming, timingRowText, frameTimingText, actionRenamed, playOrder, parseFrameName,
    DIRECTIONS, MAX_MS,
  });
})(typeof module === 'object' && module.exports ? module.exports : (globalThis.CelbindTiming = {}));
