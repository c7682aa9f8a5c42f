// Opens the page in headless Chromium in a browser window of 1366 x 768, types menu keys,
// waits until each has brought the menu back, and saves the page as a PNG:
//   node tests/web/capture_screenshot.mjs OUTPUT.png [KEYS]
// The page comes from TRAKTORY_PAGE (build-web/ by default).
import { Page, pageOrigin, startBrowser } from './support.mjs';

const [output, keys = ''] = process.argv.slice(2);
if (!output) {
  console.error('usage: node tests/web/capture_screenshot.mjs OUTPUT.png [KEYS]');
  process.exit(2);
}
const browser = await startBrowser();
const origin = await pageOrigin('served');
try {
  const page = await Page.open(browser, origin.address);
  await page.waitForMenu();
  for (const key of keys) await page.pressMenuKey(key);
  await page.page.screenshot({ path: output });
} finally {
  await browser.close();
  origin.close();
}
