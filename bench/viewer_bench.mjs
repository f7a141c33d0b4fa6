// The viewer page in headless chromium.
//
//   node bench/viewer_bench.mjs PAGE.html INSTALLED.html ARCHIVE [ROUNDS]
//       the page written by `celbind-inspect view` over ARCHIVE: time to
//       the first painted grid and to the whole archive read, the same
//       archive chosen in the installed page, the JavaScript PCX decoder's
//       nanoseconds a pixel, the page's memory after scrolling every group
//   node bench/viewer_bench.mjs --goals PAGE.html INSTALLED.html ARCHIVE REAL_ARCHIVE [ROUNDS]
//       the figures bench/goals_bench.sh holds against their peers, one
//       "name value" line each
//   node bench/viewer_bench.mjs --keys PAGE.html [ROUNDS]
//       a page of many links to one large sprite: the time to open it and
//       each arrow key's, to the page's answer
//
// Each figure is the best of ROUNDS (default 5).
import { readFileSync } from 'node:fs';
import { launchChromium, openPage } from '../tests/browser/browser.mjs';
import { reading } from '../tests/browser/fixtures.mjs';

const args = process.argv.slice(2);
const mode = args[0].startsWith('--') ? args.shift() : '--report';
const browser = await launchChromium();
const mib = (bytes) => (bytes / 1048576).toFixed(1);
const best = (list) => Math.min(...list);
const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];

async function metrics(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('HeapProfiler.collectGarbage');
  await session.send('Performance.enable');
  const { metrics: list } = await session.send('Performance.getMetrics');
  await session.detach();
  return Object.fromEntries(list.map((m) => [m.name, m.value]));
}

// The page view wrote, from navigation start: to the first painted grid,
// and to the whole archive read.
async function embeddedTimes(file, rounds) {
  const grid = [], whole = [];
  for (let round = 0; round < rounds; ++round) {
    const { page } = await openPage(browser, file);
    await page.waitForFunction(() => performance.getEntriesByName('celbind-grid-painted').length > 0);
    const [g, w] = await page.evaluate(() => ['celbind-grid-painted', 'celbind-archive-ready'].map((n) => performance.getEntriesByName(n)[0].startTime));
    grid.push(g);
    whole.push(w);
    await page.close();
  }
  return { grid, whole };
}

// The installed page, from the archive's choice to the first painted grid.
async function chosenTimes(installed, archive, rounds) {
  const times = [];
  for (let round = 0; round < rounds; ++round) {
    const { page } = await openPage(browser, installed);
    await page.setInputFiles('#archive-input', archive);
    await page.waitForFunction(() => performance.getEntriesByName('celbind-grid-painted').length > 0);
    times.push(await page.evaluate(() => performance.getEntriesByName('celbind-grid-painted')[0].startTime -
      performance.getEntriesByName('celbind-file-chosen')[0].startTime));
    await page.close();
  }
  return times;
}

// The page's decoder over every sprite that holds data, in the page's
// wall time: nanoseconds a pixel, best of the rounds.
async function pageDecoder(page, rounds) {
  return page.evaluate((rounds) => {
    const archive = globalThis.celbindViewer.state.archive;
    let fastest = Infinity, pixels = 0;
    for (let round = 0; round < rounds; ++round) {
      pixels = 0;
      const start = performance.now();
      for (const s of archive.sprites) {
        if (s.linked) continue;
        const d = globalThis.CelbindReading.decodeSprite(archive, s.number);
        if (!d.problem) pixels += d.width * d.height;
      }
      fastest = Math.min(fastest, performance.now() - start);
    }
    return { sprites: archive.sprites.length, groups: archive.groups.length, pixels, ns: (fastest * 1e6) / pixels };
  }, rounds);
}

async function decoderOn(installed, archive, rounds) {
  const { page } = await openPage(browser, installed);
  await page.setInputFiles('#archive-input', archive);
  await page.waitForFunction(() => performance.getEntriesByName('celbind-grid-painted').length > 0);
  const result = await pageDecoder(page, rounds);
  await page.close();
  return result;
}

async function report([file, installed, archive, roundsText]) {
  const rounds = Number(roundsText || 5);
  const embedded = await embeddedTimes(file, rounds);
  const chosen = await chosenTimes(installed, archive, rounds);
  const f = (list) => `best ${best(list).toFixed(0)} ms, median ${median(list).toFixed(0)} ms`;
  console.log(`first painted grid, archive chosen in the installed page: ${f(chosen)} (from its choice)`);
  console.log(`first painted grid, the page written by view: ${f(embedded.grid)} (from navigation start: the file read and parsed, the first MiB inflated)`);
  console.log(`whole archive read, the page written by view: ${f(embedded.whole)} (from navigation start)`);

  const { page, troubles } = await openPage(browser, file);
  const decoding = await pageDecoder(page, rounds);
  console.log(`${decoding.sprites} sprites in ${decoding.groups} groups, ${decoding.pixels} pixels`);
  console.log(`JavaScript decoder in the page: ${decoding.ns.toFixed(2)} ns a pixel of wall time (best of ${rounds})`);
  // The same module and engine under node, where processor time can be read.
  const archiveRead = reading.readArchive(readFileSync(archive));
  let bestCpu = Infinity;
  for (let round = 0; round < rounds; ++round) {
    const start = process.cpuUsage();
    for (const s of archiveRead.sprites) if (!s.linked) reading.decodeSprite(archiveRead, s.number);
    const used = process.cpuUsage(start);
    bestCpu = Math.min(bestCpu, used.user + used.system);
  }
  console.log(`JavaScript decoder under node: ${((bestCpu * 1000) / decoding.pixels).toFixed(2)} ns a pixel of processor time (best of ${rounds})`);

  const before = await metrics(page);
  const steps = await page.evaluate(async () => {
    const grid = document.getElementById('grid');
    let steps = 0;
    while (grid.scrollTop + grid.clientHeight < grid.scrollHeight) {
      grid.scrollTop += grid.clientHeight;
      await new Promise((done) => requestAnimationFrame(done));
      ++steps;
    }
    return steps;
  });
  const afterScroll = await metrics(page);
  console.log(`memory after opening: JS heap ${mib(before.JSHeapUsedSize)} MiB (the archive's bytes aside), ${before.Nodes} DOM nodes`);
  console.log(`memory after scrolling through every group (${steps} screens): JS heap ${mib(afterScroll.JSHeapUsedSize)} MiB, ${afterScroll.Nodes} DOM nodes`);
  if (troubles.length) console.log('troubles:', troubles);
}

async function goals([file, installed, archive, realArchive, roundsText]) {
  const rounds = Number(roundsText || 5);
  // Interleaved, so that a slower moment of the machine falls on both.
  const grid = [], chosen = [];
  for (let round = 0; round < rounds; ++round) {
    grid.push(...(await embeddedTimes(file, 1)).grid);
    chosen.push(...(await chosenTimes(installed, archive, 1)));
  }
  console.log(`page_grid_ms ${best(grid).toFixed(1)}`);
  console.log(`installed_grid_ms ${best(chosen).toFixed(1)}`);
  console.log(`decoder_ns ${(await decoderOn(installed, archive, rounds)).ns.toFixed(3)}`);
  console.log(`decoder_real_ns ${(await decoderOn(installed, realArchive, rounds)).ns.toFixed(3)}`);
}

// Opening, then each arrow key to the address it leads to.
async function keys([file, roundsText]) {
  const rounds = Number(roundsText || 5);
  const opening = [], pressing = [];
  for (let round = 0; round < rounds; ++round) {
    const { page } = await openPage(browser, file);
    opening.push(await page.evaluate(() => performance.getEntriesByName('celbind-archive-ready')[0].startTime));
    await page.focus('#grid');
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowLeft', 'ArrowLeft']) {
      const before = await page.evaluate(() => location.hash);
      const start = Date.now();
      await page.keyboard.press(key);
      await page.waitForFunction((h) => location.hash !== h, before);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
      pressing.push(Date.now() - start);
    }
    await page.close();
  }
  console.log(`opened (archive read, first sprite drawn): best ${best(opening).toFixed(0)} ms, worst ${Math.max(...opening).toFixed(0)} ms`);
  console.log(`an arrow key to its next frame painted: best ${best(pressing)} ms, worst ${Math.max(...pressing)} ms (${pressing.length} keys)`);
}

try {
  if (mode === '--goals') await goals(args);
  else if (mode === '--keys') await keys(args);
  else await report(args);
} finally {
  await browser.close();
}
