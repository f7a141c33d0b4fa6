// Debian's chromium, headless, driven by playwright-core: never a browser
// of playwright's own. Every page opened here records its console errors,
// uncaught exceptions and every request other than its own file.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'celbind-chromium-'));
  // A fresh profile each time, given as playwright wants it given.
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CELBIND_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens `file` (a path, with `hash` after it) and waits for the page to say it is ready.
// `troubles` collects whatever a sound page never shows.
export async function openPage(browser, file, { width = 1400, height = 900, hash = '' } = {}) {
  const page = await browser.newPage();
  await page.setViewportSize({ width, height });
  const url = pathToFileURL(file).href;
  const troubles = [];
  page.on('console', (message) => {
    if (message.type() === 'error') troubles.push('console error: ' + message.text());
  });
  page.on('pageerror', (error) => troubles.push('uncaught: ' + error.message));
  page.on('request', (request) => {
    if (request.url().split('#')[0] !== url) troubles.push('request: ' + request.url());
  });
  await page.goto(url + hash);
  await page.waitForSelector('body[data-ready=yes]');
  return { page, troubles };
}
