// Editing in the viewer page, in Debian's chromium, headless: axis mode by
// keys and by dragging at zoom 1 and 4, undo and redo, align to reference,
// the saved archive and axes against `celbind-inspect axes --set`, palette
// variants saved in three formats; no request and no console error.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchChromium, openPage } from './browser.mjs';
import { pcx8, reading, root } from './fixtures.mjs';

const build = process.env.CELBIND_BUILD || join(root, 'build');
const bin = (name) => join(build, 'bin', name);
const work = mkdtempSync(join(tmpdir(), 'celbind-editing-'));
const dir = join(work, 'walk');
const archivePath = join(dir, 'walk.kpx');
let browser, page, troubles, original;

// Index 1 head, 2 body and legs, 3 arms, 4 a red mark at the feet; the
// figure's top left corner at (left, top) of a 40 x 56 frame.
function figure(left, top) {
  const w = 40, h = 56;
  const indices = new Uint8Array(w * h);
  const paint = (x0, y0, rw, rh, v) => {
    for (let y = y0; y < y0 + rh; ++y) for (let x = x0; x < x0 + rw; ++x) indices[(top + y) * w + left + x] = v;
  };
  paint(6, 0, 8, 8, 1);
  paint(4, 8, 12, 20, 2);
  paint(0, 9, 4, 14, 3);
  paint(16, 9, 4, 14, 3);
  paint(5, 28, 4, 12, 2);
  paint(11, 28, 4, 12, 2);
  paint(10, 40, 1, 1, 4);
  return indices;
}
const pal = new Uint8Array(768);
pal.set([230, 180, 140, 40, 90, 200, 200, 40, 40, 255, 0, 0], 3);
// Group 5's frames: the figure drawn off its first spot, every axis the
// first's (20, 50), where the first's red mark is.
const frames = [[10, 10], [13, 8], [7, 12], [10, 10]];

function inspect(...args) {
  return execFileSync(bin('celbind-inspect'), args, { encoding: 'latin1' });
}

before(async () => {
  mkdirSync(dir);
  frames.forEach(([x, y], i) => writeFileSync(join(dir, `f${i}.pcx`), pcx8(40, 56, figure(x, y), pal)));
  const answers = ['walk.kpx', ...frames.flatMap((_, i) => [`f${i}.pcx`, '5', String(i), '20', '50']), ''];
  execFileSync(bin('celbind'), [], { cwd: dir, input: answers.join('\n') + '\n', stdio: ['pipe', 'ignore', 'inherit'] });
  original = readFileSync(archivePath);
  inspect('view', archivePath, join(dir, 'walk.html'));
  browser = await launchChromium();
  ({ page, troubles } = await openPage(browser, join(dir, 'walk.html'), { hash: '#g=5&i=1' }));
  await page.waitForSelector('body[data-editing=ready]');
});
after(async () => {
  if (page) await page.close();
  if (browser) await browser.close();
  rmSync(work, { recursive: true, force: true });
  assert.deepEqual(troubles, [], 'no request, console error or uncaught exception');
});

const axisText = () => page.evaluate(() => {
  const terms = [...document.querySelectorAll('#numbers dt')];
  return terms.find((t) => t.textContent === 'axis').nextElementSibling.textContent;
});
async function axisBecomes(text) {
  await page.waitForFunction((t) => {
    const terms = [...document.querySelectorAll('#numbers dt')];
    const axis = terms.find((d) => d.textContent === 'axis');
    return axis && axis.nextElementSibling.textContent === t;
  }, text);
}
async function setZoom(z) {
  await page.fill('#zoom', String(z));
  // The slider keeps the focus, and with it the arrow keys: let go of it.
  await page.evaluate(() => document.activeElement.blur());
  await page.waitForFunction((v) => document.getElementById('zoom-value').textContent === v + 'x', z);
  await page.waitForFunction((v) => document.getElementById('axis-canvas').dataset.zoom === String(v), z);
}
async function dragBy(dx, dy) {
  const box = await page.locator('#axis-canvas').boundingBox();
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx, y + dy, { steps: 4 });
  await page.mouse.up();
}
async function saved(button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  const path = join(work, download.suggestedFilename());
  await download.saveAs(path);
  return { name: download.suggestedFilename(), path, bytes: readFileSync(path) };
}

describe('axis mode', () => {
  test('the page says which mode the keys are in', async () => {
    assert.match(await page.textContent('#key-mode'), /^keys: browsing/);
    await page.click('#grid');
    await page.keyboard.press('a');
    await page.waitForFunction(() => document.getElementById('key-mode').textContent.startsWith('keys: axis mode'));
    assert.equal(await page.isVisible('#axis-canvas'), true);
    assert.equal(await axisText(), '20, 50');
  });

  for (const zoom of [1, 4]) {
    test(`keys and dragging at zoom ${zoom}`, async () => {
      await setZoom(zoom);
      const before = (await axisText()).split(', ').map(Number);
      const at = (dx, dy) => `${before[0] + dx}, ${before[1] + dy}`;
      // The sprite moves with the key; its axis, from its corner, the other way.
      await page.keyboard.press('ArrowRight');
      await axisBecomes(at(-1, 0));
      await page.keyboard.press('Shift+ArrowDown');
      await axisBecomes(at(-1, -10));
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('Shift+ArrowUp');
      await axisBecomes(at(0, 0));
      await dragBy(3 * zoom, -2 * zoom);
      await axisBecomes(at(-3, 2));
      await page.keyboard.press('Control+z');
      await axisBecomes(at(0, 0));
      await page.keyboard.press('Control+y');
      await axisBecomes(at(-3, 2));
    });
  }

  test('undo and redo, the changed sprite listed and marked; reset', async () => {
    await page.click('#axis-reset-all');
    await axisBecomes('20, 50');
    await page.waitForFunction(() => document.getElementById('axis-summary').textContent === 'no axis changed');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowUp');
    await axisBecomes('21, 51');
    await page.click('#axis-undo');
    await axisBecomes('21, 50');
    await page.click('#axis-undo');
    await axisBecomes('20, 50');
    await page.waitForFunction(() => document.getElementById('axis-summary').textContent === 'no axis changed');
    await page.waitForFunction(() => document.querySelectorAll('.cell.edited').length === 0);
    await page.click('#axis-redo');
    await axisBecomes('21, 50');
    await page.click('#axis-redo');
    await axisBecomes('21, 51');
    await page.waitForFunction(() => document.getElementById('axis-redo').disabled);
    assert.equal(await page.textContent('#axis-changes li'), 'sprite 1 (5,1): 20,50 -> 21,51 reset');
    assert.equal(await page.textContent('#axis-summary'), '1 sprite has a new axis');
    assert.equal(await page.locator('.cell.edited').count(), 1);
    assert.equal(await page.getAttribute('.cell.edited', 'data-number'), '1');
    await page.click('#axis-reset');
    await axisBecomes('20, 50');
    await page.waitForFunction(() => document.querySelectorAll('.cell.edited').length === 0);
  });

  test('the animation plays an edited axis at once', async () => {
    // Image 1's red mark (its feet) lies 3, -2 from the axis it has; moved
    // there, the mark lands on the animation's axis spot.
    const redAtAnchor = () => {
      const canvas = document.getElementById('anim-canvas');
      const data = canvas.getContext('2d').getImageData(Number(canvas.dataset.anchorX), Number(canvas.dataset.anchorY), 1, 1).data;
      return canvas.dataset.frame === '1' && Array.from(data).join(',') === '255,0,0,255';
    };
    assert.equal(await page.evaluate(redAtAnchor), false);
    for (const key of ['ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowDown', 'ArrowDown']) await page.keyboard.press(key);
    await axisBecomes('23, 48');
    await page.waitForFunction(redAtAnchor);
    await page.click('#axis-reset');
    await axisBecomes('20, 50');
  });
});

describe('align to reference', () => {
  test('one frame: the known shift is proposed, then dropped or taken', async () => {
    await page.selectOption('#axis-ref', 'first');
    await page.click('#align-one');
    await page.waitForFunction(() => !document.getElementById('align-proposal').hidden);
    assert.match(await page.textContent('#align-text'), /^proposed: sprite 1 axis 20,50 -> 23,48 \(move 3,-2; /);
    await page.click('#align-drop');
    await page.waitForFunction(() => document.getElementById('align-proposal').hidden);
    assert.equal(await axisText(), '20, 50');
    await page.click('#align-one');
    await page.waitForFunction(() => !document.getElementById('align-proposal').hidden);
    await page.click('#align-take');
    await axisBecomes('23, 48');
  });

  test("the animation's frames: the one out of line is proposed, played and drawn where it lands, then taken", async () => {
    await page.click('#align-range');
    await page.waitForFunction(() => /^proposed: 1 of 4 frames move/.test(document.getElementById('align-text').textContent));
    assert.match(await page.textContent('#align-text'),
      /^proposed: 1 of 4 frames move, out of line with the frames beside them: 2: 20,50 -> 17,52 \(fits \d+ %, \d+ % before\)$/);
    // The animation plays the proposed axes: image 2's red mark (its feet)
    // lands on the animation's axis spot, as it does once taken.
    await page.waitForFunction(() => !document.getElementById('frame-proposal').hidden &&
      document.getElementById('anim-stage').classList.contains('proposed'));
    await page.waitForFunction(() => {
      const canvas = document.getElementById('anim-canvas');
      const data = canvas.getContext('2d').getImageData(Number(canvas.dataset.anchorX), Number(canvas.dataset.anchorY), 1, 1).data;
      return canvas.dataset.frame === '2' && Array.from(data).join(',') === '255,0,0,255';
    });
    // Image 2 drawn where it would land in the axis view; image 1 stays.
    assert.equal(await page.getAttribute('#axis-canvas', 'data-landing'), '');
    await page.keyboard.press(']');
    await page.waitForFunction(() => document.getElementById('axis-canvas').dataset.landing !== '');
    await page.keyboard.press('[');
    await page.waitForFunction(() => document.getElementById('axis-canvas').dataset.landing === '');
    assert.equal(await axisText(), '23, 48', 'nothing is taken yet');
    await page.click('#align-take');
    await page.waitForFunction(() => document.getElementById('frame-proposal').hidden &&
      document.getElementById('play').textContent === 'play');
    await page.waitForFunction(() => document.getElementById('axis-changes').children.length === 2);
    assert.deepEqual(await page.evaluate(() => globalThis.celbindViewer.state.archive.sprites.map((s) => [s.axisX, s.axisY])),
      [[20, 50], [23, 48], [17, 52], [20, 50]]);
  });
});

describe('saving', () => {
  test('the archive differs only in the changed axis fields, is sound, and equals axes --set from the saved CSV', async () => {
    const archive = await saved('#save-archive');
    assert.equal(archive.name, 'walk-fixed.kpx');
    const sprites = reading.readArchive(original).sprites;
    const differing = [];
    for (let i = 0; i < original.length; ++i) if (original[i] !== archive.bytes[i]) differing.push(i);
    assert.equal(archive.bytes.length, original.length);
    const axisFields = [1, 2].flatMap((n) => [8, 9, 10, 11].map((k) => sprites[n].offset + k));
    assert.ok(differing.length > 0 && differing.every((i) => axisFields.includes(i)), `differing bytes ${differing}`);
    assert.deepEqual(reading.readArchive(archive.bytes).sprites.map((s) => [s.axisX, s.axisY]), [[20, 50], [23, 48], [17, 52], [20, 50]]);
    assert.match(inspect('verify', archive.path), /sound/);
    const csv = await saved('#save-axes');
    assert.equal(csv.name, 'walk-axes.csv');
    assert.equal(csv.bytes.toString('latin1'), inspect('axes', archive.path));
    const again = join(work, 'again.kpx');
    inspect('axes', '--set', csv.path, archivePath, again);
    assert.deepEqual(readFileSync(again), archive.bytes);
  });
});

describe('palette variants', () => {
  async function clickIndex(index) {
    const box = await page.locator('#palette-grid').boundingBox();
    const side = box.width / 16;
    await page.mouse.click(box.x + (index % 16) * side + side / 2, box.y + Math.floor(index / 16) * side + side / 2);
  }
  // Until sprite 1 is drawn with `rgba` where its figure's body is.
  const bodyBecomes = (rgba) => page.waitForFunction((want) => {
    const p = globalThis.celbindViewer.spritePixels(1);
    const i = ((8 + 20) * p.width + 13 + 8) * 4; // the body, from the figure's corner at (13, 8)
    return Array.from(p.data.slice(i, i + 4)).join(',') === want;
  }, rgba);

  test('an index coloured is drawn at once, in each variant; index 0 stays transparent', async () => {
    await page.keyboard.press('Escape');
    await bodyBecomes('40,90,200,255');
    await clickIndex(0);
    await page.waitForFunction(() => document.getElementById('message').textContent.startsWith('index 0 is the transparent one'));
    await clickIndex(2);
    await page.waitForFunction(() => document.getElementById('variant-index').textContent === '2');
    assert.equal(await page.inputValue('#variant-hex'), '#285ac8');
    await page.fill('#variant-hex', '#123456');
    await page.dispatchEvent('#variant-hex', 'change');
    await bodyBecomes('18,52,86,255');
    assert.equal(await page.inputValue('#palette-choice'), 'variant');
    await page.fill('#variant-name', 'night');
    await page.dispatchEvent('#variant-name', 'change');
    await page.click('#variant-new');
    await page.waitForFunction(() => document.getElementById('variant-choice').options.length === 2);
    await clickIndex(2);
    await page.locator('#variant-colour').fill('#ff8000');
    await page.waitForFunction(() => document.getElementById('variant-hex').value === '#ff8000');
    await bodyBecomes('255,128,0,255');
    await page.selectOption('#variant-choice', { label: 'night' });
    await page.waitForFunction(() => document.getElementById('variant-name').value === 'night');
    await bodyBecomes('18,52,86,255');
    await page.selectOption('#palette-choice', 'own');
    await page.waitForFunction(() => document.getElementById('palette-choice').value === 'own');
    await bodyBecomes('40,90,200,255');
  });

  test('a variant saved as .act, .pal and .gpl holds its colours', async () => {
    await page.selectOption('#variant-choice', { label: 'night' });
    await page.waitForFunction(() => document.getElementById('palette-choice').value === 'variant');
    const expected = Uint8Array.from(pal);
    expected.set([0x12, 0x34, 0x56], 6);
    for (const kind of ['act', 'pal', 'gpl']) {
      const file = await saved('#save-' + kind);
      assert.equal(file.name, 'night.' + kind);
      const read = reading.readPaletteFile(file.name, file.bytes);
      assert.deepEqual(read.palette, expected, kind);
      // celbind-inspect reads it too: an animation drawn in it.
      inspect('anim', '--force', '--palette', file.path, archivePath, '5', join(work, 'night.gif'));
    }
  });

  test('a variant started from a palette file', async () => {
    const file = join(work, 'dusk.act');
    const dusk = Uint8Array.from(pal);
    dusk.set([9, 8, 7], 6);
    writeFileSync(file, dusk);
    await page.setInputFiles('#variant-file', file);
    await page.waitForFunction(() => document.getElementById('variant-choice').options.length === 3);
    assert.equal(await page.inputValue('#variant-name'), 'dusk');
    await bodyBecomes('9,8,7,255');
  });
});

test('the page writes palette files byte for byte as celbind-inspect palette does', async () => {
  const saving = (await import('node:module')).createRequire(import.meta.url)(join(root, 'viewer', 'saved_files.js'));
  for (const kind of ['act', 'pal', 'gpl']) {
    const out = join(work, `sprite0.${kind}`);
    inspect('palette', '--force', archivePath, '0', out);
    assert.deepEqual(Buffer.from(saving.paletteFile(kind, pal, 'sprite0')), readFileSync(out), kind);
  }
});
