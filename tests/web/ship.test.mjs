// The page from its first paint to its end and a new start, served and opened from its
// file: the loading text before any script has run, key 9 giving the page back to the
// browser with a Play again button that starts a fresh menu in place, sizes that the
// options take but the page cannot hold, each with its sentence and exit code 1, and one past
// the browser's canvas limit that the page shows smaller.
import assert from 'node:assert/strict';
import http from 'node:http';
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

// The page served over a slow link: each request answered 150 ms late, at 200 kB/s.
function slowLink(address) {
  const kLatencyMs = 150, kSliceBytes = 10000, kSliceMs = 50;
  const server = http.createServer((request, response) => {
    setTimeout(() => {
      http.get(new URL(request.url, address), { headers: request.headers }, (upstream) => {
        const chunks = [];
        upstream.on('data', (chunk) => chunks.push(chunk));
        upstream.on('end', () => {
          response.writeHead(upstream.statusCode, upstream.headers);
          const body = Buffer.concat(chunks);
          let sent = 0;
          const timer = setInterval(() => {
            response.write(body.subarray(sent, sent + kSliceBytes));
            sent += kSliceBytes;
            if (sent < body.length) return;
            clearInterval(timer);
            response.end();
          }, kSliceMs);
        });
      });
    }, kLatencyMs);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    address: `http://127.0.0.1:${server.address().port}/index.html`,
    close: () => server.close(),
  })));
}

// Notes in every frame from the first until the console shows the menu's first line whether
// the loading text was in sight: said, inside the viewport and the visible part of the text's
// box, and what is at its middle.
function noteLoadingText() {
  window.loadingUnseen = [];
  const look = () => {
    const status = document.getElementById('status');
    // The terminal's own rows are painted in the frame after the one that has them.
    const terminal = window.Module?.terminal;
    if (terminal && terminal.buffer.active.getLine(0).translateToString(true) === 'menu') {
      window.menuShown = true;
      return;
    }
    if (status) {
      const box = status.getBoundingClientRect();
      const room = document.getElementById('about').getBoundingClientRect();
      const middle = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      const inside = box.top >= Math.max(0, room.top) - 0.5 &&
                     box.bottom <= Math.min(window.innerHeight, room.bottom) + 0.5;
      if (!status.textContent || !inside || !status.contains(middle))
        window.loadingUnseen.push(JSON.stringify({ text: status.textContent, box, room }));
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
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

    if (how === 'served') test('keeps its loading text in sight over a slow link until the menu', async () => {
      const link = await slowLink(session.origin.address);
      try {
        const tab = await session.browser.newPage();
        tab.setDefaultTimeout(patienceMs);
        await tab.setViewport({ width: 800, height: 600 });
        await tab.evaluateOnNewDocument(noteLoadingText);
        page = new Page(tab, []);
        await tab.goto(link.address);
        await waitFor(() => tab.evaluate(() => window.menuShown), 'the menu\'s first line');
        assert.deepEqual(await tab.evaluate(() => window.loadingUnseen), []);
      } finally {
        link.close();
      }
    });

    // The desktop's icon: the blue sky over the brown track, the purple tractor on it. Read
    // back where served: Chromium does not read back an image from a file.
    if (how === 'served') test('has a description for search engines and the program\'s icon for its tab', async () => {
      page = await Page.open(session.browser, session.origin.address);
      const head = await page.page.evaluate(async () => {
        const link = document.querySelector('link[rel="icon"]');
        const image = new Image();
        image.src = link.href;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.naturalWidth;
        canvas.height = image.naturalHeight;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const at = (x, y) => String([...context.getImageData(x, y, 1, 1).data]);
        const colours = new Set();
        for (let y = 0; y < canvas.height; ++y)
          for (let x = 0; x < canvas.width; ++x) colours.add(at(x, y));
        return {
          description: document.querySelector('meta[name="description"]')?.content || '',
          size: [canvas.width, canvas.height], sky: at(16, 0), track: at(1, 31),
          purple: colours.has('168,0,168,255'),
        };
      });
      assert.match(head.description, /tractor race/);
      assert.deepEqual({ ...head, description: undefined }, {
        description: undefined, size: [32, 32], sky: '0,0,168,255', track: '168,84,0,255', purple: true,
      });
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
