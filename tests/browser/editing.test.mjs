// Editing in the viewer page, in Debian's chromium, headless: axis mode by
// keys and by dragging at zoom 1 and 4, undo and redo, align to reference,
// the saved archive and axes against `celbind-inspect axes --set`, palette
// variants saved in three formats; no request and no console error. Every
// test opens a page of its own, so that none depends on what another left.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchChromium, openPage, showsText, waitUntil } from './browser.mjs';
import { pcx8, reading, root } from './fixtures.mjs';

const build = process.env.CELBIND_BUILD || join(root, 'build');
const bin = (name) => join(build, 'bin', name);
const work = mkdtempSync(join(tmpdir(), 'celbind-editing-'));
const dir = join(work, 'walk');
const archivePath = join(dir, 'walk.kpx');
let browser, original;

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

// Builds an archive of the frames in `folder` from answer lines, with a page.
function archiveOf(folder, name, answers) {
  execFileSync(bin('celbind'), ['-q'], { cwd: folder, input: [name, ...answers, ''].join('\n') + '\n', stdio: ['pipe', 'ignore', 'inherit'] });
  inspect('view', join(folder, name), join(folder, name.replace(/\.kpx$/, '.html')));
  return join(folder, name);
}

before(async () => {
  mkdirSync(dir);
  frames.forEach(([x, y], i) => writeFileSync(join(dir, `f${i}.pcx`), pcx8(40, 56, figure(x, y), pal)));
  archiveOf(dir, 'walk.kpx', frames.flatMap((_, i) => [`f${i}.pcx`, '5', String(i), '20', '50']));
  original = readFileSync(archivePath);
  // The same frames with other axes, and with axes at the ends of 16 bits.
  archiveOf(dir, 'other.kpx', frames.flatMap((_, i) => [`f${i}.pcx`, '5', String(i), '30', '40']));
  archiveOf(dir, 'ends.kpx', ['f0.pcx', '5', '0', '20', '50', 'f1.pcx', '5', '1', '32767', '-32768']);
  browser = await launchChromium();
});
after(async () => {
  if (browser) await browser.close();
  rmSync(work, { recursive: true, force: true });
});

// Runs `use(page)` on a page of its own, opened on `file` at `hash` once its
// editing scripts are ready (in axis mode with `axisMode`); the page is
// closed after, and must have made no request and shown no error.
async function onPage({ file = join(dir, 'walk.html'), hash = '#g=5&i=1', axisMode = false } = {}, use) {
  const { page, troubles } = await openPage(browser, file, { hash });
  try {
    await page.waitForSelector('body[data-editing=ready]');
    if (axisMode) {
      await page.focus('#grid');
      await page.keyboard.press('a');
      await keysIn(page, 'axis mode');
    }
    await use(page);
  } finally {
    await page.close();
  }
  assert.deepEqual(troubles, [], 'no request, console error or uncaught exception');
}

const keysIn = (page, mode) => waitUntil(page, (m) => document.getElementById('key-mode').textContent.startsWith('keys: ' + m),
  mode, `the keys in ${mode}`, () => document.getElementById('key-mode').textContent);
const axisText = (page) => page.evaluate(() => {
  const terms = [...document.querySelectorAll('#numbers dt')];
  return terms.find((t) => t.textContent === 'axis').nextElementSibling.textContent;
});
const axisBecomes = (page, text) => waitUntil(page, (t) => {
  const terms = [...document.querySelectorAll('#numbers dt')];
  const axis = terms.find((d) => d.textContent === 'axis');
  return axis && axis.nextElementSibling.textContent === t;
}, text, `the axis ${text}`, () => {
  const terms = [...document.querySelectorAll('#numbers dt')];
  const axis = terms.find((d) => d.textContent === 'axis');
  return axis ? axis.nextElementSibling.textContent : 'no axis';
});
const buttonsAre = (page, undo, redo) => waitUntil(page, ([u, r]) =>
  document.getElementById('axis-undo').disabled === !u && document.getElementById('axis-redo').disabled === !r,
[undo, redo], `undo ${undo ? 'on' : 'off'} and redo ${redo ? 'on' : 'off'}`,
() => [!document.getElementById('axis-undo').disabled, !document.getElementById('axis-redo').disabled]);
async function setZoom(page, z) {
  await page.fill('#zoom', String(z));
  // The slider keeps the focus, and with it the arrow keys: let go of it.
  await page.evaluate(() => document.activeElement.blur());
  await showsText(page, '#zoom-value', z + 'x');
  await waitUntil(page, (v) => document.getElementById('axis-canvas').dataset.zoom === String(v), z, `the axis view at ${z}x`);
}
async function dragBy(page, dx, dy) {
  const box = await page.locator('#axis-canvas').boundingBox();
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx, y + dy, { steps: 4 });
  await page.mouse.up();
}
async function saved(page, button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  const path = join(work, download.suggestedFilename());
  await download.saveAs(path);
  return { name: download.suggestedFilename(), path, bytes: readFileSync(path) };
}
// Image 1 aligned to the group's first, the proposal taken.
async function alignOne(page) {
  await page.selectOption('#axis-ref', 'first');
  await page.click('#align-one');
  await waitUntil(page, () => !document.getElementById('align-proposal').hidden, null, 'the proposal');
  await page.click('#align-take');
  await axisBecomes(page, '23, 48');
}
// Then the animation's frames aligned, the proposal taken: image 2 moves.
async function alignAll(page) {
  await alignOne(page);
  await page.click('#align-range');
  await waitUntil(page, () => /^proposed: /.test(document.getElementById('align-text').textContent), null, 'a proposal');
  await page.click('#align-take');
  await waitUntil(page, () => document.getElementById('axis-changes').children.length === 2, null, 'two changes listed');
}

describe('axis mode', () => {
  test('the page says which mode the keys are in', () => onPage({}, async (page) => {
    assert.match(await page.textContent('#key-mode'), /^keys: browsing/);
    await page.focus('#grid');
    await page.keyboard.press('a');
    await keysIn(page, 'axis mode');
    assert.equal(await page.isVisible('#axis-canvas'), true);
    assert.equal(await axisText(page), '20, 50');
  }));

  for (const zoom of [1, 4]) {
    test(`keys and dragging at zoom ${zoom}`, () => onPage({ axisMode: true }, async (page) => {
      await setZoom(page, zoom);
      const at = (dx, dy) => `${20 + dx}, ${50 + dy}`;
      // The sprite moves with the key; its axis, from its corner, the other way.
      await page.keyboard.press('ArrowRight');
      await axisBecomes(page, at(-1, 0));
      await page.keyboard.press('Shift+ArrowDown');
      await axisBecomes(page, at(-1, -10));
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('Shift+ArrowUp');
      await axisBecomes(page, at(0, 0));
      await dragBy(page, 3 * zoom, -2 * zoom);
      await axisBecomes(page, at(-3, 2));
      await page.keyboard.press('Control+z');
      await axisBecomes(page, at(0, 0));
      await page.keyboard.press('Control+y');
      await axisBecomes(page, at(-3, 2));
    }));
  }

  test('undo and redo, the changed sprite listed and marked; reset', () => onPage({ axisMode: true }, async (page) => {
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowUp');
    await axisBecomes(page, '21, 51');
    await page.click('#axis-undo');
    await axisBecomes(page, '21, 50');
    await page.click('#axis-undo');
    await axisBecomes(page, '20, 50');
    await showsText(page, '#axis-summary', 'no axis changed');
    await waitUntil(page, () => document.querySelectorAll('.cell.edited').length === 0, null, 'no cell marked');
    await page.click('#axis-redo');
    await axisBecomes(page, '21, 50');
    await page.click('#axis-redo');
    await axisBecomes(page, '21, 51');
    await buttonsAre(page, true, false);
    assert.equal(await page.textContent('#axis-changes li'), 'sprite 1 (5,1): 20,50 -> 21,51 reset');
    assert.equal(await page.textContent('#axis-summary'), '1 sprite has a new axis');
    assert.equal(await page.locator('.cell.edited').count(), 1);
    assert.equal(await page.getAttribute('.cell.edited', 'data-number'), '1');
    await page.click('#axis-reset');
    await axisBecomes(page, '20, 50');
    await waitUntil(page, () => document.querySelectorAll('.cell.edited').length === 0, null, 'no cell marked');
  }));

  test('a new change drops what was undone: nothing is left to redo', () => onPage({ axisMode: true }, async (page) => {
    await page.keyboard.press('ArrowLeft');
    await axisBecomes(page, '21, 50');
    await page.keyboard.press('Control+z');
    await axisBecomes(page, '20, 50');
    await buttonsAre(page, false, true);
    await page.keyboard.press('ArrowUp');
    await axisBecomes(page, '20, 51');
    await buttonsAre(page, true, false);
    await page.keyboard.press('Control+y');
    await page.keyboard.press('ArrowUp');
    await axisBecomes(page, '20, 52');
  }));

  test('another archive opened: nothing of the first is left to undo', () => onPage({ axisMode: true }, async (page) => {
    await page.keyboard.press('ArrowLeft');
    await axisBecomes(page, '21, 50');
    await page.setInputFiles('#archive-input', join(dir, 'other.kpx'));
    await waitUntil(page, () => document.getElementById('title').textContent.startsWith('other.kpx: '), null, 'other.kpx open');
    await axisBecomes(page, '30, 40');
    await buttonsAre(page, false, false);
    await showsText(page, '#axis-summary', 'no axis changed');
    await page.keyboard.press('Control+z');
    await page.keyboard.press('ArrowLeft');
    await axisBecomes(page, '31, 40');
  }));

  test('an axis stays within 16 bits, whatever the keys', () => onPage({ file: join(dir, 'ends.html'), axisMode: true }, async (page) => {
    await axisBecomes(page, '32767, -32768');
    // The sprite moved left and up: the axis grows; then back by one.
    await page.keyboard.press('Shift+ArrowLeft');
    await page.keyboard.press('Shift+ArrowDown');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowUp');
    await axisBecomes(page, '32766, -32767');
  }));

  test('the onion skin of the previous image', () => onPage({ hash: '#g=5&i=2', axisMode: true }, async (page) => {
    await showsText(page, '#axis-ref-text', 'reference: sprite 1 (5,1)');
    await page.selectOption('#axis-ref', 'first');
    await showsText(page, '#axis-ref-text', 'reference: sprite 0 (5,0)');
  }));

  test('the animation plays an edited axis at once', () => onPage({ axisMode: true }, async (page) => {
    // Image 1's red mark (its feet) lies 3, -2 from the axis it has; moved
    // there, the mark lands on the animation's axis spot.
    const redAtAnchor = () => {
      const canvas = document.getElementById('anim-canvas');
      const data = canvas.getContext('2d').getImageData(Number(canvas.dataset.anchorX), Number(canvas.dataset.anchorY), 1, 1).data;
      return canvas.dataset.frame === '1' && Array.from(data).join(',') === '255,0,0,255';
    };
    assert.equal(await page.evaluate(redAtAnchor), false);
    for (const key of ['ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowDown', 'ArrowDown']) await page.keyboard.press(key);
    await axisBecomes(page, '23, 48');
    await waitUntil(page, redAtAnchor, null, 'the red mark at the animation axis');
  }));
});

describe('the start of a large page, shown while the rest is read', () => {
  // The inflation of the archive carried in the page held after its first
  // MiB, until the test lets it go on: the page shows that start meanwhile.
  function holdInflation() {
    const Real = globalThis.DecompressionStream;
    let release;
    const released = new Promise((resolve) => { release = resolve; });
    globalThis.celbindTestGoOn = () => release();
    globalThis.DecompressionStream = class {
      constructor(format) {
        const real = new Real(format);
        const reader = real.readable.getReader();
        let made = 0;
        this.writable = real.writable;
        this.readable = new ReadableStream({
          async pull(controller) {
            if (made >= 1 << 20) await released;
            const { done, value } = await reader.read();
            if (done) {
              controller.close();
              return;
            }
            made += value.length;
            controller.enqueue(value);
          },
        });
      }
    };
  }

  // The walk's frames first, then three sprites of a MiB each: a page of
  // more than 2 MiB, made once.
  let large = null;
  function largePage() {
    if (large) return large;
    const folder = join(work, 'large');
    mkdirSync(folder);
    frames.forEach(([x, y], i) => writeFileSync(join(folder, `f${i}.pcx`), pcx8(40, 56, figure(x, y), pal)));
    for (const k of [0, 1, 2]) {
      writeFileSync(join(folder, `big${k}.pcx`), pcx8(1024, 1024, Uint8Array.from({ length: 1024 * 1024 }, (_, i) => 1 + ((i + k) % 3)), pal));
    }
    archiveOf(folder, 'large.kpx', [...frames.flatMap((_, i) => [`f${i}.pcx`, '5', String(i), '20', '50']),
      ...[0, 1, 2].flatMap((k) => [`big${k}.pcx`, '6', String(k), '0', '0'])]);
    return (large = join(folder, 'large.html'));
  }

  test('an archive opened meanwhile stays, with its edits, when the rest is read', async () => {
    const { page, troubles } = await openPage(browser, largePage(), { hash: '#g=5&i=1', ready: false, beforeScripts: holdInflation });
    try {
      await showsText(page, '#title', 'large.kpx: reading…');
      await page.setInputFiles('#archive-input', join(dir, 'other.kpx'));
      await waitUntil(page, () => document.getElementById('title').textContent.startsWith('other.kpx: '), null, 'other.kpx open');
      await page.focus('#grid');
      await page.keyboard.press('a');
      await keysIn(page, 'axis mode');
      await page.keyboard.press('ArrowLeft');
      await axisBecomes(page, '31, 40');
      await page.evaluate(() => globalThis.celbindTestGoOn());
      // The carried archive read whole: it gave way, or (wrongly) took over.
      await waitUntil(page, () => document.body.dataset.carried === 'given way' ||
        document.getElementById('title').textContent.startsWith('large.kpx: '), null, 'the carried archive read');
      assert.match(await page.textContent('#title'), /^other\.kpx: /);
      assert.equal(await axisText(page), '31, 40');
      assert.equal(await page.textContent('#axis-summary'), '1 sprite has a new axis');
    } finally {
      await page.close();
    }
    assert.deepEqual(troubles, [], 'no request, console error or uncaught exception');
  });

  test('axis mode waits for the whole archive; nothing is moved, then lost, meanwhile', async () => {
    const { page, troubles } = await openPage(browser, largePage(), { hash: '#g=5&i=1', ready: false, beforeScripts: holdInflation });
    try {
      await showsText(page, '#title', 'large.kpx: reading…');
      await page.focus('#grid');
      await page.keyboard.press('a');
      await showsText(page, '#message', 'axis mode opens once the whole archive is read');
      await page.keyboard.press('ArrowRight');
      await axisBecomes(page, '20, 50');
      await waitUntil(page, () => location.hash === '#g=5&i=2', null, 'the arrow browsing to image 2');
      assert.match(await page.textContent('#key-mode'), /^keys: browsing/);
      await page.evaluate(() => globalThis.celbindTestGoOn());
      await page.waitForSelector('body[data-ready=yes]');
      await keysIn(page, 'axis mode');
      assert.match(await page.textContent('#title'), /^large\.kpx: 7 sprites, /);
      await page.keyboard.press('ArrowRight');
      await axisBecomes(page, '19, 50');
      await showsText(page, '#axis-summary', '1 sprite has a new axis');
    } finally {
      await page.close();
    }
    assert.deepEqual(troubles, [], 'no request, console error or uncaught exception');
  });
});

describe('align to reference', () => {
  test('one frame: the known shift is proposed, then dropped or taken', () => onPage({ axisMode: true }, async (page) => {
    await page.selectOption('#axis-ref', 'first');
    await page.click('#align-one');
    await waitUntil(page, () => !document.getElementById('align-proposal').hidden, null, 'the proposal');
    assert.match(await page.textContent('#align-text'), /^proposed: sprite 1 axis 20,50 -> 23,48 \(move 3,-2; /);
    await page.click('#align-drop');
    await waitUntil(page, () => document.getElementById('align-proposal').hidden, null, 'the proposal dropped');
    assert.equal(await axisText(page), '20, 50');
    await page.click('#align-one');
    await waitUntil(page, () => !document.getElementById('align-proposal').hidden, null, 'the proposal');
    await page.click('#align-take');
    await axisBecomes(page, '23, 48');
  }));

  test("the animation's frames: the one out of line is proposed, played and drawn where it lands, then taken", () => onPage({ axisMode: true }, async (page) => {
    await alignOne(page);
    await page.click('#align-range');
    await waitUntil(page, () => /^proposed: 1 of 4 frames move/.test(document.getElementById('align-text').textContent), null, 'the proposal',
      () => document.getElementById('align-text').textContent);
    assert.match(await page.textContent('#align-text'),
      /^proposed: 1 of 4 frames move, out of line with the frames beside them: 2: 20,50 -> 17,52 \(fits \d+ %, \d+ % before\)$/);
    // The animation plays the proposed axes: image 2's red mark (its feet)
    // lands on the animation's axis spot, as it does once taken.
    await waitUntil(page, () => !document.getElementById('frame-proposal').hidden &&
      document.getElementById('anim-stage').classList.contains('proposed'), null, 'the proposal played');
    await waitUntil(page, () => {
      const canvas = document.getElementById('anim-canvas');
      const data = canvas.getContext('2d').getImageData(Number(canvas.dataset.anchorX), Number(canvas.dataset.anchorY), 1, 1).data;
      return canvas.dataset.frame === '2' && Array.from(data).join(',') === '255,0,0,255';
    }, null, "image 2's mark on the animation's axis");
    // Image 2 drawn where it would land in the axis view; image 1 stays.
    assert.equal(await page.getAttribute('#axis-canvas', 'data-landing'), '');
    await page.keyboard.press(']');
    await waitUntil(page, () => document.getElementById('axis-canvas').dataset.landing !== '', null, 'image 2 drawn where it lands');
    await page.keyboard.press('[');
    await waitUntil(page, () => document.getElementById('axis-canvas').dataset.landing === '', null, 'image 1 as it is');
    assert.equal(await axisText(page), '23, 48', 'nothing is taken yet');
    await page.click('#align-take');
    await waitUntil(page, () => document.getElementById('frame-proposal').hidden &&
      document.getElementById('play').textContent === 'play', null, 'the proposal taken');
    await waitUntil(page, () => document.getElementById('axis-changes').children.length === 2, null, 'two changes listed');
    assert.deepEqual(await page.evaluate(() => globalThis.celbindViewer.state.archive.sprites.map((s) => [s.axisX, s.axisY])),
      [[20, 50], [23, 48], [17, 52], [20, 50]]);
    // Aligned again, the frames line up: nothing to take, the proposal dropped.
    await page.click('#align-range');
    await waitUntil(page, () => document.getElementById('align-text').textContent ===
      'proposed: no frame moves: the 4 frames line up as drawn', null, 'no move proposed',
      () => document.getElementById('align-text').textContent);
    assert.equal(await page.isDisabled('#align-take'), true);
    await page.click('#align-drop');
    await waitUntil(page, () => document.getElementById('align-proposal').hidden, null, 'the proposal dropped');
  }));
});

describe('saving', () => {
  test('the archive differs only in the changed axis fields, is sound, and equals axes --set from the saved CSV', () => onPage({ axisMode: true }, async (page) => {
    await alignAll(page);
    const archive = await saved(page, '#save-archive');
    assert.equal(archive.name, 'walk-fixed.kpx');
    // Where each sprite's subheader lies, from celbind-inspect's reading.
    const offsets = inspect('list', '--csv', archivePath).trim().split('\n').slice(1).map((row) => Number(row.split(',')[1]));
    const differing = [];
    for (let i = 0; i < original.length; ++i) if (original[i] !== archive.bytes[i]) differing.push(i);
    assert.equal(archive.bytes.length, original.length);
    const axisFields = [1, 2].flatMap((n) => [8, 9, 10, 11].map((k) => offsets[n] + k));
    assert.ok(differing.length > 0 && differing.every((i) => axisFields.includes(i)), `differing bytes ${differing}`);
    assert.equal(inspect('axes', archive.path),
      'group,image,x,y,width,height\n5,0,20,50,40,56\n5,1,23,48,40,56\n5,2,17,52,40,56\n5,3,20,50,40,56\n');
    assert.match(inspect('verify', archive.path), /sound/);
    const csv = await saved(page, '#save-axes');
    assert.equal(csv.name, 'walk-axes.csv');
    assert.equal(csv.bytes.toString('latin1'), inspect('axes', archive.path));
    const again = join(work, 'again.kpx');
    inspect('axes', '--set', csv.path, '--force', archivePath, again);
    assert.deepEqual(readFileSync(again), archive.bytes);
  }));
});

describe('palette variants', () => {
  async function clickIndex(page, index) {
    const box = await page.locator('#palette-grid').boundingBox();
    const side = box.width / 16;
    await page.mouse.click(box.x + (index % 16) * side + side / 2, box.y + Math.floor(index / 16) * side + side / 2);
  }
  // Until sprite 1 is drawn with `rgba` where its figure's body is.
  const bodyBecomes = (page, rgba) => waitUntil(page, (want) => {
    const p = globalThis.celbindViewer.spritePixels(1);
    const i = ((8 + 20) * p.width + 13 + 8) * 4; // the body, from the figure's corner at (13, 8)
    return Array.from(p.data.slice(i, i + 4)).join(',') === want;
  }, rgba, `the body drawn ${rgba}`);
  // A variant named `name` whose index 2 (the body) is `hex`.
  async function variant(page, name, hex) {
    await clickIndex(page, 2);
    await showsText(page, '#variant-index', '2');
    await page.fill('#variant-hex', hex);
    await page.dispatchEvent('#variant-hex', 'change');
    await page.fill('#variant-name', name);
    await page.dispatchEvent('#variant-name', 'change');
    await waitUntil(page, (n) => document.getElementById('variant-choice').selectedOptions[0]?.textContent === n, name, `the variant ${name}`);
  }

  test('an index coloured is drawn at once, in each variant; index 0 stays transparent', () => onPage({}, async (page) => {
    await bodyBecomes(page, '40,90,200,255');
    await clickIndex(page, 0);
    await waitUntil(page, () => document.getElementById('message').textContent.startsWith('index 0 is the transparent one'), null, 'the word on index 0');
    await clickIndex(page, 2);
    await showsText(page, '#variant-index', '2');
    assert.equal(await page.inputValue('#variant-hex'), '#285ac8');
    await page.fill('#variant-hex', '#123456');
    await page.dispatchEvent('#variant-hex', 'change');
    await bodyBecomes(page, '18,52,86,255');
    assert.equal(await page.inputValue('#palette-choice'), 'variant');
    await page.fill('#variant-name', 'night');
    await page.dispatchEvent('#variant-name', 'change');
    await page.click('#variant-new');
    await waitUntil(page, () => document.getElementById('variant-choice').options.length === 2, null, 'two variants');
    await clickIndex(page, 2);
    await page.locator('#variant-colour').fill('#ff8000');
    await waitUntil(page, () => document.getElementById('variant-hex').value === '#ff8000', null, 'the colour picked');
    await bodyBecomes(page, '255,128,0,255');
    await page.selectOption('#variant-choice', { label: 'night' });
    await waitUntil(page, () => document.getElementById('variant-name').value === 'night', null, 'night chosen');
    await bodyBecomes(page, '18,52,86,255');
    await page.selectOption('#palette-choice', 'own');
    await waitUntil(page, () => document.getElementById('palette-choice').value === 'own', null, 'its own palette');
    await bodyBecomes(page, '40,90,200,255');
  }));

  test('a variant saved as .act, .pal and .gpl holds its colours', () => onPage({}, async (page) => {
    await variant(page, 'night', '#123456');
    const expected = Uint8Array.from(pal);
    expected.set([0x12, 0x34, 0x56], 6);
    for (const kind of ['act', 'pal', 'gpl']) {
      const file = await saved(page, '#save-' + kind);
      assert.equal(file.name, 'night.' + kind);
      const read = reading.readPaletteFile(file.name, file.bytes);
      assert.deepEqual(read.palette, expected, kind);
      // celbind-inspect reads it too: an animation drawn in it.
      inspect('anim', '--force', '--palette', file.path, archivePath, '5', join(work, 'night.gif'));
    }
  }));

  test('a variant started from a palette file', () => onPage({}, async (page) => {
    const file = join(work, 'dusk.act');
    const dusk = Uint8Array.from(pal);
    dusk.set([9, 8, 7], 6);
    writeFileSync(file, dusk);
    await page.setInputFiles('#variant-file', file);
    await waitUntil(page, () => document.getElementById('variant-choice').options.length === 1, null, 'one variant');
    assert.equal(await page.inputValue('#variant-name'), 'dusk');
    await bodyBecomes(page, '9,8,7,255');
  }));
});

test('the page writes palette files byte for byte as celbind-inspect palette does', async () => {
  const saving = (await import('node:module')).createRequire(import.meta.url)(join(root, 'viewer', 'saved_files.js'));
  for (const kind of ['act', 'pal', 'gpl']) {
    const out = join(work, `sprite0.${kind}`);
    inspect('palette', '--force', archivePath, '0', out);
    assert.deepEqual(Buffer.from(saving.paletteFile(kind, pal, 'sprite0')), readFileSync(out), kind);
  }
});
