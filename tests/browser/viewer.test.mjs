// The viewer page in Debian's chromium, headless: pixels against
// `celbind-inspect extract --png`, animation by axis, palette swap,
// messages, and neither a request nor a console error on any page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';
import { atAddress, launchChromium, openPage, showsText, waitUntil } from './browser.mjs';
import { markedImage, palette, pcx24, pcx8, rawArchive, reading, root } from './fixtures.mjs';
import { digest, pcx24Rgba, pngRgba } from './reference.mjs';

const build = process.env.CELBIND_BUILD || join(root, 'build');
const bin = (name) => join(build, 'bin', name);
const installedPage = join(build, 'viewer', 'viewer.html');
const work = mkdtempSync(join(tmpdir(), 'celbind-viewer-'));
let browser;

function celbind(dir, options, answers) {
  execFileSync(bin('celbind'), options, { cwd: dir, input: answers.join('\n') + '\n\n', stdio: ['pipe', 'ignore', 'inherit'] });
}
function mkpcx(dir, ...args) {
  execFileSync(bin('celbind-mkpcx'), args, { cwd: dir, stdio: 'ignore' });
}
function view(archive, page = archive + '.html') {
  execFileSync(bin('celbind-inspect'), ['view', '--force', archive, page], { stdio: 'ignore' });
  return page;
}
// Each sprite's answers: file, group, image, axis x, axis y.
const sprite = (file, group, image, x = 0, y = 0) => [file, group, image, x, y].map(String);

const imageA = Uint8Array.from({ length: 9 * 7 }, (_, i) => (i * 7) % 5 === 0 ? 0 : (i * 13) % 256);
const imageB = Uint8Array.from({ length: 6 * 5 }, (_, i) => (i * 3) % 7);
const imageD = Uint8Array.from({ length: 16 }, (_, i) => 250 - i);
const colours = Uint8Array.from({ length: 5 * 4 * 3 }, (_, i) => (i * 29) % 256);

function makeIndividual(dir) {
  writeFileSync(join(dir, 'a.pcx'), pcx8(9, 7, imageA, palette(1)));
  writeFileSync(join(dir, 'b.pcx'), pcx8(6, 5, imageB, palette(2)));
  writeFileSync(join(dir, 'c.pcx'), pcx24(5, 4, colours));
  writeFileSync(join(dir, 'd.pcx'), pcx8(4, 4, imageD, palette(2))); // -p: stored without it
  writeFileSync(join(dir, 'junk.bin'), 'not a picture');
  mkpcx(dir, 'e.png', '12x9', '--png', 'indexed4', '--seed', '4');
  mkpcx(dir, 'f.png', '10x10', '--png', 'rgba', '--seed', '5', '--border', '2');
  mkpcx(dir, 'g.pcx', '8x8', '--kind', '4x1');
  celbind(dir, ['-f', '-p'], ['individual.kpx',
    ...sprite('a.pcx', 1, 0, 4, 6), ...sprite('b.pcx', 1, 1, 3, 4), ...sprite('c.pcx', 2, 0),
    ...sprite('a.pcx', 1, 2, 4, 6), ...sprite('d.pcx', 2, 1), ...sprite('e.png', 3, 0),
    ...sprite('f.png', 3, 1), ...sprite('junk.bin', 4, 0), ...sprite('g.pcx', 4, 1)]);
}

function makeShared(dir) {
  for (let i = 0; i < 3; ++i) mkpcx(dir, `s${i}.pcx`, `${10 + i}x${8 + 2 * i}`, '--border', '2', '--seed', String(i + 7));
  mkpcx(dir, 't.pcx', '7x5', '--depth', '24', '--seed', '9');
  celbind(dir, ['-c'], ['#', '1', '2', 'shared.kpx', ...sprite('s0.pcx', 0, 0, 5, 5), ...sprite('s1.pcx', 0, 1, 5, 5),
    ...sprite('t.pcx', 0, 2), ...sprite('s2.pcx', 0, 3, 6, 6)]);
}

function makeKinds(dir) {
  const kinds = ['1x1', '2x1', '4x1', '1x4', '8x4'];
  kinds.forEach((kind) => mkpcx(dir, `k${kind}.pcx`, '9x3', '--kind', kind));
  mkpcx(dir, 'k24.pcx', '9x3', '--depth', '24');
  mkpcx(dir, 'k8.pcx', '9x3');
  celbind(dir, [], ['kinds.kpx', ...[...kinds, '24', '8'].flatMap((k, i) => sprite(`k${k}.pcx`, 0, i))]);
}

function makeExample(dir) {
  cpSync(join(root, 'examples'), dir, { recursive: true });
  rmSync(join(dir, 'example.kpx'), { force: true });
  execFileSync(bin('celbind'), ['-c', '-f', '-p'], { cwd: dir, input: readFileSync(join(dir, 'answers.txt')), stdio: ['pipe', 'ignore', 'inherit'] });
}

// What each sprite must look like, from extract --png: a digest of its
// RGBA, or 'problem' where extract found no 8-bit image that decodes. A
// link shows its target's, the target as celbind-inspect list reads it (a
// rule the page's reader got wrong would otherwise go unseen).
function expectedPixels(archivePath) {
  const out = archivePath + '.extracted';
  execFileSync(bin('celbind-inspect'), ['extract', '--force', '--png', archivePath, out], { stdio: 'ignore' });
  const rows = execFileSync(bin('celbind-inspect'), ['list', '--csv', archivePath], { encoding: 'latin1' }).trim().split('\n');
  const column = (name) => rows[0].split(',').indexOf(name);
  const sprites = rows.slice(1).map((row) => row.split(',')).map((f) => ({
    number: Number(f[column('sprite')]), linked: f[column('linked')] === '1', linkIndex: Number(f[column('linkIndex')]),
  }));
  const expected = [];
  for (const s of sprites) {
    const name = join(out, `sprite-${String(s.number).padStart(4, '0')}`);
    if (s.linked) {
      expected.push(expected[s.linkIndex]);
    } else if (existsSync(name + '.png')) {
      const p = pngRgba(readFileSync(name + '.png'));
      expected.push(digest(p.width, p.height, p.rgba));
    } else {
      const file = readFileSync(name + '.pcx');
      const colour = file.length >= 128 && file[0] === 10 && file[3] === 8 && file[65] === 3;
      const p = colour ? pcx24Rgba(file) : null;
      expected.push(p ? digest(p.width, p.height, p.rgba) : 'problem');
    }
  }
  return expected;
}

async function pagePixels(page) {
  const sprites = await page.evaluate(() => {
    const count = globalThis.celbindViewer.state.archive.sprites.length;
    return Array.from({ length: count }, (_, n) => {
      const r = globalThis.celbindViewer.spritePixels(n);
      return r.problem ? { problem: r.problem } : { width: r.width, height: r.height, data: Array.from(r.data) };
    });
  });
  return sprites.map((s) => (s.problem ? 'problem' : digest(s.width, s.height, Uint8Array.from(s.data))));
}

async function opened(file, options) {
  const opening = await openPage(browser, file, options);
  opening.done = async () => {
    await opening.page.close();
    assert.deepEqual(opening.troubles, [], 'no request, console error or uncaught exception');
  };
  return opening;
}

before(async () => {
  for (const name of ['individual', 'shared', 'kinds', 'example']) mkdirSync(join(work, name));
  makeIndividual(join(work, 'individual'));
  makeShared(join(work, 'shared'));
  makeKinds(join(work, 'kinds'));
  makeExample(join(work, 'example'));
  browser = await launchChromium();
});
after(async () => {
  if (browser) await browser.close();
  rmSync(work, { recursive: true, force: true });
});

describe('every sprite decodes to the pixels extract --png gives', () => {
  const archives = ['individual/individual.kpx', 'shared/shared.kpx', 'kinds/kinds.kpx', 'example/example.kpx'];
  for (const name of archives) {
    test(name, async () => {
      const archive = join(work, name);
      const expected = expectedPixels(archive);
      const { page, done } = await opened(view(archive));
      assert.deepEqual(await pagePixels(page), expected);
      await done();
    });
  }

  // Expected pixels from the test's own drawing, not from any part of the
  // project: a rule the page and extract shared would go unseen above.
  test('sprites the test drew: long runs, 24-bit colour, a palette left out after a large 24-bit sprite', async () => {
    const dir = join(work, 'drawn');
    mkdirSync(dir);
    const runs = Uint8Array.from([[32, 5], [40, 6], [63, 7], [5, 0], [64, 9], [76, 10]].flatMap(([n, v]) => new Array(n).fill(v)));
    const noise = Uint8Array.from({ length: 20 * 20 * 3 }, (_, i) => (i * 151 + (i >> 3) * 7) & 255);
    const drawn = [
      // file, width, height, pixels, palette (none: 24-bit)
      ['runs.pcx', 140, 2, runs, palette(1)],
      ['noise.pcx', 20, 20, noise, null],
      ['again.pcx', 9, 7, imageA, palette(1)], // -p leaves its palette out: sprite 0's
      ['other.pcx', 6, 5, imageB, palette(2)],
    ];
    // celbind never leaves a palette out after a 24-bit sprite: the bytes
    // are put together here, as another writer could.
    const files = drawn.map(([, w, h, pixels, pal]) => (pal ? pcx8(w, h, pixels, pal) : pcx24(w, h, pixels)));
    assert.ok(files[1].length > 768 + 128, 'the 24-bit file is larger than a palette');
    writeFileSync(join(dir, 'drawn.kpx'), rawArchive(files.map((file, i) => (i === 2
      ? { stored: file.subarray(0, file.length - 768), dataLength: file.length, samePalette: 1, image: i }
      : { stored: file, image: i }))));
    const expected = drawn.map(([, w, h, pixels, pal]) => {
      const rgba = new Uint8Array(w * h * 4);
      for (let i = 0; i < w * h; ++i) {
        if (!pal) rgba.set([...pixels.subarray(i * 3, i * 3 + 3), 255], i * 4);
        else if (pixels[i] !== 0) rgba.set([...pal.subarray(pixels[i] * 3, pixels[i] * 3 + 3), 255], i * 4);
      }
      return digest(w, h, rgba);
    });
    const { page, done } = await opened(view(join(dir, 'drawn.kpx')));
    assert.deepEqual(await pagePixels(page), expected);
    await done();
  });

  test('damaged archives: the damaged sprite says why, the others still match', async () => {
    const archive = join(work, 'individual/individual.kpx');
    const bytes = readFileSync(archive);
    const sprites = reading.readArchive(bytes).sprites;
    const expected = expectedPixels(archive);
    // Cut inside sprite 1's data: sprite 0 whole, sprite 1 cut short.
    writeFileSync(archive + '.cut', bytes.subarray(0, sprites[1].dataOffset + 20));
    // Sprite 2 made a link to a later sprite.
    const forward = Buffer.from(bytes);
    forward.writeInt32LE(0, sprites[2].offset + 4);
    forward.writeInt16LE(5, sprites[2].offset + 16);
    writeFileSync(archive + '.forward', forward);
    for (const [suffix, want, problems] of [
      ['.cut', [expected[0], 'problem'], [null, 'cut short']],
      ['.forward', expected.map((e, n) => (n === 2 ? 'problem' : e)), { 2: 'bad link' }],
    ]) {
      const { page, done } = await opened(view(archive + suffix));
      assert.deepEqual(await pagePixels(page), want, suffix);
      for (const [n, problem] of Object.entries(problems)) {
        if (problem) assert.equal(await page.evaluate((k) => globalThis.celbindViewer.spritePixels(k).problem, Number(n)), problem);
      }
      if (suffix === '.cut') assert.match(await page.textContent('#message'), /cut short by the end of the file/);
      await done();
    }
  });
});

describe('animation and the controls', () => {
  // Index 1 blue, index 2 red: every frame is blue with its axis pixel red,
  // except image 2, whose axis is given 2 pixels right of and below it.
  const pal = new Uint8Array(768);
  pal.set([0, 0, 255, 255, 0, 0], 3);
  const frames = [
    // file, image, width, height, red at, axis
    ['f2.pcx', 2, 12, 5, [2, 2], [4, 4]],
    ['f0.pcx', 0, 10, 10, [3, 4], [3, 4]],
    ['f1.pcx', 1, 6, 14, [5, 1], [5, 1]],
  ];
  let file, page, done;
  before(() => {
    const dir = join(work, 'anim');
    mkdirSync(dir);
    for (const [name, , w, h, [x, y]] of frames) writeFileSync(join(dir, name), pcx8(w, h, markedImage(w, h, 1, x, y, 2), pal));
    writeFileSync(join(dir, 'other.pcx'), pcx8(2, 2, new Uint8Array(4).fill(1), pal));
    celbind(dir, [], ['anim.kpx', ...sprite('other.pcx', 6, 0),
      ...frames.flatMap(([name, image, , , , [ax, ay]]) => sprite(name, 7, image, ax, ay))]);
    file = view(join(dir, 'anim.kpx'));
  });
  // Every test starts from the same place: a fresh page on group 7, image 0.
  beforeEach(async () => {
    ({ page, done } = await opened(file, { hash: '#g=7&i=0' }));
  });
  afterEach(() => done());

  // The RGBA of the animation canvas at (dx, dy) from the common axis.
  function animPixel(dx, dy) {
    return page.evaluate(([dx, dy]) => {
      const canvas = document.getElementById('anim-canvas');
      const x = Number(canvas.dataset.anchorX) + dx, y = Number(canvas.dataset.anchorY) + dy;
      return Array.from(canvas.getContext('2d').getImageData(x, y, 1, 1).data);
    }, [dx, dy]);
  }
  const red = [255, 0, 0, 255];
  const frameShown = (text) => showsText(page, '#frame-text', text);

  test('the address picks the sprite; frames play in image order, each axis on one spot', async () => {
    await frameShown('image 0 (1 of 3)');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('-'); // zoom 4 to 1
    await showsText(page, '#zoom-value', '1x');
    assert.deepEqual(await animPixel(0, 0), red, 'image 0: its axis on the spot');
    await page.click('#step-forward');
    await frameShown('image 1 (2 of 3)');
    assert.deepEqual(await animPixel(0, 0), red, 'image 1: its axis on the spot');
    await page.click('#step-forward');
    await frameShown('image 2 (3 of 3)');
    assert.notDeepEqual(await animPixel(0, 0), red);
    assert.deepEqual(await animPixel(-2, -2), red, 'image 2 lands where its wrong axis says');
    await page.click('#step-back');
    await frameShown('image 1 (2 of 3)');
  });

  test('the arrows move, and the place is kept in the address', async () => {
    await page.focus('#grid');
    // Each key's answer is waited for in the page: the address the test
    // tool caches may lag behind it.
    for (const [key, hash] of [
      ['ArrowRight', '#g=7&i=1'],
      ['ArrowLeft', '#g=7&i=0'],
      ['ArrowLeft', '#g=6&i=0'],
      ['ArrowLeft', '#g=6&i=0'], // the first sprite: nothing before it
      ['ArrowDown', '#g=7&i=0'], // so the last press did not wrap to the end
      ['ArrowRight', '#g=7&i=1'],
      ['ArrowRight', '#g=7&i=2'],
      ['ArrowRight', '#g=7&i=2'],
      ['ArrowUp', '#g=6&i=0'],
    ]) {
      await page.keyboard.press(key);
      await atAddress(page, hash);
    }
  });

  test('space plays and stops', async () => {
    await page.focus('#grid');
    await page.keyboard.press(' ');
    await showsText(page, '#play', 'stop');
    await waitUntil(page, () => !/^image 0 /.test(document.getElementById('frame-text').textContent), null, 'a frame after image 0');
    await page.keyboard.press(' ');
    await showsText(page, '#play', 'play');
  });

  test('a range: its last image is in it, stepping wraps within it', async () => {
    await page.fill('#range-from', '1');
    await page.fill('#range-to', '2');
    await page.dispatchEvent('#range-to', 'change');
    await frameShown('image 1 (1 of 2)');
    await page.click('#step-forward');
    await frameShown('image 2 (2 of 2)');
    await page.click('#step-forward');
    await frameShown('image 1 (1 of 2)');
    await page.click('#step-back');
    await frameShown('image 2 (2 of 2)');
  });

  test("an empty range says so in anim's words, and clears the frame", async () => {
    const anim = 'anim.kpx has no sprite in group 7 with an image number from ';
    for (const [from, to, words] of [['3', '1', '3 to 1'], ['40', '50', '40 to 50'], ['40', '', '40 to 2'], ['', '-1', '0 to -1']]) {
      await page.fill('#range-from', from);
      await page.fill('#range-to', to);
      await page.dispatchEvent('#range-to', 'change');
      await frameShown(anim + words);
      assert.deepEqual(await page.evaluate(() => [document.getElementById('anim-canvas').width, document.getElementById('play').textContent]), [1, 'play']);
      await page.fill('#range-from', '');
      await page.fill('#range-to', '');
      await page.dispatchEvent('#range-to', 'change');
      await frameShown('image 0 (1 of 3)');
    }
  });

  test("the onion skin shows the previous frame, faint, under the frame shown", async () => {
    await page.check('#onion');
    await page.click('#step-forward');
    await frameShown('image 1 (2 of 3)');
    // Image 0 covers (5, -3) from the axis, image 1 does not: only the
    // onion skin puts a pixel there, image 0's blue at its faint alpha.
    const previous = await page.evaluate(() => document.getElementById('anim-canvas').dataset.onion);
    assert.equal(previous, '2', 'sprite 2 (image 0) under image 1');
    const [r, g, b, a] = await animPixel(5, -3);
    assert.deepEqual([r, g, b], [0, 0, 255]);
    assert.ok(Math.abs(a - 0.35 * 255) <= 2, `alpha ${a}`);
    assert.deepEqual(await animPixel(0, 0), red, 'the frame shown on top');
    await page.uncheck('#onion');
    await waitUntil(page, () => document.getElementById('anim-canvas').dataset.onion === '', null, 'no onion skin');
    assert.deepEqual(await animPixel(5, -3), [0, 0, 0, 0]);
  });

  test('an address naming nothing is kept and said', async () => {
    for (const [hash, words] of [
      ['#g=9', 'the address #g=9 names no sprite: there is no group 9'],
      ['#g=7&i=9', 'the address #g=7&i=9 names no sprite: group 7 has no image 9'],
      ['#sprite=3', 'the address #sprite=3 names no sprite (#g=GROUP&i=IMAGE expected)'],
    ]) {
      const opening = await opened(file, { hash });
      await showsText(opening.page, '#message', words + '; the first sprite is shown');
      assert.equal(await opening.page.evaluate(() => location.hash), hash);
      await opening.done();
    }
    // Typed while the page is open: the sprite shown stays, and a good
    // address afterwards clears the note.
    await page.evaluate(() => { location.hash = '#g=6&i=5'; });
    await showsText(page, '#message', 'the address #g=6&i=5 names no sprite: group 6 has no image 5');
    assert.equal(await page.evaluate(() => location.hash), '#g=6&i=5');
    await frameShown('image 0 (1 of 3)');
    await page.evaluate(() => { location.hash = '#g=7'; });
    await atAddress(page, '#g=7&i=0');
    await showsText(page, '#message', '');
    await page.evaluate(() => { location.hash = '#g=7&i=2'; });
    await frameShown('image 2 (3 of 3)');
  });
});

describe('palette swap', () => {
  let page, done;
  const dir = join(work, 'individual');
  // Sprite 1 (b.pcx) drawn with `pal`: its indices are known.
  const withPalette = (pal) => Array.from(imageB).flatMap((v) => (v === 0 ? [0, 0, 0, 0] : [...pal.subarray(v * 3, v * 3 + 3), 255]));
  const drawnB = () => page.evaluate(() => Array.from(globalThis.celbindViewer.spritePixels(1).data));
  const drawsB = (pal) => waitUntil(page, (want) => Array.from(globalThis.celbindViewer.spritePixels(1).data).join() === want,
    withPalette(pal).join(), 'sprite 1 drawn with the palette expected');
  let file;
  before(() => {
    file = view(join(dir, 'individual.kpx'));
  });
  beforeEach(async () => {
    ({ page, done } = await opened(file));
  });
  afterEach(() => done());

  test("with sprite 0's palette, and back to each sprite's own", async () => {
    assert.deepEqual(await drawnB(), withPalette(palette(2)));
    await page.selectOption('#palette-choice', 'sprite');
    await page.fill('#palette-sprite', '0');
    await page.dispatchEvent('#palette-sprite', 'change');
    await drawsB(palette(1));
    await page.fill('#palette-sprite', '2'); // 24-bit: no palette to lend
    await page.dispatchEvent('#palette-sprite', 'change');
    await showsText(page, '#message', 'sprite 2 has no palette to lend');
    await page.selectOption('#palette-choice', 'own');
    await drawsB(palette(2));
  });

  const pal = palette(5);
  const rows = Array.from({ length: 256 }, (_, i) => Array.from(pal.subarray(i * 3, i * 3 + 3)));
  const files = [
    ['p.act', Buffer.from(pal)],
    ['p.pal', 'JASC-PAL\r\n0100\r\n256\r\n' + rows.map((c) => c.join(' ')).join('\r\n') + '\r\n'],
    ['p.gpl', 'GIMP Palette\nName: p\nColumns: 16\n#\n' + rows.map((c, i) => c.map((v) => String(v).padStart(3)).join(' ') + '\tIndex ' + i).join('\n') + '\n'],
  ];
  for (const [name, content] of files) {
    test(`with the palette file ${name}`, async () => {
      writeFileSync(join(dir, name), content);
      await page.setInputFiles('#palette-input', join(dir, name));
      await showsText(page, '#message', `palette from ${name}`);
      await drawsB(pal);
      assert.equal(await page.inputValue('#palette-choice'), 'file');
    });
  }

  test('a palette file dropped on the page, and one it cannot read', async () => {
    await page.evaluate((bytes) => {
      const data = new DataTransfer();
      data.items.add(new File([Uint8Array.from(bytes)], 'dropped.act'));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true }));
    }, Array.from(palette(6)));
    await showsText(page, '#message', 'palette from dropped.act');
    await drawsB(palette(6));
    writeFileSync(join(dir, 'pal.act'), Buffer.alloc(500));
    await page.setInputFiles('#palette-input', join(dir, 'pal.act'));
    await showsText(page, '#message', 'pal.act: not a palette file (772 or 768 bytes expected, 500 found)');
    assert.deepEqual(await drawnB(), withPalette(palette(6)), 'the palette in use stays');
  });
});

describe('the installed page, and what no file may do', () => {
  const hostile = '<img src=x onerror=window.planted=1>"&.kpx';
  test('opens what is chosen, and says why it shows nothing', async () => {
    const dir = join(work, 'chosen');
    mkdirSync(dir);
    writeFileSync(join(dir, 'empty.kpx'), '');
    writeFileSync(join(dir, 'notes.txt'), 'hello, this is text');
    const archive = readFileSync(join(work, 'individual/individual.kpx'));
    writeFileSync(join(dir, 'cut.kpx'), archive.subarray(0, 700));
    writeFileSync(join(dir, 'individual.kpx'), archive);
    const { page, done } = await opened(installedPage);
    const cases = [
      ['empty.kpx', 'empty.kpx: the file is empty; nothing to show'],
      ['notes.txt', 'notes.txt: not an archive; nothing to show'],
      ['cut.kpx', 'cut.kpx: the last sprite is cut short by the end of the file'],
      ['individual.kpx', ''],
    ];
    for (const [name, message] of cases) {
      await page.setInputFiles('#archive-input', join(dir, name));
      await waitUntil(page, ([n, m]) => document.getElementById('title').textContent.startsWith(n) &&
        document.getElementById('message').textContent === m, [name, message], `${name} opened, saying ${JSON.stringify(message)}`,
        () => [document.getElementById('title').textContent, document.getElementById('message').textContent]);
    }
    assert.equal(await page.textContent('#title'), 'individual.kpx: 9 sprites, 4 groups, individual palettes');
    await done();
  });

  test('a page whose carried archive is damaged says so', async () => {
    const page = readFileSync(view(join(work, 'individual/individual.kpx'), join(work, 'damaged.html')), 'latin1');
    const at = page.indexOf('id="archive-data"');
    const start = page.indexOf('>', at) + 1;
    // The zlib head made wrong: the stream cannot be inflated.
    writeFileSync(join(work, 'damaged.html'), page.slice(0, start) + 'AAAA' + page.slice(start + 4), 'latin1');
    const { page: damaged, done } = await opened(join(work, 'damaged.html'));
    assert.match(await damaged.textContent('#message'), /^the archive carried in this page is damaged \(/);
    await done();
  });

  test('a hostile name and archive bytes stay text', async () => {
    const dir = join(work, 'hostile');
    mkdirSync(dir);
    const bytes = Buffer.from(readFileSync(join(work, 'individual/individual.kpx')));
    bytes.write('</script><img src=x onerror=window.planted=2>', 40, 'latin1'); // reserved header bytes
    writeFileSync(join(dir, hostile), bytes);
    for (const [file, how] of [[view(join(dir, hostile), join(dir, 'hostile.html')), 'embedded'], [installedPage, 'chosen']]) {
      const { page, done } = await opened(file);
      if (how === 'chosen') {
        await page.setInputFiles('#archive-input', join(dir, hostile));
        await page.waitForFunction(() => document.getElementById('title').textContent.includes('9 sprites'));
      }
      assert.equal(await page.textContent('#title'), `${hostile}: 9 sprites, 4 groups, individual palettes`, how);
      assert.equal(await page.evaluate(() => document.querySelectorAll('img').length + (window.planted || 0)), 0, how);
      await done();
    }
  });
});

describe('large sprites', () => {
  const dir = join(work, 'large');
  // One colour a sprite, drawn by the test: index 1 red.
  const red = new Uint8Array(768);
  red.set([255, 0, 0], 3);
  before(() => {
    mkdirSync(dir);
    mkpcx(dir, 'big.pcx', '4000x3000', '--seed', '3');
    celbind(dir, ['-q'], ['big.kpx', ...sprite('big.pcx', 0, 0, 2000, 1500)]);
    for (const [name, w, h] of [['wide', 4500, 10], ['line', 16384, 1], ['screen', 640, 512], ['small', 60, 40]]) {
      writeFileSync(join(dir, name + '.pcx'), pcx8(w, h, new Uint8Array(w * h).fill(1), red));
      celbind(dir, ['-q'], [name + '.kpx', ...sprite(name + '.pcx', 0, 0)]);
    }
  });

  async function zoomTo(page, z) {
    await page.focus('#grid');
    for (let now = Number(await page.inputValue('#zoom')); now !== z; now += now < z ? 1 : -1) {
      await page.keyboard.press(now < z ? '+' : '-');
      await waitUntil(page, (n) => document.getElementById('zoom').value === String(n), now < z ? now + 1 : now - 1, 'the zoom');
    }
  }
  // The far corner of each canvas, where a canvas drawn too large shows
  // nothing: red where the sprite was drawn.
  const corners = (page) => page.evaluate(() => ['sprite-canvas', 'anim-canvas'].map((id) => {
    const canvas = document.getElementById(id);
    return [canvas.width, canvas.height, ...canvas.getContext('2d').getImageData(canvas.width - 1, canvas.height - 1, 1, 1).data];
  }));

  test('a sprite over the pixel budget is drawn at a lower zoom, and says so', async () => {
    const { page, done } = await opened(view(join(dir, 'big.kpx')));
    await showsText(page, '#zoom-value', '1x'); // opens where it fits
    await zoomTo(page, 4);
    await showsText(page, '#zoom-value', '4x (drawn at 1x: too large)');
    assert.deepEqual(await page.evaluate(() => ['sprite-canvas', 'anim-canvas'].map((id) => document.getElementById(id).width)), [4000, 4000]);
    await done();
  });

  test("no canvas side beyond the browser's 65,535 pixels", async () => {
    for (const [name, zoom, drawn, text] of [
      ['wide', 16, 14, '16x (drawn at 14x: too large)'],
      ['line', 1, 1, '1x'],
      ['line', 2, 2, '2x'],
      ['line', 4, 3, '4x (drawn at 3x: too large)'],
    ]) {
      const { page, done } = await opened(view(join(dir, name + '.kpx')));
      await zoomTo(page, zoom);
      await showsText(page, '#zoom-value', text);
      const [w, h] = name === 'wide' ? [4500, 10] : [16384, 1];
      const frame = `image 0 (1 of 1)${drawn < zoom ? `; drawn at ${drawn}x: too large` : ''}`;
      await showsText(page, '#frame-text', frame);
      assert.deepEqual(await corners(page), [[w * drawn, h * drawn, 255, 0, 0, 255], [w * drawn, h * drawn, 255, 0, 0, 255]], `${name} at ${zoom}x`);
      await done();
    }
  });

  test('a sprite opens at the largest zoom up to 4x where it fits the view', async () => {
    for (const [name, text, width] of [['screen', '1x', 640], ['small', '4x', 240]]) {
      const { page, done } = await opened(view(join(dir, name + '.kpx')));
      await showsText(page, '#zoom-value', text);
      assert.equal(await page.evaluate(() => document.getElementById('sprite-canvas').width), width, name);
      await done();
    }
  });
});

describe('many links to one large sprite: one decoding, whatever the links', () => {
  // Answer blocks naming one file: celbind stores it once and links the
  // rest to it, a small archive whose every sprite is that large picture.
  const pal = new Uint8Array(768);
  pal.set([0, 0, 255, 255, 0, 0], 3);
  for (const [side, links] of [[2000, 4999], [4000, 19999]]) {
    test(`${side}x${side}, ${links} links in one group`, async () => {
      const dir = join(work, `links-${side}`);
      mkdirSync(dir);
      writeFileSync(join(dir, 'one.pcx'), pcx8(side, side, markedImage(side, side, 1, side - 1, side - 1, 2), pal));
      celbind(dir, ['-q'], ['links.kpx', ...Array.from({ length: links + 1 }, (_, i) => sprite('one.pcx', 0, i)).flat()]);
      const { page, done } = await opened(view(join(dir, 'links.kpx')), { hash: `#g=0&i=${links - 2}` });
      const decodes = () => page.evaluate(() => globalThis.celbindViewer.state.decodes);
      assert.equal(await decodes(), 1, 'opening');
      await page.focus('#grid');
      for (const [key, image] of [['ArrowRight', links - 1], ['ArrowRight', links], ['ArrowLeft', links - 1]]) {
        await page.keyboard.press(key);
        await atAddress(page, `#g=0&i=${image}`);
      }
      await page.check('#onion');
      await page.click('#step-forward');
      await showsText(page, '#frame-text', `image ${links} (${links + 1} of ${links + 1})`);
      assert.equal(await decodes(), 1, 'after the keys, the onion skin and a step');
      // What is shown is the picture the test drew: blue, its last pixel red.
      const corner = await page.evaluate((n) => {
        const canvas = document.getElementById('sprite-canvas');
        const ctx = canvas.getContext('2d');
        const at = (x, y) => Array.from(ctx.getImageData(x, y, 1, 1).data).join();
        return [canvas.width, at(0, 0), at(canvas.width - 1, canvas.height - 1)];
      }, side);
      assert.deepEqual(corner, [side, '0,0,255,255', '255,0,0,255']);
      await done();
    });
  }
});

describe('the two file inputs, and what a dropped file is', () => {
  const dir = join(work, 'inputs');
  const jasc = 'JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 5 6\r\n';
  before(() => {
    mkdirSync(dir);
    const archive = readFileSync(join(work, 'individual/individual.kpx'));
    writeFileSync(join(dir, 'archive.pal'), archive);
    writeFileSync(join(dir, 'colours.txt'), jasc);
    writeFileSync(join(dir, 'colours'), Buffer.from(palette(6)));
  });
  const title = 'archive.pal: 9 sprites, 4 groups, individual palettes';
  const drop = (page, name, bytes) => page.evaluate(([n, b]) => {
    const data = new DataTransfer();
    data.items.add(new File([Uint8Array.from(b)], n));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true }));
  }, [name, Array.from(bytes)]);

  test('each input opens its own kind, whatever the name', async () => {
    const { page, done } = await opened(installedPage);
    await page.setInputFiles('#archive-input', join(dir, 'archive.pal'));
    await showsText(page, '#title', title);
    for (const [name, message] of [
      ['colours.txt', 'palette from colours.txt'],
      ['colours', 'palette from colours'],
      ['archive.pal', 'archive.pal: not a palette file (line 1: JASC-PAL expected)'],
    ]) {
      await page.setInputFiles('#palette-input', join(dir, name));
      await showsText(page, '#message', message);
      assert.equal(await page.textContent('#title'), title, `${name} leaves the archive shown`);
    }
    await done();
  });

  test('a dropped file is told by its content, then its name', async () => {
    const { page, done } = await opened(installedPage);
    await drop(page, 'archive.pal', readFileSync(join(dir, 'archive.pal')));
    await showsText(page, '#title', title);
    await drop(page, 'notes', Buffer.from(jasc));
    await showsText(page, '#message', 'palette from notes');
    await drop(page, 'p.act', Buffer.alloc(768));
    await showsText(page, '#message', 'palette from p.act');
    assert.equal(await page.textContent('#title'), title);
    await drop(page, 'other.bin', Buffer.from('neither'));
    await showsText(page, '#message', 'other.bin: not an archive; nothing to show');
    await done();
  });
});

test('a page over 2 MiB shows its first sprites while the rest is inflated, then the whole archive', async () => {
  const dir = join(work, 'inflating');
  mkdirSync(dir);
  execFileSync(bin('celbind-mkpcx'), ['--batch', dir, '2000', '16', '64', '--border', '2'], { stdio: 'ignore' });
  const names = Array.from({ length: 2000 }, (_, i) => `s${String(i).padStart(6, '0')}.pcx`);
  celbind(dir, ['-q'], ['many.kpx', ...names.flatMap((name, i) => sprite(name, Math.floor(i / 8), i % 8))]);
  assert.ok(readFileSync(join(dir, 'many.kpx')).length > 2 * 1024 * 1024, 'large enough to be shown in two steps');
  // The last sprite, beyond the first bytes shown.
  const { page, done } = await opened(view(join(dir, 'many.kpx')), { hash: '#g=249&i=7' });
  await showsText(page, '#title', 'many.kpx: 2000 sprites, 250 groups, individual palettes');
  assert.equal(await page.textContent('#message'), '');
  assert.equal(await page.evaluate(() => location.hash), '#g=249&i=7');
  assert.equal(await page.evaluate(() => globalThis.celbindViewer.state.current), 1999);
  // The first grid was painted before the archive was whole.
  await waitUntil(page, () => performance.getEntriesByName('celbind-grid-painted').length > 0, null, 'the first grid');
  assert.ok(await page.evaluate(() => performance.getEntriesByName('celbind-grid-painted')[0].startTime <
    performance.getEntriesByName('celbind-archive-ready')[0].startTime));
  await done();
});
