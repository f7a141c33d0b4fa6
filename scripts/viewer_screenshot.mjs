// node scripts/viewer_screenshot.mjs PAGE.html OUT.png: the page at
// 1280 x 760, group 1's first image chosen, at zoom 3.
import { launchChromium, openPage } from '../tests/browser/browser.mjs';

const [file, out] = process.argv.slice(2);
const browser = await launchChromium();
try {
  const { page, troubles } = await openPage(browser, file, { width: 1280, height: 760, hash: '#g=1&i=0' });
  await page.keyboard.press('-');
  await page.screenshot({ path: out });
  if (troubles.length) throw new Error(troubles.join('\n'));
} finally {
  await browser.close();
}
