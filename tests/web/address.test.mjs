// What the page's address and the browser's window choose: the picture the landscape was
// drawn for, or ?size's, shown as large as the viewport holds it, ?scale as the command
// line's --scale, a backing store of device pixels, and a wrong value answered as the command
// line answers it.
import assert from 'node:assert/strict';
import { afterEach, describe, test } from 'node:test';

import {
  Page, browserForTests, picture, skipWithoutBrowser, surfaceSize, waitFor,
} from './support.mjs';

const skip = skipWithoutBrowser();

describe('the page', { skip }, () => {
  const session = browserForTests('served');
  let page;
  afterEach(() => page?.close());

  test('answers a wrong ?size or ?scale with the command line\'s message and exit code 2', async () => {
    const cases = [
      ['?size=foo', 'traktory: --size needs WIDTHxHEIGHT in pixels, such as 1366x768, not "foo"'],
      ['?size=800', 'traktory: --size needs WIDTHxHEIGHT in pixels, such as 1366x768, not "800"'],
      ['?scale=0', 'traktory: --scale needs a whole number from 1 to 8, not "0"'],
      ['?size=800x600&scale=x', 'traktory: --scale needs a whole number from 1 to 8, not "x"'],
    ];
    for (const [query, message] of cases) {
      page = await Page.open(session.browser, session.origin.address + query);
      await waitFor(() => page.exitCode(), `the exit code for ${query}`);
      assert.equal(await page.exitCode(), '2', query);
      const rows = await page.rows();
      assert.equal(rows[0], message, query);
      assert.match(rows[1], /^usage: traktory /, query);
      assert.match(await page.status(), /exit code 2/, query);
      assert.deepEqual(page.errors, [], query);
      await page.close();
    }
  });

  // A browser window of 1366 x 768 leaves a viewport of 1366 x 681 in headless Chromium and
  // of 1366 x 625 when maximized on a screen of that size, under its tabs and toolbar: the
  // picture fills its height, the console over its grass.
  for (const viewport of [null, { width: 1366, height: 625 }]) {
    const name = viewport ? `a viewport of ${viewport.width} x ${viewport.height}` : 'a window of 1366 x 768';
    test(`in ${name} shows the whole picture and the console, the track left free`, async () => {
      page = await Page.open(session.browser, session.origin.address, { viewport });
      await page.waitForMenu();
      const layout = await page.page.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
        const root = document.documentElement;
        return {
          canvas: box('surface'), strip: box('strip'), console: box('console'),
          viewport: { width: window.innerWidth, height: window.innerHeight },
          scroll: { width: root.scrollWidth, height: root.scrollHeight },
        };
      });
      const what = JSON.stringify(layout);
      assert.ok(layout.scroll.width <= layout.viewport.width, what);
      assert.ok(layout.scroll.height <= layout.viewport.height, what);
      assert.equal(layout.canvas.height, layout.viewport.height, what);
      const fraction = layout.canvas.height / 768;
      assert.ok(Math.abs(layout.canvas.width - 1366 * fraction) < 1, what);
      // Rows 340 .. 490, the track with the result text, lie above the console.
      assert.ok(layout.strip.top >= layout.canvas.top + 491 * fraction, what);
      assert.ok(layout.console.bottom <= layout.viewport.height, what);
    });
  }

  // Shown larger, as the viewport holds it: the render of that size resampled alike.
  test('with ?size, a picture of that size', async () => {
    page = await Page.open(session.browser, session.origin.address + '?size=800x600');
    await page.waitForMenu();
    const store = await page.page.$eval('#surface', (c) => ({ width: c.width, height: c.height }));
    assert.ok(store.width > 800, JSON.stringify(store));
    await page.waitForPicture(picture(800, 600, '', store), store);
  });

  // A viewport as wide as the picture in CSS pixels, with room for the console below it.
  test('with ?scale=2, each pixel as a block of 2 x 2', async () => {
    page = await Page.open(session.browser, session.origin.address + '?size=1000x500&scale=2',
                           { viewport: { width: 1000, height: 800 } });
    await page.waitForMenu();
    const size = await surfaceSize(page, 2);
    assert.deepEqual(size, { width: 500, height: 250 });
    await page.type('1');
    await page.waitForPicture(picture(500, 250, '1'), size, 2);
  });

  test('on a screen of two device pixels a pixel, a backing store of device pixels', async () => {
    page = await Page.open(session.browser, session.origin.address,
                           { viewport: { width: 1366, height: 768, deviceScaleFactor: 2 } });
    await page.waitForMenu();
    const size = await surfaceSize(page);
    assert.equal(size.width, 1366);
    await page.type('2');
    await page.waitForPicture(picture(size.width, size.height, '2'), size, 2);
  });
});
