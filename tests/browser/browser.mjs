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

// Opens `file` (a path, with `hash` after it) and waits for the page to say it is ready
// (unless `ready` is false). `troubles` collects whatever a sound page never shows.
// `beforeScripts`, when given, runs in the page before its own scripts.
export async function openPage(browser, file, { width = 1400, height = 900, hash = '', ready = true, beforeScripts = null } = {}) {
  const page = await browser.newPage();
  if (beforeScripts) await page.addInitScript(beforeScripts);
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
  if (ready) await page.waitForSelector('body[data-ready=yes]');
  return { page, troubles };
}

// Waits until `predicate(arg)`, run in the page, holds: the state a test
// reads after an input, never read straight after it. On a timeout the
// failure names `what` and the value `shown(arg)` gives at that moment.
export async function waitUntil(page, predicate, arg, what, shown = null) {
  try {
    await page.waitForFunction(predicate, arg, { timeout: 20000 });
  } catch (error) {
    const seen = shown ? await page.evaluate(shown, arg).catch(() => '?') : '';
    throw new Error(`waited in vain for ${what}${shown ? ` (the page shows ${JSON.stringify(seen)})` : ''}: ${error.message}`);
  }
}

// Waits until the element `selector` shows exactly `text`.
export function showsText(page, selector, text) {
  return waitUntil(page, ([s, t]) => document.querySelector(s).textContent === t, [selector, text],
    `${selector} to show ${JSON.stringify(text)}`, ([s]) => document.querySelector(s).textContent);
}

// Waits until the address's fragment is `hash`, read in the page.
export function atAddress(page, hash) {
  return waitUntil(page, (h) => location.hash === h, hash, `the address ${hash}`, () => location.hash);
}
