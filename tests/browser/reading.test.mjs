// Table tests of viewer/archive_reading.js, run by node as the page runs
// it: the chain's bounds, palettes in force, PCX decoding, palette files.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import { markedImage, palette, pcx24, pcx8, rawArchive, reading } from './fixtures.mjs';

const { readArchive, decodeSprite, spriteRgba, readPaletteFile } = reading;

const image8 = markedImage(5, 3, 7, 1, 2, 200); // 200 needs a run of one
const file8 = pcx8(5, 3, image8, palette(1));
const withoutPalette = (file) => file.subarray(0, file.length - 768);

function problems(archive) {
  return archive.sprites.map((s) => decodeSprite(archive, s.number).problem || null);
}

describe('the chain', () => {
  const sound = rawArchive([{ stored: file8, group: 3, image: 1 }, { stored: file8, group: 3, image: 2 }]);
  const cases = [
    ['sound', sound, 'atFileEnd', [null, null]],
    ['cut inside the last sprite', sound.subarray(0, sound.length - 10), 'pastFileEnd', [null, 'cut short']],
    ['cut inside a subheader', sound.subarray(0, 512 + 32 + file8.length + 20), 'cutSubheader', [null]],
    ['a nextOffset pointing back', rawArchive([{ stored: file8 }, { stored: file8, nextOffset: 512 }]), 'notAdvancing', [null]],
    // The file still holds the whole sprite: only the chain is damaged.
    ['a nextOffset past the end', rawArchive([{ stored: file8, nextOffset: 1 << 30 }]), 'pastFileEnd', [null]],
    ['links forward, to itself and to a link',
      rawArchive([{ stored: file8 }, { linkIndex: 2 }, { linkIndex: 2 }, { linkIndex: 1 }, { linkIndex: 0 }]),
      'atFileEnd', [null, 'bad link', 'bad link', 'bad link', null]],
    ['sprite 0 with no data', rawArchive([{}]), 'atFileEnd', ['no data']],
  ];
  for (const [name, bytes, end, expected] of cases) {
    test(name, () => {
      const archive = readArchive(bytes);
      assert.equal(archive.chainEnd, end);
      assert.deepEqual(problems(archive), expected);
    });
  }

  test('files that are no archive, empty or unfinished', () => {
    assert.equal(readArchive(new Uint8Array(0)).message, 'the file is empty');
    assert.equal(readArchive(new TextEncoder().encode('hello')).message, 'not an archive');
    const placeholder = readArchive(new Uint8Array(600));
    assert.match(placeholder.message, /unfinished/);
  });

  test('a link is drawn from its target; groups in number order, their sprites in image order', () => {
    const archive = readArchive(rawArchive([{ stored: file8, group: 5, image: 3 }, { linkIndex: 0, group: 5, image: 1 }, { stored: file8, group: -2 }]));
    const link = decodeSprite(archive, 1);
    assert.equal(link.shown, 0);
    assert.deepEqual(link.pixels, image8);
    assert.deepEqual(archive.groups.map((g) => [g.group, g.sprites]), [[-2, [2]], [5, [1, 0]]]);
  });
});

describe('the palette in force', () => {
  const other = pcx8(5, 3, image8, palette(2));
  const rgb = pcx24(2, 1, Uint8Array.from([1, 2, 3, 4, 5, 6]));
  test('a sprite stored without its palette takes the last one stored whole', () => {
    const archive = readArchive(rawArchive([
      { stored: file8 },
      { stored: other },
      { stored: rgb }, // 24-bit: carries no palette
      { stored: withoutPalette(file8), dataLength: file8.length, samePalette: 1 },
    ]));
    const last = decodeSprite(archive, 3);
    assert.deepEqual(last.palette, palette(2));
    assert.equal(last.paletteFrom, 1);
    assert.equal(decodeSprite(archive, 1).paletteFrom, 1);
  });
  test('a 24-bit sprite larger than a palette carries none', () => {
    const noise = Uint8Array.from({ length: 20 * 20 * 3 }, (_, i) => (i * 151 + (i >> 3) * 7) & 255);
    const large = pcx24(20, 20, noise);
    assert.ok(large.length > 768 + 128, 'its last 768 bytes could pass for a palette');
    const archive = readArchive(rawArchive([
      { stored: file8 },
      { stored: large },
      { stored: withoutPalette(file8), dataLength: file8.length, samePalette: 1 },
    ]));
    const last = decodeSprite(archive, 2);
    assert.equal(last.paletteFrom, 0);
    assert.deepEqual(last.palette, palette(1));
  });
  test('no palette stored before it', () => {
    const archive = readArchive(rawArchive([{ stored: rgb }, { stored: withoutPalette(file8), dataLength: file8.length }]));
    assert.equal(decodeSprite(archive, 1).problem, 'no palette');
  });
});

describe('PCX decoding', () => {
  test('8-bit, with runs, a run of one and line padding', () => {
    const d = decodeSprite(readArchive(rawArchive([{ stored: file8 }])), 0);
    assert.deepEqual([d.width, d.height, d.indexed], [5, 3, true]);
    assert.deepEqual(d.pixels, image8);
    const rgba = spriteRgba(d);
    assert.deepEqual([...rgba.subarray(0, 4)], [...palette(1).subarray(21, 24), 255]);
  });
  test('24-bit, with runs passing from one plane to the next', () => {
    const colours = Uint8Array.from([9, 9, 9, 9, 9, 9, 9, 9, 200]); // R G B of 3 pixels
    const d = decodeSprite(readArchive(rawArchive([{ stored: pcx24(3, 1, colours) }])), 0);
    assert.deepEqual(d.pixels, colours);
    assert.equal(d.indexed, false);
  });
  test('runs of 32 to 63 equal bytes, longer stretches split, a run over the line padding', () => {
    // Row 0: runs of 32, 40 and 63, then 5; row 1: 64 (63 + 1), then 76.
    const lengths = [[[32, 5], [40, 6], [63, 7], [5, 8]], [[64, 9], [76, 10]]];
    const image = Uint8Array.from(lengths.flatMap((row) => row.flatMap(([n, v]) => new Array(n).fill(v))));
    const file = pcx8(140, 2, image, palette(1));
    for (const code of [0xc0 | 32, 0xc0 | 40, 0xc0 | 63]) assert.ok(file.includes(code), `a run of ${code & 63} is in the file`);
    const d = decodeSprite(readArchive(rawArchive([{ stored: file }])), 0);
    assert.deepEqual(d.pixels, image);
    // Width 33 in lines of 34: one run of 34 fills the pixels and the padding.
    const padded = Uint8Array.from(pcx8(33, 1, new Uint8Array(33).fill(4), palette(1)));
    const runOver = Uint8Array.from([...padded.subarray(0, 128), 0xc0 | 34, 4, ...padded.subarray(-769)]);
    const p = decodeSprite(readArchive(rawArchive([{ stored: runOver }])), 0);
    assert.equal(p.problem, undefined);
    assert.deepEqual(p.pixels, new Uint8Array(33).fill(4));
  });
  test('index 0 is transparent', () => {
    const d = decodeSprite(readArchive(rawArchive([{ stored: pcx8(2, 1, Uint8Array.from([0, 1]), palette(3)) }])), 0);
    assert.deepEqual([...spriteRgba(d)], [0, 0, 0, 0, ...palette(3).subarray(3, 6), 255]);
  });

  const damaged = (change) => {
    const f = Uint8Array.from(file8);
    change(f);
    return f;
  };
  const cases = [
    ['not PCX', damaged((f) => { f[0] = 11; })],
    ['unsupported', damaged((f) => { f[3] = 4; })], // 4 bits in one plane: not drawn
    ['unsupported', damaged((f) => { f[65] = 4; })], // 8 bits in four planes
    ['bad header', damaged((f) => { f[8] = 0; f[4] = 3; })], // xMax below xMin
    ['bad header', damaged((f) => { f[66] = 2; })], // lines too short for the width
    ['too large', damaged((f) => { f[9] = 0x7f; })],
    ['no palette', damaged((f) => { f[f.length - 769] = 0; })],
    ['bad data', damaged((f) => { f[128] = 0xc0 | 63; })], // a run across the line's end
    ['bad data', Uint8Array.from([...file8.subarray(0, 130), ...file8.subarray(-769)])], // lines missing
    ['not PCX', new Uint8Array(40)],
  ];
  for (const [problem, file] of cases) {
    test(`${problem}: ${file.length} bytes`, () => {
      const archive = readArchive(rawArchive([{ stored: file }]));
      assert.equal(decodeSprite(archive, 0).problem, problem);
    });
  }
});

describe('palette files', () => {
  // The table the C++ reader is held to as well (src/palette/palette_file_test.cc).
  const folder = new URL('../data/palette_files/', import.meta.url);
  const table = readFileSync(new URL('expected.txt', folder), 'latin1')
    .split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => line.split('\t'));
  test('the shared table holds its cases', () => assert.ok(table.length > 40));
  for (const [name, expected] of table) {
    test(`${name}: ${expected}`, () => {
      const bytes = new Uint8Array(readFileSync(new URL(name, folder)));
      const result = readPaletteFile(name, bytes);
      if (expected.startsWith('refused ')) {
        assert.equal(result.error, expected.slice('refused '.length));
        return;
      }
      assert.equal(result.error, undefined);
      const start = expected === 'colours of the file' ? bytes.subarray(0, 768) : expected.split(' ').slice(1).map(Number);
      assert.deepEqual([...result.palette.subarray(0, start.length)], [...start]);
      assert.ok(result.palette.subarray(start.length).every((v) => v === 0), 'entries past the colours are black');
    });
  }
  test('refuses more than 256 colours', () => {
    const bytes = new TextEncoder().encode('GIMP Palette\n' + '1 2 3\n'.repeat(257));
    assert.equal(readPaletteFile('p.gpl', bytes).error, 'p.gpl: not a palette file (line 258: more than 256 colours)');
  });
});
