// The page from its first paint to its end and a new start, served and opened from its
// file: the loading text before any script has run, key 9 giving the page back to the
// browser with a Play again button that starts a fresh menu in place, sizes that the
// options take but the page cannot hold, each with its sentence and exit code 1, and one past
// the browser's canvas limit that the page shows smaller.
import assert from 'node:assert/strict';
import { afterEach, describe, test } from 'node:test';

import {
  Page, browserForTests, patienceMs, picture, skipWithoutBrowser, surfaceSize, waitFor,
} from './support.mjs';

const skip = skipWithoutBrowser();

// What the page shows once it is parsed and styled, before its deferred scripts (the
// terminal's, the page's and the program's) have changed it: noted as the terminal's script,
// the first, hands over its Terminal, which no deferred script runs before the page's style
// sheets have loaded.
function noteLoadingState() {
  Object.defineProperty(window, 'Terminal', {
    configurable: true,
    get() {
      return undefined;
    },
    set(value) {
      const box = (element) => element.getBoundingClientRect().toJSON();
      const status = document.getElementById('status');
      window.loadingState = {
        text: status.textContent, status: box(status), about: box(document.getElementById('about')),
        viewport: { width: window.innerWidth, height: window.innerHeight },
        started: typeof window.Module !== 'undefined',
      };
      Object.defineProperty(window, 'Terminal', { value, writable: true, configurable: true });
    },
  });
}

// Whether the keydowns of F5 and Ctrl+R reach the browser, its default actions not taken
// away by the page.
async function browserKeysLeftAlone(page) {
  await page.page.evaluate(() => {
    window.keysPrevented = [];
    window.addEventListener('keydown', (event) => window.keysPrevented.push(event.defaultPrevented));
  });
  await page.press('F5');
  await page.page.keyboard.down('Control');
  await page.press('r');
  await page.page.keyboard.up('Control');
  const prevented = await page.page.evaluate(() => window.keysPrevented);
  return prevented.length >= 2 && prevented.every((p) => !p);
}

// The second within 16 MiB of the page's 2 GiB, which the rest of the program needs.
const kTooLarge = [
  ['?size=30000x30000', 'traktory: a 30000 x 30000 picture needs 4.2 GiB, more memory than the page has'],
  ['?size=20700x20700', 'traktory: a 20700 x 20700 picture needs 2.0 GiB, more memory than the page has'],
  ['?size=32767x32767', 'traktory: a 32767 x 32767 picture needs 5.0 GiB, more memory than the page has'],
];

for (const how of ['served', 'file']) {
  describe(`the page ${how === 'file' ? 'opened from its file' : 'served'}`, { skip }, () => {
    const session = browserForTests(how);
    let page;
    afterEach(() => page?.close());

    test('shows its loading text at once, whole, before any script runs', async () => {
      const tab = await session.browser.newPage();
      tab.setDefaultTimeout(patienceMs);
      await tab.evaluateOnNewDocument(noteLoadingState);
      page = new Page(tab, []);
      await tab.goto(session.origin.address);
      const state = await waitFor(() => tab.evaluate(() => window.loadingState), 'the parsed page');
      const what = JSON.stringify(state);
      assert.equal(state.text, 'Loading the program\u2026', what);
      assert.equal(state.started, false, what);
      assert.ok(state.status.height >= 10, what);
      assert.ok(state.status.top >= state.about.top && state.status.bottom <= state.about.bottom, what);
      assert.ok(state.status.top >= 0 && state.status.bottom <= state.viewport.height, what);
      await page.waitForMenu();
      assert.equal(await page.status(), '');
      // The console's room was kept: the text beside it has not moved.
      const about = await tab.$eval('#about', (element) => element.getBoundingClientRect().toJSON());
      for (const side of ['left', 'top', 'bottom'])
        assert.ok(Math.abs(about[side] - state.about[side]) <= 1, `${side}: ${JSON.stringify(about)}, ${what}`);
    });

    test('ends on key 9 with the browser\'s keys back, and Play again starts a fresh menu', async () => {
      page = await Page.open(session.browser, session.origin.address);
      await page.waitForMenu();
      const size = await surfaceSize(page);
      await page.type('1');
      await page.waitForPicture(picture(size.width, size.height, '1'), size);
      await page.type('9');
      await waitFor(() => page.exitCode(), 'the exit code');
      assert.equal(await page.exitCode(), '0');
      assert.equal(await page.status(), 'The program ended with exit code 0.');
      const again = await page.page.$eval('#again', (button) =>
        ({ shown: !button.hidden, focused: document.activeElement === button, text: button.textContent }));
      assert.deepEqual(again, { shown: true, focused: true, text: 'Play again' });
      assert.ok(await browserKeysLeftAlone(page), 'F5 and Ctrl+R kept from the browser');

      await page.page.click('#again');
      await page.waitForMenu();
      assert.equal(await page.exitCode(), undefined);
      assert.equal(await page.page.$eval('#again', (button) => button.hidden), true);
      await page.waitForPicture(picture(size.width, size.height), size);
      await page.type('2');
      await page.waitForPicture(picture(size.width, size.height, '2'), size);
      await page.type('9');
      await waitFor(() => page.exitCode(), 'the second exit code');
      assert.equal(await page.exitCode(), '0');
      assert.deepEqual(page.errors, []);
    });

    test('says why it cannot hold a size, with exit code 1', async () => {
      for (const [query, message] of kTooLarge) {
        page = await Page.open(session.browser, session.origin.address + query);
        await waitFor(() => page.exitCode(), `the exit code for ${query}`);
        assert.equal(await page.exitCode(), '1', query);
        assert.equal((await page.rows())[0], message, query);
        assert.match(await page.status(), /exit code 1: it could not show its picture/, query);
        assert.equal(await page.page.$eval('#again', (button) => button.hidden), true, query);
        assert.deepEqual(page.errors, [], query);
        await page.close();
      }
    });

    // Past Chromium's canvas limit (16384 x 16384 pixels), yet shown: the window shows the
    // picture smaller, on a canvas of the viewport's device pixels, which every browser holds.
    test('past the browser\'s canvas limit, shows the picture smaller', async () => {
      const query = '?size=16385x16385';
      page = await Page.open(session.browser, session.origin.address + query);
      await page.waitForMenu();
      assert.equal(await page.exitCode(), undefined);
      const shown = await page.page.evaluate(() => {
        const canvas = document.getElementById('surface');
        const ratio = window.devicePixelRatio || 1;
        return {
          store: { width: canvas.width, height: canvas.height },
          room: { width: window.innerWidth * ratio, height: window.innerHeight * ratio },
          sky: [...canvas.getContext('2d').getImageData(canvas.width >> 1, 0, 1, 1).data],
        };
      });
      const what = JSON.stringify(shown);
      assert.ok(shown.store.width <= shown.room.width && shown.store.height <= shown.room.height, what);
      assert.notDeepEqual(shown.sky.slice(0, 3), [0, 0, 0], what);
      assert.deepEqual(page.errors, []);
    });
  });
}
