// The viewer page used by mouse and keyboard, in Debian's chromium,
// headless: the sprite's and the axis views within their panel at every
// zoom, the wheel's zoom, Space, arrows on a focused control, Tab and the
// focus ring, a phone's width, notes told from errors, the axis marks off
// the controls, the eyedropper, and variants from the sprite's own palette
// or the one shown. Each test opens a page of its own.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { launchChromium, openPage, showsText, waitUntil } from './browser.mjs';
import { pcx8, root } from './fixtures.mjs';

const build = process.env.CELBIND_BUILD || join(root, 'build');
const bin = (name) => join(build, 'bin', name);
const work = mkdtempSync(join(tmpdir(), 'celbind-tools-'));
const pagePath = join(work, 'tools.html');
let browser, opened;

// A 64 x 80 figure (the size the axis view once cut at zoom 4): index 1
// around, 2 in a band, 3 at the feet; index 0 at its corners.
function figure(width, height) {
  const indices = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      if ((x < 3 && y < 3) || (x > width - 4 && y < 3)) continue;
      indices[y * width + x] = y > height - 5 ? 3 : y % 10 < 3 ? 2 : 1;
    }
  }
  return indices;
}
const tall = figure(64, 80);
const count = (indices, v) => indices.reduce((n, i) => n + (i === v ? 1 : 0), 0);
const pal = new Uint8Array(768);
pal.set([10, 10, 10, 200, 120, 40, 40, 160, 90, 230, 30, 60], 0);

before(async () => {
  writeFileSync(join(work, 'tall.pcx'), pcx8(64, 80, tall, pal));
  writeFileSync(join(work, 'tall2.pcx'), pcx8(64, 80, tall.map((v) => (v === 2 ? 1 : v)), pal));
  writeFileSync(join(work, 'small.pcx'), pcx8(20, 20, figure(20, 20), pal));
  writeFileSync(join(work, 'good.act'), Uint8Array.from({ length: 768 }, (_, i) => (i * 5) & 255));
  writeFileSync(join(work, 'bad.act'), 'not a palette');
  // Group 0: two frames of the tall figure; group 1: a small sprite whose
  // axis lies 40 pixels below it.
  const answers = ['tools.kpx', 'tall.pcx', '0', '0', '32', '79', 'tall2.pcx', '0', '1', '32', '79',
    'small.pcx', '1', '0', '10', '60', ''];
  execFileSync(bin('celbind'), [], { cwd: work, input: answers.join('\n') + '\n', stdio: ['pipe', 'ignore', 'inherit'] });
  execFileSync(bin('celbind-inspect'), ['view', join(work, 'tools.kpx'), pagePath], { stdio: 'ignore' });
  browser = await launchChromium();
});
after(async () => {
  if (browser) await browser.close();
  rmSync(work, { recursive: true, force: true });
});
afterEach(async () => {
  if (!opened) return;
  const { page, troubles } = opened;
  opened = null;
  await page.close();
  assert.deepEqual(troubles, [], 'no request, console error or uncaught exception');
});

async function open(options = {}) {
  opened = await openPage(browser, pagePath, { hash: '#g=0&i=0', ...options });
  await opened.page.waitForSelector('body[data-editing=ready]');
  return opened.page;
}
const zoomIs = (page, z) => showsText(page, '#zoom-value', z + 'x');
async function setZoom(page, z) {
  await page.fill('#zoom', String(z));
  await page.evaluate(() => document.activeElement.blur());
  await zoomIs(page, z);
}
const rectOf = (page, selector) => page.evaluate((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
}, selector);

describe('the views within their panel', () => {
  test('the sprite view and the axis view stay inside the panel at every zoom, and scroll', async () => {
    const page = await open({ width: 1280, height: 800 });
    const panel = await rectOf(page, '#detail');
    for (const [mode, stage, canvas] of [['browsing', '#sprite-stage', '#sprite-canvas'], ['axis', '#axis-stage', '#axis-canvas']]) {
      if (mode === 'axis') {
        await page.click('#axis-mode');
        await page.waitForFunction(() => !document.getElementById('axis-panel').hidden);
      }
      for (const z of [1, 4, 8, 16]) {
        await setZoom(page, z);
        if (mode === 'axis') {
          await waitUntil(page, (v) => document.getElementById('axis-canvas').dataset.zoom === String(v), z, `axis view at ${z}x`);
        }
        const box = await rectOf(page, stage), drawn = await rectOf(page, canvas);
        assert.ok(box.left >= panel.left && box.right <= panel.right, `${mode} at ${z}x: ${JSON.stringify(box)} in ${JSON.stringify(panel)}`);
        if (drawn.width > box.width) {
          // Wider than the panel: scrolled to, never cut off.
          const scrolls = await page.evaluate((s) => { const e = document.querySelector(s); return e.scrollWidth > e.clientWidth; }, stage);
          assert.ok(scrolls, `${mode} at ${z}x scrolls`);
        }
      }
    }
  });

  test('the wheel over the sprite zooms, in browsing and in axis mode', async () => {
    const page = await open();
    await setZoom(page, 3);
    const wheelOver = async (selector, deltaY) => {
      const box = await rectOf(page, selector);
      await page.mouse.move(box.left + Math.min(20, box.width / 2), box.top + Math.min(20, box.height / 2));
      await page.mouse.wheel(0, deltaY);
    };
    await wheelOver('#sprite-canvas', -100);
    await zoomIs(page, 4);
    await wheelOver('#sprite-canvas', 100);
    await zoomIs(page, 3);
    await page.keyboard.press('a');
    await page.waitForFunction(() => !document.getElementById('axis-panel').hidden);
    await wheelOver('#axis-canvas', -100);
    await zoomIs(page, 4);
  });

  test('a crosshair below the sprite stays inside its view, off the zoom slider', async () => {
    const page = await open({ hash: '#g=1&i=0' });
    await setZoom(page, 2);
    await waitUntil(page, () => document.querySelector('#numbers dd:nth-of-type(4)').textContent === '10, 60', null, 'the small sprite');
    const stage = await rectOf(page, '#sprite-stage'), slider = await rectOf(page, '#zoom');
    assert.ok(stage.bottom <= slider.top, `the view ${JSON.stringify(stage)} ends above the slider ${JSON.stringify(slider)}`);
    const onSlider = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y).id, { x: slider.left + slider.width / 2, y: slider.top + slider.height / 2 });
    assert.equal(onSlider, 'zoom');
  });

  test('at a phone\'s width the grid stays usable', async () => {
    const page = await open({ width: 390, height: 844 });
    const grid = await rectOf(page, '#grid');
    assert.ok(grid.width >= 300 && grid.height >= 200, JSON.stringify(grid));
    await page.click('.cell[data-number="1"]');
    await waitUntil(page, () => location.hash === '#g=0&i=1', null, 'the cell clicked selected');
  });
});

describe('keys', () => {
  test('Space plays and stops even after a button was clicked, which it does not press', async () => {
    const page = await open();
    await page.evaluate(() => {
      globalThis.stepsPressed = 0;
      document.getElementById('step-forward').addEventListener('click', () => ++globalThis.stepsPressed);
    });
    await page.click('#step-forward');
    await showsText(page, '#frame-text', 'image 1 (2 of 2)');
    await page.keyboard.press(' ');
    await showsText(page, '#play', 'stop');
    await page.keyboard.press(' ');
    await showsText(page, '#play', 'play');
    assert.equal(await page.evaluate(() => globalThis.stepsPressed), 1);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'step-forward');
  });

  test('arrow keys on a focused slider or field act on it, not on the axis', async () => {
    const page = await open();
    await page.keyboard.press('a');
    await page.waitForFunction(() => !document.getElementById('axis-panel').hidden);
    const axis = () => page.evaluate(() => document.querySelector('#numbers dd:nth-of-type(4)').textContent);
    assert.equal(await axis(), '32, 79');
    for (const [id, key, value] of [['axis-opacity', 'ArrowRight', '46'], ['fps', 'ArrowUp', '9'], ['zoom', 'ArrowLeft', null]]) {
      const before = await page.inputValue('#' + id);
      await page.focus('#' + id);
      await page.keyboard.press(key);
      await waitUntil(page, ([i, b, v]) => (v === null ? document.getElementById(i).value !== b : document.getElementById(i).value === v),
        [id, before, value], `${id} moved by ${key}`, ([i]) => document.getElementById(i).value);
      assert.equal(await axis(), '32, 79', `${key} on ${id}`);
    }
    // Off the controls, the arrows move the sprite again.
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press('ArrowRight');
    await waitUntil(page, () => document.querySelector('#numbers dd:nth-of-type(4)').textContent === '31, 79', null, 'the axis moved');
  });

  test('Tab reaches every control, each with a visible focus ring', async () => {
    const page = await open();
    await page.keyboard.press('a'); // the axis panel's controls too
    await page.waitForFunction(() => !document.getElementById('axis-panel').hidden);
    await page.evaluate(() => document.activeElement.blur());
    const reached = new Map();
    for (let i = 0; i < 120; ++i) {
      await page.keyboard.press('Tab');
      const seen = await page.evaluate(() => {
        const e = document.activeElement;
        // A file input is shown by its label, which takes the ring.
        const shown = e.type === 'file' ? e.closest('label') : e;
        const style = getComputedStyle(shown);
        return { id: e.id || e.className || e.tagName, ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0 };
      });
      // Round once: past the last control the focus leaves the page.
      if (reached.has(seen.id)) break;
      reached.set(seen.id, seen.ring);
    }
    for (const id of ['archive-input', 'palette-choice', 'palette-input', 'grid', 'zoom', 'axis-mode', 'axis-ref', 'axis-opacity',
      'align-one', 'align-range', 'save-archive', 'variant-own', 'variant-new', 'variant-file', 'fps', 'play']) {
      assert.ok(reached.has(id), `Tab reaches ${id} (reached: ${[...reached.keys()].join(' ')})`);
    }
    const ringless = [...reached].filter(([, ring]) => !ring).map(([id]) => id);
    assert.deepEqual(ringless, [], 'every control focused by Tab shows a ring');
  });
});

describe('messages and palette tools', () => {
  test('a note is told apart from an error', async () => {
    const page = await open();
    await page.setInputFiles('#palette-input', join(work, 'good.act'));
    await showsText(page, '#message', 'palette from good.act');
    const note = await page.evaluate(() => [document.getElementById('message').className, getComputedStyle(document.getElementById('message')).color]);
    await page.setInputFiles('#palette-input', join(work, 'bad.act'));
    await waitUntil(page, () => document.getElementById('message').className === 'error', null, 'an error shown');
    const error = await page.evaluate(() => getComputedStyle(document.getElementById('message')).color);
    assert.equal(note[0], 'note');
    assert.notEqual(note[1], error);
  });

  test('an empty bar shows no sign, on opening and once a message is gone', async () => {
    const page = await open();
    const sign = () => page.evaluate(() => getComputedStyle(document.getElementById('message'), '::before').content);
    assert.equal(await sign(), 'none');
    await page.setInputFiles('#palette-input', join(work, 'bad.act'));
    await waitUntil(page, () => document.getElementById('message').className === 'error', null, 'an error shown');
    assert.notEqual(await sign(), 'none');
    // Sprite 0 lends its palette: the bar is cleared.
    await page.selectOption('#palette-choice', 'sprite');
    await waitUntil(page, () => document.getElementById('message').textContent === '', null, 'the message gone');
    assert.equal(await sign(), 'none');
  });

  test('the eyedropper picks a pixel\'s index and marks every pixel that uses it', async () => {
    const page = await open();
    await setZoom(page, 2);
    const box = await rectOf(page, '#sprite-canvas');
    // The pixel (10, 1) of the tall figure: index 2, in a band.
    await page.mouse.click(box.left + 10 * 2 + 1, box.top + 1 * 2 + 1);
    await showsText(page, '#pick-text', `index 2 (#28a05a): ${count(tall, 2)} pixels of this sprite`);
    assert.equal(await page.getAttribute('#sprite-canvas', 'data-marked'), String(count(tall, 2)));
    assert.equal(await page.textContent('#variant-index'), '2');
    // The mark follows to the next sprite, which uses the index less.
    await page.keyboard.press('ArrowRight');
    await showsText(page, '#pick-text', 'index 2 (#28a05a): 0 pixels of this sprite');
    await page.click('#pick-clear');
    await waitUntil(page, () => document.getElementById('pick-clear').hidden && document.getElementById('sprite-canvas').dataset.marked === '',
      null, 'the mark cleared');
  });

  test('a new variant starts from the sprite\'s own palette or from the one shown, as chosen', async () => {
    const page = await open();
    const box = await rectOf(page, '#palette-grid');
    const side = box.width / 16;
    await page.mouse.click(box.left + 3 * side + side / 2, box.top + side / 2); // index 3
    await waitUntil(page, () => document.getElementById('variant-index').textContent === '3', null, 'index 3 chosen');
    await page.fill('#variant-hex', '#123456');
    await page.dispatchEvent('#variant-hex', 'change');
    await waitUntil(page, () => document.getElementById('variant-hex').value === '#123456', null, 'index 3 coloured');
    const colourOf3 = () => page.evaluate(() => {
      const v = globalThis.celbindPaletteVariants.variants;
      const p = v[v.length - 1].palette;
      return [v.length, p[9], p[10], p[11]].join(',');
    });
    await page.click('#variant-new');
    await waitUntil(page, () => document.getElementById('variant-choice').options.length === 2, null, 'a second variant');
    assert.equal(await colourOf3(), '2,18,52,86', 'from the palette shown: the first variant\'s colour');
    await page.click('#variant-own');
    await waitUntil(page, () => document.getElementById('variant-choice').options.length === 3, null, 'a third variant');
    assert.equal(await colourOf3(), '3,230,30,60', 'from the sprite\'s own palette');
  });
});
