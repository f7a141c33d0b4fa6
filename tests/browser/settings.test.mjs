// Table tests of the page's readers and writers of the groups and timing
// files (viewer/group_names.js, viewer/frame_timing.js) and its clock, run
// by node as the page runs them. The table is the one the C++ readers are
// held to (src/settings/settings_files_test.cc).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { root } from './fixtures.mjs';

const load = (name) => createRequire(import.meta.url)(join(root, 'viewer', name));
const N = load('group_names.js');
const T = load('frame_timing.js');
const C = load('page_clock.js');

const folder = new URL('../data/settings_files/', import.meta.url);
const bytesOf = (name) => new Uint8Array(readFileSync(new URL(name, folder)));

const shownNames = (entries) => 'names' + (entries.length ? ' ' : '') + entries.map((e) => e.name + '=' + e.group).join('|');
function shownRows(rows) {
  return 'rows ' + rows.map((r) => {
    const group = r.action !== '' ? r.action : String(r.group);
    const ms = r.ms > 0 ? String(r.ms) : '-';
    if (r.kind === 'frame') return 'frame ' + r.frame + ' ' + ms;
    if (r.kind === 'sprite') return 'sprite ' + group + ' ' + r.image + ' ' + ms;
    return 'group ' + group + ' ' + ms + ' ' + (r.direction || '-');
  }).join('|');
}
function shownTimes(times) {
  const key = (k) => k.split(',').map(Number);
  const sprites = [...times.sprites].sort(([a], [b]) => key(a)[0] - key(b)[0] || key(a)[1] - key(b)[1]).map(([k, ms]) => k + '=' + ms);
  const groups = [...times.groups].sort(([a], [b]) => a - b).map(([g, ms]) => g + ',*=' + ms);
  const ways = [...times.directions].sort(([a], [b]) => a - b).map(([g, d]) => g + '=' + d);
  return 'times ' + [...sprites, ...groups, ...ways].join(' ');
}

describe('groups and timing files', () => {
  const table = readFileSync(new URL('expected.txt', folder), 'utf8')
    .split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => line.split('\t'));
  const forTiming = { fileName: 'groups-for-timing.txt', entries: N.readGroupNames('groups-for-timing.txt', bytesOf('groups-for-timing.txt')).entries };
  test('the shared table holds its cases', () => assert.ok(table.length > 40));
  for (const [name, expected, resolved] of table) {
    test(`${name}: ${expected}${resolved ? ' / ' + resolved : ''}`, () => {
      if (name.startsWith('groups-')) {
        const read = N.readGroupNames(name, bytesOf(name));
        assert.equal(read.error ? 'refused ' + read.error : shownNames(read.entries), expected);
        return;
      }
      const read = T.readFrameTiming(name, bytesOf(name));
      assert.equal(read.error ? 'refused ' + read.error : shownRows(read.rows), expected);
      if (!resolved) return;
      const withNames = resolved.startsWith('with groups-for-timing.txt:');
      const times = T.resolveFrameTiming(name, read.rows, withNames ? forTiming : null);
      const prefix = withNames ? 'with groups-for-timing.txt: ' : 'with no groups file: ';
      assert.equal(prefix + (times.error ? 'refused ' + times.error : shownTimes(times)), resolved);
    });
  }
});

describe('writing them again', () => {
  test('a groups file keeps its comments and line ends, its changed names rewritten, new ones at the end', () => {
    const original = new TextEncoder().encode('\ufeff# heroes\r\nwalk 1\r\n; the run\r\nrun 2\r\njump 3\r\n');
    const { entries } = N.readGroupNames('g.txt', original);
    entries[0] = { ...entries[0], name: 'walk left' };
    entries.splice(2, 1);
    entries.push({ name: 'fall', group: 4, line: 0 });
    assert.equal(N.groupNamesText(entries, original), '\ufeff# heroes\r\nwalk left 1\r\n; the run\r\nrun 2\r\nfall 4\r\n');
    assert.deepEqual(N.readGroupNames('g.txt', N.groupNamesText(entries)).entries.map((e) => e.name), ['walk left', 'run', 'fall']);
  });
  test('a group renamed keeps the names its frames may be named by, next to the one it is shown by', () => {
    const original = '# hero\r\nwalk 0\r\nrun 1\r\n';
    const fromFile = (name) => ['walk', 'run'].includes(name);
    const cases = [
      // what, each renaming [group, name], which names frames may have, the file written
      ['renamed', [[0, 'stroll']], fromFile, '# hero\r\nstroll 0\r\nwalk 0\r\nrun 1\r\n'],
      ['renamed twice', [[0, 'stroll'], [0, 'pace']], fromFile, '# hero\r\npace 0\r\nwalk 0\r\nrun 1\r\n'],
      ['renamed back', [[0, 'stroll'], [0, 'walk']], fromFile, '# hero\r\nwalk 0\r\nrun 1\r\n'],
      ['its name taken away', [[0, '']], fromFile, '# hero\r\nwalk 0\r\nrun 1\r\n'],
      ['renamed, then its name taken away', [[0, 'stroll'], [0, '']], fromFile, '# hero\r\nwalk 0\r\nrun 1\r\n'],
      ['a name no frame has given up', [[0, 'stroll']], () => false, '# hero\r\nstroll 0\r\nrun 1\r\n'],
      ['taken away, no frame named by it', [[1, '']], () => false, '# hero\r\nwalk 0\r\n'],
      ['a group named for the first time', [[5, 'fall']], fromFile, '# hero\r\nwalk 0\r\nrun 1\r\nfall 5\r\n'],
    ];
    for (const [what, steps, keeps, expected] of cases) {
      let { entries } = N.readGroupNames('g.txt', original);
      for (const [group, name] of steps) entries = N.renamedGroup(entries, group, name, keeps).entries;
      const text = N.groupNamesText(entries, original);
      assert.equal(text, expected, what);
      const [group, name] = steps[steps.length - 1];
      const shown = N.nameOfGroup(N.readGroupNames('g.txt', text).entries, group);
      assert.equal(shown, name || (keeps('walk') && group === 0 ? 'walk' : ''), what);
    }
    // A file the page made: the same order, from the array.
    const made = N.renamedGroup([{ name: 'walk', group: 0, line: 0 }], 0, 'stroll', fromFile).entries;
    assert.equal(N.groupNamesText(made), "# each action's name and its group number\nstroll 0\nwalk 0\n");
  });
  test('a timing file likewise, each row read back as written', () => {
    const original = '# times\nwalk_1.pcx,80\nwalk,*,,pingpong\n';
    const { rows } = T.readFrameTiming('t.csv', original);
    rows[0].ms = 120;
    rows.push({ kind: 'sprite', frame: '', action: 'run d2', group: 0, image: -4, ms: 655350, direction: '', line: 0 },
      { kind: 'group', frame: '', action: '', group: -3, image: 0, ms: 1, direction: 'pingpong_reverse', line: 0 });
    const text = T.frameTimingText(rows, original);
    assert.equal(text, '# times\nwalk_1.pcx,120\nwalk,*,,pingpong\nrun d2,-4,655350\n-3,*,1,pingpong_reverse\n');
    assert.equal(shownRows(T.readFrameTiming('t.csv', T.frameTimingText(rows)).rows), shownRows(rows));
  });
  test('rows that named an action follow it to its new name, or to its number', () => {
    const { rows } = T.readFrameTiming('t.csv', 'walk_2.pcx,80\nwalk,*,100,reverse\nrun,1,70\n');
    assert.deepEqual(T.actionRenamed(rows, 'walk', 'stroll', 3).map(T.timingRowText), ['stroll,2,80', 'stroll,*,100,reverse', 'run,1,70']);
    assert.deepEqual(T.actionRenamed(rows, 'walk', '', 3).map(T.timingRowText), ['3,2,80', '3,*,100,reverse', 'run,1,70']);
  });
  test('names a group cannot take', () => {
    const entries = [{ name: 'walk', group: 1, line: 1 }];
    assert.equal(N.nameProblem('walk', 1, entries), '');
    assert.equal(N.nameProblem('', 1, entries), '');
    assert.equal(N.nameProblem('walk', 2, entries), 'walk is the name of group 1');
    assert.equal(N.nameProblem('12', 2, entries), 'a name written as a number would read as a group number');
    assert.equal(N.nameProblem('#x', 2, entries), 'a name cannot begin with ; or # (the line would read as a comment)');
  });
});

describe('play order and the page clock', () => {
  test('directions', () => {
    assert.deepEqual(T.playOrder(4, 'forward'), [0, 1, 2, 3]);
    assert.deepEqual(T.playOrder(4, 'reverse'), [3, 2, 1, 0]);
    assert.deepEqual(T.playOrder(4, 'pingpong'), [0, 1, 2, 3, 2, 1]);
    assert.deepEqual(T.playOrder(4, 'pingpong_reverse'), [3, 2, 1, 0, 1, 2]);
    assert.deepEqual(T.playOrder(2, 'pingpong'), [0, 1]);
    assert.deepEqual(T.playOrder(1, 'pingpong_reverse'), [0]);
  });
  test('a manual clock runs each timer at its time, in the order they fall due', () => {
    const clock = C.manualClock();
    const ran = [];
    clock.after(30, () => ran.push('b@' + clock.now()));
    const dropped = clock.after(20, () => ran.push('dropped'));
    clock.after(10, () => {
      ran.push('a@' + clock.now());
      clock.after(15, () => ran.push('c@' + clock.now()));
    });
    clock.after(30, () => ran.push('b2@' + clock.now()));
    clock.cancel(dropped);
    clock.advance(29);
    assert.deepEqual(ran, ['a@10', 'c@25']);
    clock.advance(1);
    assert.deepEqual(ran, ['a@10', 'c@25', 'b@30', 'b2@30']);
    assert.equal(clock.pending(), 0);
  });
});
