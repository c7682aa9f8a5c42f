// The page's console and text painted where they stay: index.html is served held back from
// the script that lays the page out until the browser has painted what came before it, as a
// slow link or a busy CPU can make it (the browser may paint once the style sheets are in,
// before that script runs), and nothing the page has painted moves from then until the menu
// is on the screen, in small windows and on phones; without JavaScript the text shows.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';

import { folderFiles, listen } from '../../web/serve.mjs';
import {
  Page, kPage, kTouchScreens, pageOrigin, skipWithoutBrowser, startBrowser, waitFor,
} from './support.mjs';

const skip = skipWithoutBrowser();

// Where index.html is held back: its first script, the layout's, after the console.
const kLayoutScript = '<script>';

// Serves the page's folder, index.html in two parts: the second, from the layout's script
// on, once the page has fetched "painted".
async function serveHeldBack(folder) {
  const files = folderFiles(folder);
  const page = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
  const at = page.indexOf(kLayoutScript);
  assert.ok(at > page.indexOf('id="strip"'), `${folder}/index.html lays the page out before the console`);
  let release = () => {};
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname;
    if (name === '/painted') {
      release();
      response.writeHead(204).end();
    } else if (name === '/index.html') {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
      response.write(page.slice(0, at));
      release = () => response.end(page.slice(at));
    } else {
      files(request, response);
    }
  });
  return listen(server);
}

// Runs in the page ahead of its own scripts: at each frame, the place of every box of the
// console and the text that is painted, each box's first place and the boxes that have left
// it; once two frames have shown the console before the layout's script has run, asks for
// the rest of index.html. Where the browser measures layout shifts (Chromium), their sum too.
function watchBoxes() {
  const watched = ['strip', 'console', 'keys', 'about', 'status'];
  const boxes = window.watchedBoxes = { framesBeforeLayout: 0, frames: 0, first: {}, moved: [], shift: 0 };
  function frame() {
    if (document.getElementById('strip')) {
      ++boxes.frames;
      for (const id of watched) {
        const element = document.getElementById(id);
        if (!element) continue;
        const box = element.getBoundingClientRect();
        if (getComputedStyle(element).visibility !== 'visible' || !box.width || !box.height) continue;
        const place = `${box.x},${box.y} ${box.width}x${box.height}`;
        if (!boxes.first[id]) boxes.first[id] = place;
        else if (boxes.first[id] !== place && !boxes.moved.some((m) => m.startsWith(id + ' ')))
          boxes.moved.push(`${id} from ${boxes.first[id]} to ${place}`);
      }
      if (!window.traktoryLayout && ++boxes.framesBeforeLayout === 2) fetch('painted');
    }
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
  if (PerformanceObserver.supportedEntryTypes.includes('layout-shift')) {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) boxes.shift += entry.value;
    }).observe({ type: 'layout-shift', buffered: true });
  }
}

const kPhone = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
const kWindows = [
  { width: 800, height: 600 }, { width: 640, height: 480 }, { width: 1366, height: 768 },
  ...(kTouchScreens ? [{ width: 390, height: 844, ...kPhone }, { width: 844, height: 390, ...kPhone },
                       { width: 360, height: 640, ...kPhone }] : []),
];

describe('the page loaded with its layout script late', { skip }, () => {
  let browser, origin;
  before(async () => {
    browser = await startBrowser();
    origin = await serveHeldBack(kPage);
  });
  after(async () => {
    await browser?.close();
    origin?.server.close();
  });
  let page;
  afterEach(() => page?.close());

  for (const viewport of kWindows) {
    test(`paints the console and the text where they stay at ${viewport.width} x ${viewport.height}` +
         `${viewport.hasTouch ? ' on a touch screen' : ''}`, async () => {
      page = await Page.open(browser, origin.address + 'index.html', {
        viewport, beforeLoad: (p) => p.evaluateOnNewDocument(watchBoxes),
      });
      await page.waitForMenu();
      const frames = await page.page.evaluate(() => window.watchedBoxes.frames);
      await waitFor(() => page.page.evaluate((then) => window.watchedBoxes.frames > then + 1, frames),
                    'two frames after the menu');
      const boxes = await page.page.evaluate(() => window.watchedBoxes);
      const what = JSON.stringify(boxes);
      assert.ok(boxes.framesBeforeLayout >= 2, what);
      assert.ok(boxes.first.about && boxes.first.console, what);
      assert.deepEqual(boxes.moved, [], what);
      assert.equal(boxes.shift, 0, what);
      assert.deepEqual(page.errors, []);
    });
  }
});

describe('the page without JavaScript', { skip }, () => {
  let browser, origin, page;
  before(async () => {
    browser = await startBrowser({ scripting: false });
    origin = await pageOrigin('served');
  });
  after(async () => {
    await page?.close();
    await browser?.close();
    origin?.close();
  });

  test('shows the text, its heading in sight', async () => {
    page = await Page.open(browser, origin.address, { viewport: { width: 800, height: 600 } });
    const heading = await page.page.$eval('h1', (h1) => {
      const box = h1.getBoundingClientRect();
      return {
        visibility: getComputedStyle(h1).visibility, top: box.top, bottom: box.bottom,
        // Shown only while the page's script runs.
        loading: getComputedStyle(document.getElementById('status')).display !== 'none',
      };
    });
    const what = JSON.stringify(heading);
    assert.equal(heading.loading, false, what);
    assert.equal(heading.visibility, 'visible', what);
    assert.ok(heading.top >= 0 && heading.bottom <= 600, what);
  });
});
