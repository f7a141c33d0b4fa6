// The studio page's DOM-free part under node: its token, its state, where
// each saved file goes, and what the page says.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { test } from 'node:test';
import { root } from './fixtures.mjs';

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

test('the state read and told', () => {
  const built = L.parseState(JSON.stringify({ archive: 3, name: 'hero.kpx', ok: true, frames: 1, ms: 41.6,
    building: false, messages: [] }));
  assert.equal(built.archive, 3);
  assert.equal(L.statusText(built), 'studio: built 1 frame in 42 ms');
  const failed = L.parseState(JSON.stringify({ archive: 3, ok: false, messages: [{ frame: 'walk3.pcx', text: 'x' }] }));
  assert.equal(L.statusText(failed), 'studio: the build failed (1 problem); the last good archive is shown');
  assert.deepEqual(L.problemsOf(failed), [{ frame: 'walk3.pcx', text: 'x' }]);
  const building = L.parseState(JSON.stringify({ building: true, stage: 'building the archive' }));
  assert.equal(L.statusText(building), 'studio: building the archive…');
  assert.equal(L.statusText(L.parseState('{')), 'studio: the studio sent what is not its state');
  assert.equal(L.statusText(L.parseState('{}')), 'studio: waiting for the first build');
});
