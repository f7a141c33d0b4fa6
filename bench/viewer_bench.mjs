// The viewer page in headless chromium over one page written by
// `celbind-inspect view`: time to the first painted grid, the JavaScript
// PCX decoder's nanoseconds a pixel, and the page's memory after the grid
// has been scrolled through every group.
//
// The same archive chosen in the installed page (no base64 to parse) is
// timed from its choice to the painted grid.
//
//   node bench/viewer_bench.mjs PAGE.html INSTALLED.html ARCHIVE [ROUNDS]
import { readFileSync } from 'node:fs';
import { launchChromium, openPage } from '../tests/browser/browser.mjs';
import { reading } from '../tests/browser/fixtures.mjs';

const [file, installed, archive, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 5);
const browser = await launchChromium();
const mib = (bytes) => (bytes / 1048576).toFixed(1);

async function metrics(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('HeapProfiler.collectGarbage');
  await session.send('Performance.enable');
  const { metrics: list } = await session.send('Performance.getMetrics');
  await session.detach();
  return Object.fromEntries(list.map((m) => [m.name, m.value]));
}

try {
  const paints = [];
  for (let round = 0; round < rounds; ++round) {
    const { page } = await openPage(browser, file);
    await page.waitForFunction(() => performance.getEntriesByName('celbind-grid-painted').length > 0);
    paints.push(await page.evaluate(() => performance.getEntriesByName('celbind-grid-painted')[0].startTime));
    await page.close();
  }
  const chosen = [];
  for (let round = 0; round < rounds; ++round) {
    const { page } = await openPage(browser, installed);
    await page.setInputFiles('#archive-input', archive);
    await page.waitForFunction(() => performance.getEntriesByName('celbind-grid-painted').length > 0);
    chosen.push(await page.evaluate(() => performance.getEntriesByName('celbind-grid-painted')[0].startTime -
      performance.getEntriesByName('celbind-file-chosen')[0].startTime));
    await page.close();
  }
  const best = (list) => Math.min(...list).toFixed(0);
  const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1].toFixed(0);
  console.log(`first painted grid, archive chosen in the installed page: best ${best(chosen)} ms, median ${median(chosen)} ms (from its choice)`);
  console.log(`first painted grid: best ${best(paints)} ms, median ${median(paints)} ms (the page written by view, from navigation start: reading and parsing the whole file first)`);

  const { page, troubles } = await openPage(browser, file);
  const decoding = await page.evaluate((rounds) => {
    const archive = globalThis.celbindViewer.state.archive;
    let best = Infinity, pixels = 0;
    for (let round = 0; round < rounds; ++round) {
      pixels = 0;
      const start = performance.now();
      for (const s of archive.sprites) {
        if (s.linked) continue;
        const d = globalThis.CelbindReading.decodeSprite(archive, s.number);
        if (!d.problem) pixels += d.width * d.height;
      }
      best = Math.min(best, performance.now() - start);
    }
    return { sprites: archive.sprites.length, groups: archive.groups.length, pixels, ns: (best * 1e6) / pixels };
  }, rounds);
  console.log(`${decoding.sprites} sprites in ${decoding.groups} groups, ${decoding.pixels} pixels`);
  console.log(`JavaScript decoder in the page: ${decoding.ns.toFixed(2)} ns a pixel of wall time (best of ${rounds})`);
  // The same module and engine under node, where processor time can be
  // read: the figure to hold against the C++ decoder's processor time.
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
} finally {
  await browser.close();
}
