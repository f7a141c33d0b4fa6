// The viewer page in Debian's chromium, headless: pixels against
// `celbind-inspect extract --png`, animation by axis, palette swap,
// messages, and neither a request nor a console error on any page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchChromium, openPage } from './browser.mjs';
import { markedImage, palette, pcx24, pcx8, reading, root } from './fixtures.mjs';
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
// RGBA, or 'problem' where extract found no 8-bit image that decodes.
function expectedPixels(archivePath) {
  const out = archivePath + '.extracted';
  execFileSync(bin('celbind-inspect'), ['extract', '--force', '--png', archivePath, out], { stdio: 'ignore' });
  const archive = reading.readArchive(readFileSync(archivePath));
  const expected = [];
  for (const s of archive.sprites) {
    const name = join(out, `sprite-${String(s.number).padStart(4, '0')}`);
    if (s.number > 0 && s.dataLength === 0) {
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

describe('animation', () => {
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
  let page, done;
  before(async () => {
    const dir = join(work, 'anim');
    mkdirSync(dir);
    for (const [file, , w, h, [x, y]] of frames) writeFileSync(join(dir, file), pcx8(w, h, markedImage(w, h, 1, x, y, 2), pal));
    writeFileSync(join(dir, 'other.pcx'), pcx8(2, 2, new Uint8Array(4).fill(1), pal));
    celbind(dir, [], ['anim.kpx', ...sprite('other.pcx', 6, 0),
      ...frames.flatMap(([file, image, , , , [ax, ay]]) => sprite(file, 7, image, ax, ay))]);
    ({ page, done } = await opened(view(join(dir, 'anim.kpx')), { hash: '#g=7&i=0' }));
  });
  after(() => done());

  async function redAt(dx, dy) {
    return page.evaluate(([dx, dy]) => {
      const canvas = document.getElementById('anim-canvas');
      const x = Number(canvas.dataset.anchorX) + dx, y = Number(canvas.dataset.anchorY) + dy;
      return Array.from(canvas.getContext('2d').getImageData(x, y, 1, 1).data).join(',') === '255,0,0,255';
    }, [dx, dy]);
  }

  test('the address picks the sprite; frames play in image order, each axis on one spot', async () => {
    assert.equal(await page.textContent('#frame-text'), 'image 0 (1 of 3)');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('-'); // zoom 4 to 1
    assert.equal(await page.textContent('#zoom-value'), '1x');
    assert.ok(await redAt(0, 0), 'image 0: its axis on the spot');
    await page.click('#step-forward');
    assert.equal(await page.textContent('#frame-text'), 'image 1 (2 of 3)');
    assert.ok(await redAt(0, 0), 'image 1: its axis on the spot');
    await page.click('#step-forward');
    assert.ok(!(await redAt(0, 0)) && (await redAt(-2, -2)), 'image 2 lands where its wrong axis says');
    await page.click('#step-back');
    assert.equal(await page.textContent('#frame-text'), 'image 1 (2 of 3)');
  });

  test('the arrows move, and the place is kept in the address', async () => {
    await page.click('#grid');
    await page.keyboard.press('ArrowRight');
    assert.equal(new URL(page.url()).hash, '#g=7&i=1');
    await page.keyboard.press('ArrowUp');
    assert.equal(new URL(page.url()).hash, '#g=6&i=0');
    await page.keyboard.press('ArrowDown');
    assert.equal(new URL(page.url()).hash, '#g=7&i=0');
  });

  test('space plays and stops', async () => {
    await page.keyboard.press(' ');
    await page.waitForFunction(() => !/^image 0 /.test(document.getElementById('frame-text').textContent));
    await page.keyboard.press(' ');
    assert.equal(await page.textContent('#play'), 'play');
  });
});

describe('palette swap', () => {
  let page, done;
  const dir = join(work, 'individual');
  // Sprite 1 (b.pcx) drawn with `pal`: its indices are known.
  const withPalette = (pal) => Array.from(imageB).flatMap((v) => (v === 0 ? [0, 0, 0, 0] : [...pal.subarray(v * 3, v * 3 + 3), 255]));
  const drawnB = () => page.evaluate(() => Array.from(globalThis.celbindViewer.spritePixels(1).data));
  before(async () => {
    ({ page, done } = await opened(view(join(dir, 'individual.kpx'))));
  });
  after(() => done());

  test("with sprite 0's palette, and back to each sprite's own", async () => {
    assert.deepEqual(await drawnB(), withPalette(palette(2)));
    await page.selectOption('#palette-choice', 'sprite');
    await page.fill('#palette-sprite', '0');
    await page.dispatchEvent('#palette-sprite', 'change');
    assert.deepEqual(await drawnB(), withPalette(palette(1)));
    await page.fill('#palette-sprite', '2'); // 24-bit: no palette to lend
    await page.dispatchEvent('#palette-sprite', 'change');
    assert.equal(await page.textContent('#message'), 'sprite 2 has no palette to lend');
    await page.selectOption('#palette-choice', 'own');
    assert.deepEqual(await drawnB(), withPalette(palette(2)));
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
      await page.selectOption('#palette-choice', 'own');
      await page.setInputFiles('#palette-input', join(dir, name));
      await page.waitForFunction(() => document.getElementById('palette-choice').value === 'file');
      assert.deepEqual(await drawnB(), withPalette(pal));
      assert.equal(await page.textContent('#message'), `palette from ${name}`);
    });
  }

  test('a palette file dropped on the page, and one it cannot read', async () => {
    await page.selectOption('#palette-choice', 'own');
    await page.evaluate((bytes) => {
      const data = new DataTransfer();
      data.items.add(new File([Uint8Array.from(bytes)], 'dropped.act'));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true }));
    }, Array.from(palette(6)));
    await page.waitForFunction(() => document.getElementById('message').textContent === 'palette from dropped.act');
    assert.deepEqual(await drawnB(), withPalette(palette(6)));
    writeFileSync(join(dir, 'pal.act'), Buffer.alloc(500));
    await page.setInputFiles('#palette-input', join(dir, 'pal.act'));
    await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('pal.act'));
    assert.equal(await page.textContent('#message'), 'pal.act: not a palette file (772 or 768 bytes expected, 500 found)');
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
      await page.waitForFunction((n) => document.getElementById('title').textContent.startsWith(n), name);
      assert.equal(await page.textContent('#message'), message, name);
    }
    assert.equal(await page.textContent('#title'), 'individual.kpx: 9 sprites, 4 groups, individual palettes');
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

test('a sprite too large for the zoom is drawn at a lower one', async () => {
  const dir = join(work, 'large');
  mkdirSync(dir);
  mkpcx(dir, 'big.pcx', '4000x3000', '--seed', '3');
  celbind(dir, ['-q'], ['big.kpx', ...sprite('big.pcx', 0, 0, 2000, 1500)]);
  const { page, done } = await opened(view(join(dir, 'big.kpx')));
  assert.equal(await page.textContent('#zoom-value'), '4x (drawn at 1x: too large)');
  assert.deepEqual(await page.evaluate(() => ['sprite-canvas', 'anim-canvas'].map((id) => document.getElementById(id).width)), [4000, 4000]);
  await done();
});
