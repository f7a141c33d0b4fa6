// celbind-studio on a generated character, the page in headless chromium.
//
//   node bench/studio_bench.mjs BIN_DIR WORK FRAMES [ROUNDS]
//
// Each figure is the median of ROUNDS (default 5) and its best; a stage's
// share is of the median total. Times from a file's write are the page's
// clock against node's (both the machine's wall clock).
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import zlib from 'node:zlib';
import { launchChromium } from '../tests/browser/browser.mjs';
import { startStudio, studioState } from '../tests/browser/studio.mjs';

const [bin, work, frameCount, roundsText] = process.argv.slice(2);
const frames = Number(frameCount);
const rounds = Number(roundsText || 5);
const W = 640, H = 512;
const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
const best = (list) => Math.min(...list);
const ms = (v) => v.toFixed(0) + ' ms';

// ---- An RGBA PNG writer: zlib from node, CRC-32 by its table.
const table = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = table[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
function png(rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(W, 0);
  header.writeUInt32BE(H, 4);
  header[8] = 8;
  header[9] = 6;
  const raw = Buffer.alloc((W * 4 + 1) * H);
  for (let y = 0; y < H; ++y) Buffer.from(rgba.buffer, y * W * 4, W * 4).copy(raw, y * (W * 4 + 1) + 1);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw, { level: 6 })), chunk('IEND', Buffer.alloc(0))]);
}

// A figure of some 200 x 300 pixels shaded in 48 colours, its limbs and
// place moving from frame to frame; `extra` paints one pixel a colour no
// other frame has.
const shades = Array.from({ length: 48 }, (_, i) => [40 + i * 4, 90 + ((i * 37) % 120), 200 - i * 3]);
function frame(n, extra = false) {
  const rgba = new Uint8Array(W * H * 4);
  const put = (x, y, c) => {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    const at = (y * W + x) * 4;
    rgba[at] = c[0]; rgba[at + 1] = c[1]; rgba[at + 2] = c[2]; rgba[at + 3] = 255;
  };
  const cx = 320 + Math.round(30 * Math.sin(n / 7)), top = 120 + (n % 8);
  const ellipse = (ox, oy, rx, ry, shift) => {
    for (let y = -ry; y <= ry; ++y) {
      for (let x = -rx; x <= rx; ++x) {
        const d = (x * x) / (rx * rx) + (y * y) / (ry * ry);
        if (d <= 1) put(ox + x, oy + y, shades[(Math.floor(d * 20) + shift) % 48]);
      }
    }
  };
  ellipse(cx, top + 40, 36, 40, 0);               // head
  ellipse(cx, top + 160, 60, 90, 8);              // body
  const swing = Math.round(25 * Math.sin(n / 3));
  ellipse(cx - 30 + swing, top + 300, 18, 60, 20); // legs
  ellipse(cx + 30 - swing, top + 300, 18, 60, 20);
  ellipse(cx - 75, top + 150 - swing, 14, 55, 30); // arms
  ellipse(cx + 75, top + 150 + swing, 14, 55, 30);
  if (extra) put(cx, top + 160, [1, 2, 3 + (n % 200)]);
  return png(rgba);
}

const folder = join(work, 'hero');
mkdirSync(folder, { recursive: true });
const name = (i) => `walk${i + 1}.png`;
for (let i = 0; i < frames; ++i) writeFileSync(join(folder, name(i)), frame(i));
console.log(`character: ${frames} frames of ${W}x${H} RGBA PNG, 48 colours`);

// ---- The README's commands, for the full build's time.
function fullBuild() {
  rmSync(join(work, 'full'), { recursive: true, force: true });
  const started = performance.now();
  execFileSync(join(bin, 'celbind-script'), ['unify', folder, join(work, 'full')], { stdio: 'ignore' });
  const answers = execFileSync(join(bin, 'celbind-script'), ['new', '--shared', '--archive', join(work, 'full.kpx'),
    join(work, 'full')]);
  execFileSync(join(bin, 'celbind'), ['-c', '-f', '-p', '-q'], { input: answers, stdio: ['pipe', 'ignore', 'ignore'] });
  return performance.now() - started;
}
const full = [];
for (let r = 0; r < rounds; ++r) full.push(fullBuild());

const browser = await launchChromium();
const shownAfter = (page, version) => page.waitForFunction(
  (v) => performance.getEntriesByName('celbind-studio-painted-' + (v + 1)).length > 0 ||
    Number(document.body.dataset.studioArchive || 0) > v + 1, version, { timeout: 120000 });
const pageTimes = (page, version) => page.evaluate((v) => {
  const at = (n) => { const e = performance.getEntriesByName(n + v)[0]; return e ? performance.timeOrigin + e.startTime : NaN; };
  return { told: at('celbind-studio-told-'), fetched: at('celbind-studio-fetched-'), shown: at('celbind-studio-shown-'),
    painted: at('celbind-studio-painted-') };
}, version);

// ---- First grid from the studio's start.
const starts = [];
let studio, page;
for (let r = 0; r < rounds; ++r) {
  rmSync(join(work, 'hero.kpx'), { force: true });
  const started = Date.now();
  studio = await startStudio(folder).ready();
  page = await browser.newPage();
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto(studio.address + '#g=0&i=1');
  await page.waitForFunction(() => performance.getEntriesByName('celbind-grid-painted').length > 0, null, { timeout: 120000 });
  starts.push(await page.evaluate(() => performance.timeOrigin + performance.getEntriesByName('celbind-grid-painted')[0].startTime) - started);
  if (r < rounds - 1) {
    await page.close();
    await studio.stop();
  }
}
await page.waitForSelector('body[data-editing=ready]');
console.log(`archive: ${(statSync(join(work, 'hero.kpx')).size / 1048576).toFixed(1)} MiB (-c -f -p)`);

// One save, timed from the end of its write to the page's repaint.
async function save(i, extra) {
  const version = (await studioState(studio)).archive;
  await page.waitForFunction((v) => Number(document.body.dataset.studioArchive || 0) >= v, version);
  const bytes = frame(i, extra);
  const counted = () => page.evaluate(() => Number(document.body.dataset.studioCountsShown || 0));
  const countsBefore = await counted();
  writeFileSync(join(folder, name(i)), bytes);
  const written = Date.now();
  await shownAfter(page, version);
  const state = await studioState(studio);
  const t = await pageTimes(page, version + 1);
  return { total: t.painted - written, built: state.builtAt - written, studio: state.ms, stages: state.stages,
    told: t.told - written, counts: (await counted()) - countsBefore,
    fetch: t.fetched - t.told, open: t.shown - t.fetched, paint: t.painted - t.shown, paletteMade: state.paletteMade };
}

function report(title, runs, goal) {
  const totals = runs.map((r) => r.total);
  const m = median(totals);
  const mid = runs[totals.indexOf(m)];
  console.log(`${title}: median ${ms(m)}, best ${ms(best(totals))}${goal ? ' (goal: ' + goal + ')' : ''}`);
  const share = (v) => `${ms(v)} (${Math.round((100 * v) / m)} %)`;
  const watch = mid.told - mid.studio;
  console.log(`  the folder's watch, quiet wait and the page told: ${share(watch)}`);
  for (const [stage, value] of Object.entries(mid.stages)) console.log(`  studio ${stage}: ${share(value)}`);
  console.log(`  the page fetches the archive: ${share(mid.fetch)}`);
  console.log(`  the page opens it: ${share(mid.open)}`);
  console.log(`  to the repaint: ${share(mid.paint)}`);
}

const usual = [];
for (let r = 0; r < rounds; ++r) usual.push(await save((r * 37) % frames, false));
const newColours = [];
for (let r = 0; r < rounds; ++r) newColours.push(await save((r * 53 + 11) % frames, true));

// ---- An axis fix: the key in the page to axes.csv on disk (the page's
// answer from the studio), and to the rebuilt archive shown.
await page.click('#grid');
await page.keyboard.press('a');
const toDisk = [], toShown = [], pageWork = [], written = [], rebuilt = [];
for (let r = 0; r < rounds; ++r) {
  const version = (await studioState(studio)).archive;
  await page.waitForFunction((v) => Number(document.body.dataset.studioArchive || 0) >= v, version);
  const saved = await page.evaluate(() => Number(document.body.dataset.studioAxesSaved || 0));
  const pressed = await page.evaluate(() => performance.timeOrigin + performance.now());
  await page.keyboard.press(r % 2 ? 'ArrowRight' : 'ArrowLeft');
  await page.waitForFunction((n) => Number(document.body.dataset.studioAxesSaved || 0) > n, saved);
  toDisk.push(await page.evaluate(() => performance.timeOrigin + performance.now()) - pressed);
  pageWork.push(await page.evaluate((at) => {
    const changed = performance.getEntriesByName('celbind-studio-axes-changed').pop();
    return performance.timeOrigin + changed.startTime - at;
  }, pressed));
  await shownAfter(page, version);
  const t = await pageTimes(page, version + 1);
  toShown.push(t.painted - pressed);
  const state = await studioState(studio);
  written.push(state.savedAt - pressed);
  rebuilt.push(state.builtAt - pressed);
}

console.log(`first grid from the studio's start: median ${ms(median(starts))}, best ${ms(best(starts))} (goal: under 1 s)`);
report('a saved frame, its colours in the palette, to the repaint', usual, 'under 150 ms');
report('a saved frame with a new colour (palette made again), to the repaint', newColours,
  `no longer than a full build: ${ms(median(full))}`);
console.log(`  the page showed the frames counted ${median(newColours.map((r) => r.counts))} times as it went (median)`);
const builtAgain = median(newColours.map((r) => r.built));
console.log(`  full build by the README's commands (unify, new, celbind -c -f -p): median ${ms(median(full))}, ` +
  `best ${ms(best(full))}; ratio ${(median(newColours.map((r) => r.total)) / median(full)).toFixed(2)} to the ` +
  `repaint, ${(builtAgain / median(full)).toFixed(2)} to the archive rebuilt on disk (${ms(builtAgain)})`);
console.log(`an axis fix in the page (a key), to axes.csv written: median ${ms(median(written))} ` +
  `(best ${ms(best(written))}); to the archive rebuilt on disk: median ${ms(median(rebuilt))} ` +
  `(best ${ms(best(rebuilt))}) (goal: under 100 ms)`);
console.log(`  the page's own redraw before it sends: median ${ms(median(pageWork))}; the page told it is saved: ` +
  `median ${ms(median(toDisk))}; the rebuilt archive shown in the page: median ${ms(median(toShown))}`);
await browser.close();
await studio.stop();
