// The studio page's DOM-free part under node: its token, its state, where
// each saved file goes, and what the page says.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { test } from 'node:test';
import { markedImage, palette, pcx8, rawArchive, reading, root } from './fixtures.mjs';

const L = createRequire(import.meta.url)(join(root, 'viewer', 'studio_link.js'));

test('the token comes from the address alone', () => {
  const cases = [
    ['?token=0123abcd', '0123abcd'],
    ['?x=1&token=0123abcd', '0123abcd'],
    ['?token=0123abcd&x=1', '0123abcd'],
    ['?notoken=0123abcd', ''],
    ['?token=<script>', ''],
    ['', ''],
  ];
  for (const [search, token] of cases) assert.equal(L.tokenFrom(search), token, search);
});

test('each saved file goes where the studio takes it, or stays a download', () => {
  const cases = [
    ['walk-axes.csv', { method: 'POST', path: '/axes' }],
    ['red.gpl', { method: 'PUT', path: '/folder/red.gpl' }],
    ['night sky.act', { method: 'PUT', path: '/folder/night_sky.act' }],
    ['.hidden.pal', { method: 'PUT', path: '/folder/_hidden.pal' }],
    ['a..b.gpl', { method: 'PUT', path: '/folder/a_b.gpl' }],
    ['Groups.TXT', { method: 'PUT', path: '/folder/groups.txt' }],
    ['timing.csv', { method: 'PUT', path: '/folder/timing.csv' }],
    ['walk-fixed.kpx', null],
    ['walk1.png', null],
    ['x'.repeat(120) + '.gpl', null],
  ];
  for (const [name, route] of cases) assert.deepEqual(L.savingRoute(name), route, name);
});

test('a variant kept in the folder is named by its Name: line, else by its file', () => {
  const mark = '# a palette variant celbind-studio keeps for its page';
  const cases = [
    ['red.gpl', `GIMP Palette\n${mark}\nName: night sky\nColumns: 16\n#\n1 2 3\tIndex 0\n`, 'night sky'],
    ['red.gpl', '\ufeffGIMP Palette\r\nColumns: 16\r\nName:  dusk \r\n1 2 3\r\n', 'dusk'],
    ['red.GPL', 'GIMP Palette\nName:\n1 2 3\n', 'red'],
    ['blue.gpl', 'GIMP Palette\n1 2 3\nName: late\n', 'blue'],
  ];
  for (const [file, text, name] of cases) assert.equal(L.variantName(file, text), name, text);
});

test('the state read and told', () => {
  const built = L.parseState(JSON.stringify({ archive: 3, name: 'hero.kpx', ok: true, frames: 1, ms: 41.6,
    building: false, messages: [] }));
  assert.equal(built.archive, 3);
  assert.equal(L.statusText(built), 'studio: built 1 frame in 42 ms');
  const failed = L.parseState(JSON.stringify({ archive: 3, ok: false, messages: [{ frame: 'walk3.pcx', text: 'x' }] }));
  assert.equal(L.statusText(failed), 'studio: the build failed (1 problem); the last good archive is shown');
  assert.deepEqual(L.problemsOf(failed), [{ frame: 'walk3.pcx', text: 'x' }]);
  // Notes and warnings beside a problem are no problems.
  const told = L.parseState(JSON.stringify({ archive: 3, ok: false, messages: [{ frame: '', text: 'note: 300 colours in all' },
    { frame: 'walk1.png', text: 'warning: walk1 (1).png looks like a copy' }, { frame: 'walk3.pcx', text: 'x' }] }));
  assert.equal(L.statusText(told), 'studio: the build failed (1 problem); the last good archive is shown');
  assert.deepEqual(told.messages.map((m) => L.messageKind(m.text)), ['note', 'warning', 'problem']);
  assert.equal(L.statusText({ ...failed, archive: 0 }), 'studio: the build failed (1 problem); no archive yet');
  const building = L.parseState(JSON.stringify({ building: true, stage: 'building the archive' }));
  assert.equal(L.statusText(building), 'studio: building the archive…');
  const counting = (progress) => L.statusText(L.parseState(JSON.stringify({ building: true,
    stage: 'making the palette again from all 300 frames', progress }))).replace('studio: making the palette again from all 300 frames', '');
  assert.equal(counting({ done: 120, of: 300, counting: 'frames mapped onto it' }), ': 120 of 300 frames mapped onto it…');
  for (const wrong of [{ done: 301, of: 300 }, { done: 1, of: 0 }, { done: -1, of: 3 }, { done: '1', of: 'x' }, 7]) {
    assert.equal(counting(wrong), '…', JSON.stringify(wrong));
  }
  assert.equal(L.statusText(L.parseState('{')), 'studio: the studio sent what is not its state');
  assert.equal(L.statusText(L.parseState('{}')), 'studio: waiting for the first build');
});

test('a decoding is kept only where the drawing is the same: its bytes, and the palette carried for it', () => {
  const own = (mark, seed = 1) => pcx8(4, 3, markedImage(4, 3, 1, 1, 1, mark), palette(seed));
  // Sprite 2 is stored without its palette: it is drawn with sprite 1's.
  const bare = (mark) => own(mark).subarray(0, own(mark).length - 768);
  const archive = (sprites) => reading.readArchive(rawArchive(sprites));
  const sprites = (first, second, third, seed = 1) => [
    { stored: own(first), group: 0, image: 0 },
    { stored: own(second, seed), group: 0, image: 1 },
    { stored: bare(third), dataLength: own(third).length, group: 0, image: 2, samePalette: 1 },
    { group: 0, image: 3, linkIndex: 0 },
  ];
  const before = archive(sprites(2, 3, 4));
  const cache = new Map([0, 1, 2].map((n) => [n, reading.decodeSprite(before, n)]));
  const kept = (after) => [...L.keptDecodings(after, before, cache).keys()];
  const cases = [
    ['nothing changed', sprites(2, 3, 4), [0, 1, 2]],
    ['the first drawn again', sprites(5, 3, 4), [1, 2]],
    ['the carrier of the third\'s palette has a new palette', sprites(2, 3, 4, 7), [0]],
    ['the third drawn again', sprites(2, 3, 6), [0, 1]],
    ['a sprite fewer', sprites(2, 3, 4).slice(0, 2), [0, 1]],
  ];
  for (const [what, after, numbers] of cases) assert.deepEqual(kept(archive(after)), numbers, what);
});
