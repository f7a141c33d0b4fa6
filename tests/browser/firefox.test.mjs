// A smoke set in Debian's Firefox (ESR), driven over WebDriver BiDi by
// puppeteer-core (never a browser of its own download): the page opens,
// browses, moves an axis and saves the archive, with no console error and
// no request. The rest of the page's tests run in chromium.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { accessSync, constants, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, watch, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import puppeteer from 'puppeteer-core';
import { pcx8, reading, root } from './fixtures.mjs';

const build = process.env.CELBIND_BUILD || join(root, 'build');
const bin = (name) => join(build, 'bin', name);
const work = mkdtempSync(join(tmpdir(), 'celbind-firefox-'));
const downloads = join(work, 'downloads');
let browser, page, archiveBytes;
const troubles = [];

// Firefox as the user's PATH finds it, or CELBIND_FIREFOX.
function firefoxPath() {
  if (process.env.CELBIND_FIREFOX) return process.env.CELBIND_FIREFOX;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['firefox', 'firefox-esr']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {}
    }
  }
  throw new Error('no firefox on PATH (bash scripts/install-deps.sh installs firefox-esr)');
}

// Resolves once `name` is in `dir` and holds `length` bytes.
function savedFile(dir, name, length) {
  const path = join(dir, name);
  const done = () => existsSync(path) && readFileSync(path).length === length;
  return new Promise((resolve, reject) => {
    if (done()) return resolve(path);
    const watcher = watch(dir, () => {
      if (!done()) return;
      watcher.close();
      clearTimeout(timer);
      resolve(path);
    });
    const timer = setTimeout(() => {
      watcher.close();
      reject(new Error(`${name} was not saved in ${dir}`));
    }, 20000);
  });
}

before(async () => {
  mkdirSync(downloads);
  const indices = Uint8Array.from({ length: 12 * 10 }, (_, i) => 1 + (i % 7));
  const pal = Uint8Array.from({ length: 768 }, (_, i) => (i * 11) & 255);
  writeFileSync(join(work, 'a.pcx'), pcx8(12, 10, indices, pal));
  writeFileSync(join(work, 'b.pcx'), pcx8(12, 10, indices.map((v) => 8 - v), pal));
  const answers = ['walk.kpx', 'a.pcx', '1', '0', '6', '9', 'b.pcx', '1', '1', '6', '9', ''];
  execFileSync(bin('celbind'), [], { cwd: work, input: answers.join('\n') + '\n', stdio: ['pipe', 'ignore', 'inherit'] });
  archiveBytes = readFileSync(join(work, 'walk.kpx'));
  execFileSync(bin('celbind-inspect'), ['view', join(work, 'walk.kpx'), join(work, 'walk.html')], { stdio: 'ignore' });
  const asRoot = process.getuid?.() === 0;
  browser = await puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: firefoxPath(),
    headless: true,
    // A fresh profile; downloads straight into the folder, asking nothing.
    extraPrefsFirefox: {
      'browser.download.dir': downloads,
      'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream,text/csv',
      // Firefox's content sandbox cannot start as root; a user keeps it.
      ...(asRoot ? { 'security.sandbox.content.level': 0 } : {}),
    },
    env: { ...process.env, ...(asRoot ? { MOZ_DISABLE_CONTENT_SANDBOX: '1' } : {}) },
  });
  page = await browser.newPage();
  const url = pathToFileURL(join(work, 'walk.html')).href;
  page.on('console', (message) => {
    if (message.type() === 'error') troubles.push('console error: ' + message.text());
  });
  page.on('pageerror', (error) => troubles.push('uncaught: ' + error.message));
  // Only the page's own file is fetched: a blob (the saved archive) and a
  // data address (Firefox's own font for its controls) leave nothing.
  page.on('request', (request) => {
    const address = request.url();
    if (address.split('#')[0] !== url && !/^(blob|data):/.test(address)) troubles.push('request: ' + address);
  });
  await page.goto(url + '#g=1&i=0');
  await page.waitForSelector('body[data-ready=yes]');
  await page.waitForSelector('body[data-editing=ready]');
});
after(async () => {
  if (browser) await browser.close();
  rmSync(work, { recursive: true, force: true });
  assert.deepEqual(troubles, [], 'no request, console error or uncaught exception');
});

const axisIs = (text) => page.waitForFunction((t) => {
  const terms = [...document.querySelectorAll('#numbers dt')];
  const axis = terms.find((d) => d.textContent === 'axis');
  return axis && axis.nextElementSibling.textContent === t;
}, { timeout: 20000 }, text);

test('Firefox: the page opens, browses, moves an axis and saves the archive', async () => {
  await page.waitForFunction(() => document.querySelectorAll('.cell canvas').length === 2, { timeout: 20000 });
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => location.hash === '#g=1&i=1', { timeout: 20000 });
  await page.keyboard.press('a');
  await page.waitForFunction(() => document.getElementById('key-mode').textContent.startsWith('keys: axis mode'), { timeout: 20000 });
  await page.keyboard.press('ArrowLeft');
  await axisIs('7, 9');
  await page.click('#save-archive');
  const saved = readFileSync(await savedFile(downloads, 'walk-fixed.kpx', archiveBytes.length));
  assert.deepEqual(reading.readArchive(saved).sprites.map((s) => [s.axisX, s.axisY]), [[6, 9], [7, 9]]);
  const differing = [...archiveBytes.keys()].filter((i) => archiveBytes[i] !== saved[i]);
  assert.ok(differing.length > 0 && differing.every((i) => i >= 512), `differing bytes ${differing}`);
});
