// Many pages of one studio open in one browser, as a person opens tabs: a
// browser keeps six connections to one address at most, so the pages share
// one event stream. Every page shows the first archive and every rebuild,
// also once the page that held the stream has closed. Every wait is on a
// state the pages reach.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, waitUntil } from './browser.mjs';
import { palette, pcx8 } from './fixtures.mjs';
import { startStudio } from './studio.mjs';

const PAGES = 10;
const work = mkdtempSync(join(tmpdir(), 'celbind-studio-tabs-'));
const folder = join(work, 'hero');
let studio, browser;
const troubles = [];

function frame(fill) {
  return pcx8(8, 8, new Uint8Array(64).fill(fill), palette(1));
}
const archiveOf = (page) => page.evaluate(() => Number(document.body.dataset.studioArchive || 0));

before(async () => {
  mkdirSync(folder);
  writeFileSync(join(folder, 'walk1.pcx'), frame(1));
  studio = await startStudio(folder).ready();
  await studio.line(/^built /);
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close();
  if (studio) assert.deepEqual(await studio.stop(), { code: 0, signal: null });
  rmSync(work, { recursive: true, force: true });
  assert.deepEqual(troubles, [], 'no console error or uncaught exception');
});

test(`${PAGES} pages of one studio in one browser all show every build`, async () => {
  const pages = [];
  for (let i = 0; i < PAGES; ++i) {
    const page = await browser.newPage();
    page.on('console', (message) => message.type() === 'error' && troubles.push(`page ${i}: ${message.text()}`));
    page.on('pageerror', (error) => troubles.push(`page ${i}: ${error.message}`));
    await page.goto(studio.address);
    await waitUntil(page, () => Number(document.body.dataset.studioArchive || 0) >= 1, null, `page ${i}'s first archive`);
    pages.push(page);
  }
  const rebuilt = async (open, what) => {
    const before = await Promise.all(open.map(archiveOf));
    return async () => {
      for (const [i, page] of open.entries()) {
        await waitUntil(page, (v) => Number(document.body.dataset.studioArchive || 0) > v, before[i], `${what}, page ${i}`);
      }
    };
  };
  let shown = await rebuilt(pages, 'walk2 added');
  writeFileSync(join(folder, 'walk2.pcx'), frame(2));
  await shown();
  // The page that opened first holds the stream: closed, another takes it.
  await pages[0].close();
  const open = pages.slice(1);
  shown = await rebuilt(open, 'walk3 added after the first page closed');
  writeFileSync(join(folder, 'walk3.pcx'), frame(3));
  await shown();
  for (const page of open) {
    assert.equal(await page.evaluate(() => globalThis.celbindViewer.state.archive.sprites.length), 3);
  }
  for (const page of open) await page.close();
});
