// Action names and frame times in the viewer page, in Debian's chromium,
// headless: the groups file's names in the list, the headings and the
// address; a name and a time edited and saved as the files they came from;
// an animation played at its frames' times, pingpong, on the page's own
// clock, which the test moves (never a wait on time).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { atAddress, launchChromium, openPage, showsText, waitUntil } from './browser.mjs';
import { root } from './fixtures.mjs';

const build = process.env.CELBIND_BUILD || join(root, 'build');
const bin = (name) => join(build, 'bin', name);
const work = mkdtempSync(join(tmpdir(), 'celbind-names-'));
const frames = join(work, 'frames');
const groupsFile = join(work, 'groups.txt');
const timingFile = join(work, 'timing.csv');
const pagePath = join(work, 'hero.html');
let browser;
const opened = [];

const run = (program, args, options = {}) => execFileSync(bin(program), args, { cwd: work, encoding: 'latin1', ...options });

before(async () => {
  mkdirSync(frames);
  ['walk_0', 'walk_1', 'walk_2', 'walk_3', 'run d2_0', 'run d2_1'].forEach((name, i) =>
    run('celbind-mkpcx', [join(frames, name + '.pcx'), `${8 + i}x10`, '--seed', String(i + 1)]));
  writeFileSync(groupsFile, '# the hero\nwalk 0\nrun d2 1\n');
  writeFileSync(timingFile, '# drawn times\nwalk,*,,pingpong\nwalk_1.pcx,80\n0,2,120\nrun d2,*,50\n');
  const answers = run('celbind-script', ['new', '--groups', groupsFile, '--archive', 'hero.kpx', frames]);
  run('celbind', [], { input: answers });
  run('celbind-inspect', ['view', '--groups', groupsFile, '--timing', timingFile, 'hero.kpx', pagePath]);
  browser = await launchChromium();
});
after(async () => {
  if (browser) await browser.close();
  rmSync(work, { recursive: true, force: true });
  for (const { troubles } of opened) assert.deepEqual(troubles, [], 'no request, console error or uncaught exception');
});

async function open(hash = '', file = pagePath) {
  const shown = await openPage(browser, file, { hash });
  opened.push(shown);
  return shown.page;
}

async function saved(page, button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  const path = join(work, 'saved-' + download.suggestedFilename());
  await download.saveAs(path);
  return { name: download.suggestedFilename(), text: readFileSync(path, 'utf8') };
}

const groupTerm = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#numbers dt')].find((t) => t.textContent === 'group').nextElementSibling.textContent);

describe('action names', () => {
  test('name the groups in the list, the headings, the numbers and the address', async () => {
    const page = await open('#g=run%20d2');
    await atAddress(page, '#g=run%20d2&i=0');
    assert.deepEqual(await page.$$eval('#groups button', (b) => b.map((x) => [x.firstChild.textContent, x.title])),
      [['walk', 'walk, group 0'], ['run d2', 'run d2, group 1']]);
    assert.equal(await groupTerm(page), '1 (run d2)');
    await page.click('#groups button[data-group="0"]');
    await atAddress(page, '#g=walk&i=0');
    await waitUntil(page, () => [...document.querySelectorAll('.heading')].some((h) => h.textContent === 'walk, group 0 (4)'), null,
      'the heading of walk', () => [...document.querySelectorAll('.heading')].map((h) => h.textContent));
    await page.evaluate(() => { location.hash = '#g=jump'; });
    await showsText(page, '#message', 'the address #g=jump names no sprite: no group is named jump');
    await page.close();
  });

  test('a name typed is shown everywhere and saved in the groups file, its times following it', async () => {
    const page = await open('#g=walk&i=1');
    await page.fill('#group-name', 'stroll');
    await page.press('#group-name', 'Enter');
    await atAddress(page, '#g=stroll&i=1');
    await showsText(page, '#groups button[data-group="0"] span', 'stroll');
    await page.fill('#group-name', 'run d2');
    await page.press('#group-name', 'Enter');
    await showsText(page, '#message', 'run d2 is the name of group 1');
    assert.equal(await page.inputValue('#group-name'), 'stroll');
    const groups = await saved(page, '#save-groups');
    // walk stays, after the name shown: new finds the frames walk_0.pcx ... by it.
    assert.deepEqual(groups, { name: 'groups.txt', text: '# the hero\nstroll 0\nwalk 0\nrun d2 1\n' });
    const timing = await saved(page, '#save-timing');
    assert.deepEqual(timing, { name: 'timing.csv', text: '# drawn times\nstroll,*,,pingpong\nstroll,1,80\n0,2,120\nrun d2,*,50\n' });
    // What the page saved is what the tools read.
    writeFileSync(join(work, 'stroll-groups.txt'), groups.text);
    writeFileSync(join(work, 'stroll-timing.csv'), timing.text);
    const said = run('celbind-inspect', ['anim', '--groups', 'stroll-groups.txt', '--timing', 'stroll-timing.csv', 'hero.kpx',
      'stroll', 'stroll.gif']);
    assert.match(said, /6 frames at scale 1, 80 to 120 ms a frame, 600 ms a loop, pingpong/);
    // The frames are built again with it, into the same groups, shown by the new name.
    const answers = run('celbind-script', ['new', '--groups', 'stroll-groups.txt', '--archive', 'stroll.kpx', frames]);
    run('celbind', [], { input: answers });
    assert.equal(run('celbind-inspect', ['axes', 'stroll.kpx']), run('celbind-inspect', ['axes', 'hero.kpx']));
    run('celbind-inspect', ['view', '--groups', 'stroll-groups.txt', 'stroll.kpx', 'stroll.html']);
    const again = await open('#g=stroll&i=1', join(work, 'stroll.html'));
    await showsText(again, '#groups button[data-group="0"] span', 'stroll');
    await again.close();
    await page.close();
  });
});

describe('the installed page', () => {
  test('reads a timing file before its groups file, and plays by both once both are there', async () => {
    const page = await open('', join(build, 'viewer', 'viewer.html'));
    await page.setInputFiles('#archive-input', join(work, 'hero.kpx'));
    await waitUntil(page, () => document.body.dataset.ready === 'yes' && document.querySelectorAll('#groups button').length === 2,
      null, 'the archive');
    await page.setInputFiles('#settings-input', timingFile);
    await showsText(page, '#message', 'timing.csv:2: no groups file gives the action "walk" a group');
    await page.setInputFiles('#settings-input', groupsFile);
    await showsText(page, '#message', 'names from groups.txt');
    await showsText(page, '#groups button[data-group="1"] span', 'run d2');
    await page.click('#groups button[data-group="1"]');
    await showsText(page, '#frame-time-source', 'the time of every frame of run d2');
    writeFileSync(join(work, 'broken.txt'), 'walk 0\nrun d2 one\n');
    await page.setInputFiles('#settings-input', join(work, 'broken.txt'));
    await showsText(page, '#message', 'broken.txt:2: not an action and a group number from -32768 to 32767: run d2 one');
    await showsText(page, '#groups button[data-group="1"] span', 'run d2');
    await page.close();
  });
});

describe('frame times', () => {
  test('a frame shows its time under it, edited by field and keys and saved', async () => {
    const page = await open('#g=walk&i=2');
    await waitUntil(page, () => document.getElementById('frame-time').value === '120', null, 'the time of image 2',
      () => document.getElementById('frame-time').value);
    await showsText(page, '#frame-time-source', "image 2's own time");
    await page.focus('#grid');
    await page.keyboard.press('.');
    await waitUntil(page, () => document.getElementById('frame-time').value === '130', null, '. to lengthen it');
    await page.keyboard.press('Shift+Comma');
    await waitUntil(page, () => document.getElementById('frame-time').value === '30', null, 'Shift+, to shorten it by 100');
    await page.fill('#frame-time', '200');
    await page.press('#frame-time', 'Enter');
    await showsText(page, '#message', 'image 2 shows for 200 ms; save the timing file to keep it');
    await page.click('#groups button[data-group="1"]');
    await atAddress(page, '#g=run%20d2&i=0');
    await showsText(page, '#frame-time-source', 'the time of every frame of run d2');
    assert.equal(await page.inputValue('#frame-time'), '50');
    await page.fill('#frame-time', '65');
    await page.press('#frame-time', 'Enter');
    await page.selectOption('#group-direction', 'reverse');
    const timing = await saved(page, '#save-timing');
    assert.equal(timing.text, '# drawn times\nwalk,*,,pingpong\nwalk_1.pcx,80\n0,2,200\nrun d2,*,50,reverse\nrun d2,0,65\n');
    await page.close();
  });

  test('an animation plays each frame for its time, back and forth', async () => {
    const page = await open('#g=walk&i=0');
    await page.evaluate(() => celbindViewer.useManualClock());
    const images = await page.evaluate(() => Object.fromEntries(celbindViewer.state.archive.sprites.map((s) => [s.number, s.image])));
    await page.click('#play');
    await showsText(page, '#play', 'stop');
    const shows = (image, what) => waitUntil(page, ([i, map]) => map[document.getElementById('anim-canvas').dataset.frame] === i,
      [image, images], what, () => document.getElementById('frame-text').textContent);
    // Images 0 and 3 at the frame rate's 125 ms (8 a second), 1 at 80, 2
    // at 120; back and forth: 0 1 2 3 2 1, then 0 again.
    await shows(0, 'image 0 at the start');
    const steps = [[124, 0], [1, 1], [79, 1], [1, 2], [120, 3], [125, 2], [120, 1], [80, 0]];
    let elapsed = 0;
    for (const [ms, image] of steps) {
      await page.evaluate((t) => celbindViewer.state.clock.advance(t), ms);
      elapsed += ms;
      await shows(image, `image ${image} at ${elapsed} ms`);
    }
    await page.click('#play');
    await showsText(page, '#play', 'play');
    assert.equal(await page.evaluate(() => celbindViewer.state.clock.pending()), 0, 'stopping leaves no timer');
    await page.close();
  });
});
