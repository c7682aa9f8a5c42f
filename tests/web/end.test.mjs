// The program's end as a user sees it in every window, from a phone up: after key 9 the
// sentence that says so and Play again in sight, not hidden in the text's box, Play again
// starting a fresh menu where it is tapped or clicked, and every button large enough for a
// finger on a touch screen.
import assert from 'node:assert/strict';
import { afterEach, describe, test } from 'node:test';

import { Page, browserForTests, kTouchScreens, skipWithoutBrowser, waitFor } from './support.mjs';

const skip = skipWithoutBrowser();

// A phone's screen: a touch screen where the browser emulates one, else its size alone.
const kPhone = kTouchScreens ? { isMobile: true, hasTouch: true } : {};

// Null: the headless browser's window of 1366 x 768, whose viewport is 1366 x 681 in
// Chromium and 1366 x 682 in Firefox.
const kViewports = [
  null,
  { width: 1366, height: 768 },
  { width: 1280, height: 720 },
  { width: 1024, height: 600 },
  { width: 1024, height: 457 },
  { width: 800, height: 600 },
  { width: 640, height: 480 },
  { width: 844, height: 390, ...kPhone },
  { width: 360, height: 640, ...kPhone },
];

// Whether an element is in sight: its whole box inside the viewport and inside the visible
// part of the text's box (which scrolls), and the element itself what is at its middle.
function inSight(page, id) {
  return page.page.evaluate((id) => {
    const element = document.getElementById(id);
    const box = element.getBoundingClientRect();
    const room = document.getElementById('about').getBoundingClientRect();
    const within = (outer) => box.left >= outer.left - 0.5 && box.top >= outer.top - 0.5 &&
                              box.right <= outer.right + 0.5 && box.bottom <= outer.bottom + 0.5;
    const viewport = { left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight };
    const middle = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    const what = JSON.stringify({ box, room, viewport, at: middle && (middle.id || middle.tagName) });
    return box.height > 0 && within(viewport) && within(room) && element.contains(middle) ? '' : what;
  }, id);
}

function buttonSizes(page) {
  return page.page.$$eval('button', (buttons) => buttons
      .filter((button) => button.offsetWidth > 0)
      .map((button) => ({ id: button.id || button.dataset.key, width: button.offsetWidth,
                          height: button.offsetHeight })));
}

describe('the end of the program', { skip }, () => {
  const session = browserForTests('served');
  let page;
  afterEach(() => page?.close());

  for (const viewport of kViewports) {
    const touch = Boolean(viewport?.hasTouch);
    const where = viewport ? `at ${viewport.width} x ${viewport.height}` : 'in a window of 1366 x 768';
    test(`${where}${touch ? ' on a touch screen' : ''}: ` +
         'the sentence and Play again in sight, which starts a fresh menu', async () => {
      page = await Page.open(session.browser, session.origin.address, { viewport });
      await page.waitForMenu();
      if (touch)
        await page.page.tap('#keys [data-key="9"]');
      else
        await page.type('9');
      await waitFor(() => page.exitCode(), 'the exit code');
      assert.equal(await page.status(), 'The program ended with exit code 0.');
      assert.equal(await inSight(page, 'status'), '', 'the sentence');
      assert.equal(await inSight(page, 'again'), '', 'Play again');
      if (touch) {
        for (const size of await buttonSizes(page))
          assert.ok(size.width >= 44 && size.height >= 44, JSON.stringify(size));
        await page.page.tap('#again');
      } else {
        await page.page.click('#again');
      }
      await page.waitForMenu();
      assert.equal(await page.exitCode(), undefined);
      assert.deepEqual(page.errors, []);
    });
  }
});
