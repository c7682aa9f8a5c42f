// Opens the page in a headless browser in a browser window of 1366 x 768, or in a viewport
// of the size given (as a touch screen's with "touch", in Chromium), types menu keys (or taps
// them on the page's keys), waits until each has brought the menu back, and saves the page as
// a PNG:
//   node tests/web/capture_screenshot.mjs OUTPUT.png [KEYS [WIDTHxHEIGHT [touch]]]
// The page comes from TRAKTORY_PAGE (build-web/page/ by default), the browser from
// TRAKTORY_BROWSER (chromium by default, or firefox).
import { Page, pageOrigin, startBrowser, waitFor } from './support.mjs';

const [output, keys = '', size, touch] = process.argv.slice(2);
const [width, height] = (size || '').split('x').map(Number);
if (!output || (size && !(width > 0 && height > 0)) || (touch && touch !== 'touch')) {
  console.error('usage: node tests/web/capture_screenshot.mjs OUTPUT.png [KEYS [WIDTHxHEIGHT [touch]]]');
  process.exit(2);
}
const viewport = size ? { width, height, isMobile: Boolean(touch), hasTouch: Boolean(touch) } : null;
const browser = await startBrowser();
const origin = await pageOrigin('served');
try {
  const page = await Page.open(browser, origin.address, { viewport });
  await page.waitForMenu();
  for (const key of keys) {
    if (!touch) {
      await page.pressMenuKey(key);
      continue;
    }
    // Each key's action ends with its news, a race with its result.
    const news = () => page.page.$eval('#picture-news', (element) => element.textContent);
    const before = await news();
    await page.page.tap(`#keys [data-key="${key}"]`);
    await waitFor(async () => ![before, 'The race has started.'].includes(await news()),
                  `the end of key ${key}`);
    await page.waitForMenu();
  }
  await page.page.screenshot({ path: output });
} finally {
  await browser.close();
  origin.close();
}
