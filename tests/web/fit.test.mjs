// The page in browser windows smaller and larger than the picture: the picture the landscape
// was drawn for shown smaller or larger, as the offscreen render resampled to the same size,
// and fitted again when the window changes; the track, the finish strip and the result never
// under the console, its keys or its text, on screens from 800 x 600 and on a phone either
// way round; on a wide screen the race ending at the finish strip.
import assert from 'node:assert/strict';
import { afterEach, describe, test } from 'node:test';

import {
  Page, browserForTests, kTouchScreens, picture, skipWithoutBrowser, waitFor,
} from './support.mjs';

const skip = skipWithoutBrowser();

const kPicture = { width: 1366, height: 768 };
// The picture's column at which a tractor has reached the finish.
const kFinish = 1266;
// A phone's screen: a touch screen where the browser emulates one, else its size alone.
const kPhone = kTouchScreens ? { isMobile: true, hasTouch: true } : {};

// The boxes of the page, its viewport and scrolled size, and the canvas's backing store.
function layout(page) {
  return page.page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    const canvas = document.getElementById('surface');
    const root = document.documentElement;
    return {
      canvas: box('surface'), strip: box('strip'), keys: box('keys'),
      store: { width: canvas.width, height: canvas.height },
      viewport: { width: window.innerWidth, height: window.innerHeight },
      scroll: { width: root.scrollWidth, height: root.scrollHeight },
    };
  });
}

// The points of the track (rows 340 to 490, every column: the lanes, the finish strip and
// the result text) that are off the page or hidden under something else of it.
function hiddenTrack(page, surface) {
  return page.page.evaluate((surface) => {
    const canvas = document.getElementById('surface');
    const box = canvas.getBoundingClientRect();
    const across = box.width / surface.width, down = box.height / surface.height;
    const hidden = [];
    const columns = [];
    for (let x = 0; x < surface.width - 1; x += 15) columns.push(x);
    columns.push(surface.width - 1);
    for (let y = 340; y <= 490; y += 10) {
      for (const x of columns) {
        // Within the canvas's box: a point is asked for in whole CSS pixels.
        const left = Math.min(box.left + (x + 0.5) * across, box.right - 1);
        const top = Math.min(box.top + (y + 0.5) * down, box.bottom - 1);
        if (document.elementFromPoint(left, top) !== canvas) hidden.push(`(${x}, ${y})`);
      }
    }
    return hidden;
  }, surface);
}

function inside(inner, outer) {
  return inner.left >= 0 && inner.top >= 0 && inner.right <= outer.width + 0.01 &&
         inner.bottom <= outer.height + 0.01;
}

// The page fitted to its viewport: everything in sight without scrolling, the track free,
// the canvas the picture resampled to its backing store (or the picture itself, unscaled).
async function assertFitted(page, keys = '') {
  const shown = await layout(page);
  const what = JSON.stringify(shown);
  assert.ok(shown.scroll.width <= shown.viewport.width, what);
  assert.ok(shown.scroll.height <= shown.viewport.height, what);
  for (const name of ['canvas', 'strip']) assert.ok(inside(shown[name], shown.viewport), `${name}: ${what}`);
  if (shown.keys.width) assert.ok(inside(shown.keys, shown.viewport), `keys: ${what}`);
  assert.deepEqual(await hiddenTrack(page, kPicture), [], what);
  const ownSize = shown.canvas.width === kPicture.width && shown.canvas.height === kPicture.height;
  await page.waitForPicture(picture(kPicture.width, kPicture.height, keys, ownSize ? null : shown.store),
                            shown.store, 1, 0);
  return shown;
}

describe('the page in a small window', { skip }, () => {
  const session = browserForTests('served');
  let page;
  afterEach(() => page?.close());

  const viewports = [
    { width: 1024, height: 600 },
    { width: 800, height: 600 },
    { width: 390, height: 844, deviceScaleFactor: 3, ...kPhone },
    { width: 844, height: 390, ...kPhone },
  ];
  for (const viewport of viewports) {
    test(`of ${viewport.width} x ${viewport.height} shows the whole picture smaller, the track free`, async () => {
      page = await Page.open(session.browser, session.origin.address, { viewport });
      await page.waitForMenu();
      const shown = await assertFitted(page);
      assert.ok(shown.canvas.width < kPicture.width, JSON.stringify(shown));
      const ratio = viewport.deviceScaleFactor || 1;
      assert.equal(shown.store.width, Math.round(shown.canvas.width * ratio));
      // A touch screen has the keys on the page, in sight with the race.
      assert.equal(shown.keys.width > 0, Boolean(viewport.hasTouch), JSON.stringify(shown));
      assert.deepEqual(page.errors, []);
    });
  }

  test('fits the picture again whenever the window changes, a race included', async () => {
    page = await Page.open(session.browser, session.origin.address,
                           { viewport: { width: 1024, height: 600 } });
    await page.waitForMenu();
    await page.pressMenuKey('1');
    await assertFitted(page, '1');
    for (const viewport of [{ width: 800, height: 600 }, { width: 600, height: 900 },
                            { width: 1920, height: 1080 }, { width: 1366, height: 768 }]) {
      const before = (await layout(page)).store;
      await page.page.setViewport(viewport);
      await waitFor(async () => (await layout(page)).store.width !== before.width,
                    `a canvas refitted to ${JSON.stringify(viewport)}`);
      await assertFitted(page, '1');
    }
    // At 1366 x 768 the picture has its own size again; a race there still ends in sight.
    assert.equal((await layout(page)).canvas.width, kPicture.width);
    await page.page.setViewport({ width: 800, height: 600 });
    await page.pressMenuKey('3');
    assert.deepEqual(await hiddenTrack(page, kPicture), []);
    assert.deepEqual(page.errors, []);
  });

  // The race drawn for 1366 x 768 and shown larger: the winner stops at the finish strip,
  // which is in the canvas, as are both tractors.
  test('of 1920 x 1080 shows the whole picture larger, the race ending at the finish strip', async () => {
    page = await Page.open(session.browser, session.origin.address,
                           { viewport: { width: 1920, height: 1080 } });
    await page.waitForMenu();
    await page.pressMenuKey('1');
    await page.pressMenuKey('2');
    const shown = await assertFitted(page, '12');
    assert.ok(shown.canvas.width > kPicture.width, JSON.stringify(shown));
    await page.pressMenuKey('3');
    const { width, height, data } = await page.canvas();
    const across = width / kPicture.width, down = height / kPicture.height;
    // The leftmost canvas pixel of the colour in the canvas row that shows a picture row well
    // inside a tractor's rear block.
    const leftmost = (row, colour) => {
      const y = Math.floor((row + 0.5) * down);
      for (let x = 0; x < width; ++x) {
        const at = (y * width + x) * 4;
        if (String([...data.subarray(at, at + 3)]) === colour) return x;
      }
      return -1;
    };
    const finish = kFinish * across;
    // A picture column x shows whole from canvas column ceil(x * across): a tractor one
    // column short of the strip starts a canvas column before that, however little the
    // columns' edges are apart.
    const reached = (x) => x >= Math.ceil(finish - 1e-6);
    const tractors = { purple: leftmost(346, '168,0,168'), red: leftmost(421, '168,0,0') };
    const what = JSON.stringify({ tractors, finish, width });
    assert.ok(tractors.purple > 0 && tractors.red > 0, what);
    assert.ok(reached(Math.max(tractors.purple, tractors.red)), what);
    const label = await page.page.$eval('#surface', (canvas) => canvas.getAttribute('aria-label'));
    const won = reached(tractors.purple) && reached(tractors.red) ? 'a draw'
        : reached(tractors.purple) ? 'the purple tractor won' : 'the red tractor won';
    assert.ok(label.includes(won), `${label} (the canvas: ${what})`);
    assert.deepEqual(page.errors, []);
  });

  // On a phone the result written under the track is a few pixels tall: the page says it
  // beside the picture too.
  test('on a phone says the race\'s result in text in sight', async () => {
    const viewport = { width: 390, height: 844, deviceScaleFactor: 3, ...kPhone };
    page = await Page.open(session.browser, session.origin.address, { viewport });
    await page.waitForMenu();
    const press = (key) => (kTouchScreens ? page.page.tap(`#keys [data-key="${key}"]`) : page.type(key));
    await page.pressMenuKey('3', () => press('3'));
    const shown = await page.page.evaluate(() => {
      const news = document.getElementById('picture-news');
      const box = news.getBoundingClientRect().toJSON();
      const room = document.getElementById('about').getBoundingClientRect().toJSON();
      return { text: news.textContent, box, room, height: window.innerHeight };
    });
    const what = JSON.stringify(shown);
    assert.match(shown.text, /^The race is over: /, what);
    assert.ok(shown.box.top >= shown.room.top && shown.box.bottom <= Math.min(shown.room.bottom, shown.height), what);
    assert.ok(shown.box.height >= 14, what);
    assert.deepEqual(page.errors, []);
  });

  // Each start opens its window afresh: Play again fits it as the first start did, and the
  // new run refits it on a resize.
  test('fits the picture of a start after Play again, and again on a resize', async () => {
    page = await Page.open(session.browser, session.origin.address,
                           { viewport: { width: 1024, height: 600 } });
    await page.waitForMenu();
    await page.pressMenuKey('1');
    await page.type('9');
    await waitFor(() => page.exitCode(), 'the exit code');
    await page.page.click('#again');
    await page.waitForMenu();
    // The new run names its own picture: the landscape without the tractor of the first.
    const label = () => page.page.$eval('#surface', (canvas) => canvas.getAttribute('aria-label'));
    await waitFor(async () => !/tractor/.test(await label()), 'the new landscape named');
    await page.pressMenuKey('2');
    const first = await assertFitted(page, '2');
    assert.ok(first.canvas.width < kPicture.width, JSON.stringify(first));
    await page.page.setViewport({ width: 800, height: 600 });
    await waitFor(async () => (await layout(page)).store.width !== first.store.width,
                  'a canvas refitted to 800 x 600');
    await assertFitted(page, '2');
    assert.deepEqual(page.errors, []);
  });
});
