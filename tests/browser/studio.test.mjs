// The page celbind-studio serves, in Debian's chromium, headless, against
// a running studio: a frame written to the folder appears in the page with
// the view kept; an axis dragged in the page lands in the folder's axes.csv
// and in the rebuilt archive, and undo writes it again; a broken frame
// shows its message while the last good archive stays, on disk and in the
// page; the sprite shown renamed away gives way to the nearest of its
// group. Every wait is on a state the page reaches.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchChromium, waitUntil } from './browser.mjs';
import { pcx24, pcx8, root } from './fixtures.mjs';
import { startStudio } from './studio.mjs';

const build = process.env.CELBIND_BUILD || join(root, 'build');
const work = mkdtempSync(join(tmpdir(), 'celbind-studio-page-'));
const folder = join(work, 'hero');
const archivePath = join(work, 'hero.kpx');
let studio, browser, page;
const troubles = [];

const pal = new Uint8Array(768);
pal.set([230, 180, 140, 40, 90, 200, 200, 40, 40], 3);
// A figure of `height` rows at (left, top) of a 40 x 56 frame.
function figure(left, top, height = 30) {
  const w = 40, h = 56;
  const indices = new Uint8Array(w * h);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < 12; ++x) indices[(top + y) * w + left + x] = y < 8 ? 1 : 2 + (x & 1);
  }
  return pcx8(w, h, indices, pal);
}

const viewer = (fn, arg) => page.evaluate(fn, arg);
const archiveShown = () => viewer(() => Number(document.body.dataset.studioArchive || 0));
function archiveAfter(version, what) {
  return waitUntil(page, (v) => Number(document.body.dataset.studioArchive || 0) > v, version, what,
    () => document.getElementById('studio-status').textContent);
}
const axisText = () => viewer(() => {
  const terms = [...document.querySelectorAll('#numbers dt')];
  return terms.find((t) => t.textContent === 'axis').nextElementSibling.textContent;
});
function storedAxes() {
  return execFileSync(join(build, 'bin', 'celbind-inspect'), ['axes', archivePath], { encoding: 'utf8' });
}

before(async () => {
  mkdirSync(folder);
  writeFileSync(join(folder, 'stand.pcx'), figure(14, 20));
  [[14, 20], [15, 21], [13, 20]].forEach(([x, y], i) => writeFileSync(join(folder, `walk${i + 1}.pcx`), figure(x, y)));
  writeFileSync(join(folder, 'groups.txt'), 'stand 0\nwalk 1\n');
  studio = await startStudio(folder).ready();
  await studio.line(/^built /);
  browser = await launchChromium();
  page = await browser.newPage();
  await page.setViewportSize({ width: 1400, height: 900 });
  page.on('console', (message) => message.type() === 'error' && troubles.push('console error: ' + message.text()));
  page.on('pageerror', (error) => troubles.push('uncaught: ' + error.message));
  page.on('request', (request) => {
    if (!request.url().startsWith(studio.origin + '/')) troubles.push('request: ' + request.url());
  });
  await page.goto(studio.address + '#g=1&i=2');
  await waitUntil(page, () => Number(document.body.dataset.studioArchive || 0) >= 1, null, 'the first archive');
  await page.waitForSelector('body[data-editing=ready]');
});

after(async () => {
  if (browser) await browser.close();
  if (studio) assert.deepEqual(await studio.stop(), { code: 0, signal: null });
  rmSync(work, { recursive: true, force: true });
  assert.deepEqual(troubles, [], 'no request elsewhere, console error or uncaught exception');
});

describe('the studio page', () => {
  test('a frame written to the folder appears; the sprite, zoom, mode and animation stay', async () => {
    await page.fill('#zoom', '6');
    await page.click('#grid');
    await page.keyboard.press('a');
    await page.click('#play');
    const shown = await archiveShown();
    const address = await viewer(() => location.hash);
    writeFileSync(join(folder, 'walk4.pcx'), figure(14, 22));
    await archiveAfter(shown, 'the archive with the new frame');
    assert.equal(await viewer(() => globalThis.celbindViewer.state.archive.sprites.length), 5);
    assert.equal(await viewer(() => location.hash), address);
    assert.equal(await page.inputValue('#zoom'), '6');
    assert.match(await page.textContent('#key-mode'), /^keys: axis mode/);
    assert.equal(await page.textContent('#play'), 'stop');
    // A frame saved again: the page shows its new pixels.
    const again = await archiveShown();
    writeFileSync(join(folder, 'walk2.pcx'), figure(15, 10, 44));
    await archiveAfter(again, 'the archive with walk2 drawn again');
    const size = await viewer(() => {
      const v = globalThis.celbindViewer;
      const p = v.spritePixels(v.state.current);
      return [p.width, p.height];
    });
    assert.deepEqual(size, [12, 44]);
    await page.click('#play');
  });

  test('a frame that brings a new colour: the page counts the frames as the palette is made again', async () => {
    const shown = await archiveShown();
    const counts = await viewer(() => Number(document.body.dataset.studioCountsShown || 0));
    const recoloured = new Uint8Array(pal);
    recoloured.set([20, 160, 90], 3 * 3);
    const indices = new Uint8Array(40 * 56);
    for (let y = 20; y < 50; ++y) for (let x = 14; x < 26; ++x) indices[y * 40 + x] = y < 28 ? 1 : 3;
    writeFileSync(join(folder, 'walk4.pcx'), pcx8(40, 56, indices, recoloured));
    await waitUntil(page, (n) => Number(document.body.dataset.studioCountsShown || 0) > n, counts, 'a count shown',
      () => document.getElementById('studio-status').textContent);
    await archiveAfter(shown, 'the archive on the palette made again');
    assert.match(await page.textContent('#studio-status'), /^studio: built 5 frames in \d+ ms, the palette made again$/);
    assert.equal(await viewer(() => document.getElementById('studio-progress').hidden), true);
  });

  test('an axis dragged lands in axes.csv and in the rebuilt archive; undo writes it again', async () => {
    const [x, y] = (await axisText()).split(', ').map(Number);
    const shown = await archiveShown();
    const saves = await viewer(() => Number(document.body.dataset.studioAxesSaved || 0));
    await page.fill('#zoom', '2');
    await waitUntil(page, () => document.getElementById('axis-canvas').dataset.zoom === '2', null, 'the axis view at 2x');
    await page.locator('#axis-canvas').scrollIntoViewIfNeeded();
    const box = await page.locator('#axis-canvas').boundingBox();
    const zoom = Number(await page.getAttribute('#axis-canvas', 'data-zoom'));
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 3 * zoom, box.y + box.height / 2 - 2 * zoom, { steps: 4 });
    await page.mouse.up();
    await waitUntil(page, (n) => Number(document.body.dataset.studioAxesSaved || 0) > n, saves, 'the axes saved',
      () => document.getElementById('message').textContent + ' / ' + document.getElementById('axis-summary').textContent);
    await archiveAfter(shown, 'the archive built with the new axis');
    assert.equal(await axisText(), `${x - 3}, ${y + 2}`);
    assert.match(storedAxes(), new RegExp(`^1,2,${x - 3},${y + 2},`, 'm'));
    // In the frame's own coordinates: the crop took 15 columns and 10 rows.
    assert.equal(readFileSync(join(folder, 'axes.csv'), 'utf8'), `name,x,y\nwalk2.pcx,${x - 3 + 15},${y + 2 + 10}\n`);

    const undone = await archiveShown();
    await page.keyboard.press('Control+z');
    await waitUntil(page, (n) => Number(document.body.dataset.studioAxesSaved || 0) > n + 1, saves, 'the undo saved');
    await archiveAfter(undone, 'the archive built after the undo');
    assert.equal(await axisText(), `${x}, ${y}`);
    assert.equal(readFileSync(join(folder, 'axes.csv'), 'utf8'), 'name,x,y\n');
    assert.match(storedAxes(), new RegExp(`^1,2,${x},${y},`, 'm'));
  });

  test('a palette variant goes into the folder as it changes', async () => {
    await page.keyboard.press('Escape');
    const box = await page.locator('#palette-grid').boundingBox();
    const side = box.width / 16;
    await page.mouse.click(box.x + 2 * side + side / 2, box.y + side / 2);
    await waitUntil(page, () => document.getElementById('variant-index').textContent === '2', null, 'index 2 picked');
    await page.fill('#variant-hex', '#123456');
    await page.dispatchEvent('#variant-hex', 'change');
    await waitUntil(page, () => Number(document.body.dataset.studioVariantsSaved || 0) >= 2, null, 'the variant saved twice');
    await waitUntil(page, () => !document.body.dataset.studioVariantWriting, null, 'no variant being written');
    const gpl = readFileSync(join(folder, 'variant.gpl'), 'utf8');
    assert.match(gpl, /^GIMP Palette\n# a palette variant celbind-studio keeps for its page\nName: variant\n/);
    assert.match(gpl, /^ 18  52  86\tIndex 2$/m);
    await page.selectOption('#palette-choice', 'own');
  });

  test('a variant comes back when the studio starts again; renamed, its file moves; removed, it goes', async () => {
    const variantsDone = (what) => waitUntil(page, () => !document.body.dataset.studioVariantWriting, null, what,
      () => document.getElementById('message').textContent);
    const artists = 'GIMP Palette\nName: dusk\n0 0 0\n9 9 9\n';
    writeFileSync(join(folder, 'mine.gpl'), artists);
    const saves = await viewer(() => Number(document.body.dataset.studioVariantsSaved || 0));
    await page.fill('#variant-name', 'dusk');
    await page.dispatchEvent('#variant-name', 'change');
    await waitUntil(page, (n) => Number(document.body.dataset.studioVariantsSaved || 0) > n, saves, 'the variant saved as dusk');
    await variantsDone('the variant moved');
    assert.ok(!existsSync(join(folder, 'variant.gpl')));
    assert.match(readFileSync(join(folder, 'dusk.gpl'), 'utf8'), /\nName: dusk\n(.*\n)* 18  52  86\tIndex 2\n/);

    // The studio started again: the page opened on it lists the variant.
    await page.goto('about:blank');
    assert.deepEqual(await studio.stop(), { code: 0, signal: null });
    studio = await startStudio(folder).ready();
    await studio.line(/^built /);
    await page.goto(studio.address + '#g=1&i=2');
    await waitUntil(page, () => document.body.dataset.studioVariantsRead === '1' &&
      Number(document.body.dataset.studioArchive || 0) >= 1, null, 'the variants read');
    await page.waitForSelector('body[data-editing=ready]');
    assert.deepEqual(await page.$$eval('#variant-choice option', (o) => o.map((x) => x.textContent)), ['dusk']);
    await page.selectOption('#palette-choice', 'variant');
    assert.deepEqual(await viewer(() => [...globalThis.celbindViewer.state.variantPalette.subarray(6, 9)]), [18, 52, 86]);

    // The artist's own palette of the same name is never the studio's to replace or remove.
    await page.click('#variant-remove');
    await variantsDone('the variant removed');
    assert.ok(!existsSync(join(folder, 'dusk.gpl')));
    assert.equal(await page.inputValue('#palette-choice'), 'own');
    await page.click('#variant-new');
    await variantsDone('the new variant written');
    await page.fill('#variant-name', 'mine');
    await page.dispatchEvent('#variant-name', 'change');
    await variantsDone('the variant renamed');
    assert.equal(await page.textContent('#message'), 'the variant mine stays in variant.gpl: mine.gpl is a file of the folder already');
    assert.match(readFileSync(join(folder, 'variant.gpl'), 'utf8'), /\nName: mine\n/);
    await page.click('#variant-remove');
    await variantsDone('the variant removed');
    assert.ok(!existsSync(join(folder, 'variant.gpl')));
    assert.equal(readFileSync(join(folder, 'mine.gpl'), 'utf8'), artists);
    await page.selectOption('#palette-choice', 'own');
  });

  test('the folder\'s names are shown; a frame\'s time set in the page goes into timing.csv', async () => {
    assert.match(await page.textContent('#groups button[data-group="1"]'), /^walk/);
    await page.fill('#frame-time', '120');
    await page.dispatchEvent('#frame-time', 'change');
    await waitUntil(page, () => Number(document.body.dataset.studioSettingsSaved || 0) >= 1, null,
      'the timing file saved', () => document.getElementById('message').textContent);
    assert.match(readFileSync(join(folder, 'timing.csv'), 'utf8'), /,120\b/);
    // The groups file, which the time did not change, is not written again.
    assert.equal(await viewer(() => document.body.dataset.studioSettingsSaved), '1');
    assert.equal(readFileSync(join(folder, 'groups.txt'), 'utf8'), 'stand 0\nwalk 1\n');
  });

  test('a group renamed in the page: the folder keeps the frames\' name, the build its number, the page the new name',
    async () => {
      const rename = async (name) => {
        const saves = await viewer(() => Number(document.body.dataset.studioSettingsSaved || 0));
        const shown = await archiveShown();
        await page.fill('#group-name', name);
        await page.press('#group-name', 'Enter');
        await waitUntil(page, (n) => Number(document.body.dataset.studioSettingsSaved || 0) > n, saves, 'the groups file saved',
          () => document.getElementById('message').textContent);
        await archiveAfter(shown, 'the archive built with the groups file ' + name + ' wrote');
        assert.equal(await viewer(() => document.body.dataset.studioState), 'built');
      };
      await page.click('#groups button[data-group="1"]');
      await rename('stride');
      assert.equal(readFileSync(join(folder, 'groups.txt'), 'utf8'), 'stand 0\nstride 1\nwalk 1\n');
      assert.match(storedAxes(), /^1,1,/m);
      assert.match(await page.textContent('#groups button[data-group="1"]'), /^stride/);
      // Renamed again: the name no frame has goes, the frames' own stays.
      await rename('pace');
      assert.equal(readFileSync(join(folder, 'groups.txt'), 'utf8'), 'stand 0\npace 1\nwalk 1\n');
      // The page opened again reads the name from the folder, and finds the
      // group its address names by it.
      const address = await viewer(() => location.hash);
      assert.match(address, /^#g=pace&i=\d$/);
      await page.reload();
      await waitUntil(page, () => Number(document.body.dataset.studioArchive || 0) >= 1 &&
        document.querySelector('#groups button[data-group="1"]')?.textContent.startsWith('pace'), null, 'the name read again');
      await page.waitForSelector('body[data-editing=ready]');
      assert.equal(await viewer(() => location.hash), address);
      await rename('walk');
      assert.equal(readFileSync(join(folder, 'groups.txt'), 'utf8'), 'stand 0\nwalk 1\n');

      // A folder with no groups file: the one the page makes names every action.
      const before = await archiveShown();
      rmSync(join(folder, 'groups.txt'));
      await archiveAfter(before, 'the archive built with no groups file');
      await page.reload();
      await waitUntil(page, () => Number(document.body.dataset.studioArchive || 0) >= 1, null, 'the archive again');
      await page.waitForSelector('body[data-editing=ready]');
      // Until then the page shows the frames' own action names.
      await waitUntil(page, () => document.querySelector('#groups button[data-group="1"]')?.textContent.startsWith('walk'),
        null, 'the frames\' action name shown with no groups file');
      await page.click('#groups button[data-group="1"]');
      await rename('stride');
      assert.equal(readFileSync(join(folder, 'groups.txt'), 'utf8'),
        "# each action's name and its group number\nstand 0\nstride 1\nwalk 1\n");
      const seeded = await archiveShown();
      writeFileSync(join(folder, 'groups.txt'), 'stand 0\nwalk 1\n');
      await archiveAfter(seeded, 'the archive built with the groups file as it was');
    });

  test('a broken frame shows its message; the last good archive stays on disk and in the page', async () => {
    const good = readFileSync(archivePath);
    const shown = await archiveShown();
    const broken = figure(14, 20).subarray(0, 200);
    writeFileSync(join(folder, 'walk3.pcx'), broken);
    await waitUntil(page, () => document.body.dataset.studioState === 'failed' &&
      document.querySelector('#studio-problems li[data-frame="walk3.pcx"]'), null, 'the broken frame named',
    () => document.getElementById('studio-status').textContent);
    assert.match(await page.textContent('#studio-problems'), /walk3\.pcx cannot be read as a frame/);
    assert.equal(await archiveShown(), shown);
    assert.deepEqual(readFileSync(archivePath), good);
    assert.equal(await viewer(() => globalThis.celbindViewer.state.archive.sprites.length), 5);
    writeFileSync(join(folder, 'walk3.pcx'), figure(13, 20));
    await archiveAfter(shown, 'the archive built again');
    assert.equal(await viewer(() => document.body.dataset.studioState), 'built');
    assert.equal(await page.textContent('#studio-problems'), '');
  });

  test('the frame shown renamed away: the page shows the nearest of its group, and the address follows', async () => {
    const shownSprite = () => viewer(() => {
      const v = globalThis.celbindViewer;
      const sprite = v.state.archive.sprites[v.state.current];
      return [sprite.group, sprite.image];
    });
    await viewer(() => { location.hash = '#g=1&i=4'; });
    await waitUntil(page, () => {
      const v = globalThis.celbindViewer;
      return v.state.archive.sprites[v.state.current].image === 4;
    }, null, 'walk4 shown');
    const shown = await archiveShown();
    renameSync(join(folder, 'walk4.pcx'), join(folder, 'walk7.pcx'));
    await archiveAfter(shown, 'the archive without walk4');
    assert.deepEqual(await shownSprite(), [1, 3]);
    assert.match(await viewer(() => location.hash), /^#g=[a-z]+&i=3$/);
    assert.equal(await page.textContent('#message'), 'group 1 image 4 is no longer in the archive');
    assert.equal(await page.getAttribute('#message', 'class'), 'note');
    const again = await archiveShown();
    renameSync(join(folder, 'walk7.pcx'), join(folder, 'walk4.pcx'));
    await archiveAfter(again, 'the archive with walk4 again');
    // An address typed wrong is still told as such after a build: the sprite shown was not taken away.
    await viewer(() => { location.hash = '#g=1&i=99'; });
    await waitUntil(page, () => /names no sprite/.test(document.getElementById('message').textContent), null,
      'the address told wrong');
    const typed = await archiveShown();
    writeFileSync(join(folder, 'walk3.pcx'), figure(13, 21));
    await archiveAfter(typed, 'the archive with walk3 drawn again');
    assert.match(await page.textContent('#message'), /names no sprite: group 1 has no image 99/);
  });

  test("a frame of more colours than a palette holds: the reduction's report folded under its first line", async () => {
    const shown = await archiveShown();
    const rgb = new Uint8Array(40 * 56 * 3);
    for (let i = 0; i < 40 * 56; ++i) rgb.set([i & 255, (i >> 8) * 40, 255 - (i & 255)], 3 * i);
    const kept = readFileSync(join(folder, 'walk2.pcx'));
    writeFileSync(join(folder, 'walk2.pcx'), pcx24(40, 56, rgb));
    await archiveAfter(shown, 'the archive with the palette reduced',
      () => document.getElementById('studio-problems').textContent);
    const folded = await viewer(() => {
      const details = document.getElementById('studio-notes');
      return details && { summary: details.querySelector('summary').textContent, open: details.open,
        more: details.querySelectorAll('li').length, items: document.querySelectorAll('#studio-problems > li').length };
    });
    assert.ok(folded, 'the notes folded');
    assert.match(folded.summary, /^note: \d+ colours in all, 255 on the palette \(reduced, no dithering\) \((\d+) more\)$/);
    assert.equal(Number(/\((\d+) more\)$/.exec(folded.summary)[1]), folded.more);
    assert.equal(folded.open, false);
    assert.equal(folded.items, 1, 'one line in all, above the grid');
    const reduced = await archiveShown();
    writeFileSync(join(folder, 'walk2.pcx'), kept);
    await archiveAfter(reduced, 'the archive on its own colours again');
    assert.equal(await page.textContent('#studio-problems'), '');
  });
});
