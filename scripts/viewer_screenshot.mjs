// node scripts/viewer_screenshot.mjs PAGE.html OUT.png [axis]: the page at
// 1280 x 760, group 1's first image chosen, at zoom 3. With `axis`: the
// second image in axis mode instead, over the onion skin of the first,
// its axis moved 3 pixels so the list of changes shows.
import { launchChromium, openPage } from '../tests/browser/browser.mjs';

const [file, out, mode] = process.argv.slice(2);
const browser = await launchChromium();
try {
  const axis = mode === 'axis';
  const { page, troubles } = await openPage(browser, file, { width: 1280, height: axis ? 900 : 760, hash: axis ? '#g=1&i=1' : '#g=1&i=0' });
  await page.waitForSelector('body[data-editing=ready]');
  await page.keyboard.press('-');
  if (axis) {
    await page.keyboard.press('a');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() => document.getElementById('axis-changes').children.length === 1);
  }
  await page.screenshot({ path: out });
  if (troubles.length) throw new Error(troubles.join('\n'));
} finally {
  await browser.close();
}
