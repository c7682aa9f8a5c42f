// The keys on the page, which type as the keyboard does, on a touch screen and on request;
// the keys the browser keeps for leaving the page; and what a screen reader is told: the
// canvas's label, which follows the picture to the race's winner, and its live region.
import assert from 'node:assert/strict';
import { afterEach, describe, test } from 'node:test';

import {
  Page, browserForTests, kMenu, kTouchScreens, picture, skipWithoutBrowser, sleep, waitFor,
  kWrongChoice
} from './support.mjs';

const skip = skipWithoutBrowser();

const kPhone = { width: 390, height: 844, isMobile: true, hasTouch: true };

function tap(page, key) {
  return page.page.tap(`#keys [data-key="${key}"]`);
}

function focusedElement(page) {
  return page.page.evaluate(() => {
    const active = document.activeElement;
    return active === window.Module.terminal.textarea ? 'terminal' : active.id || active.tagName;
  });
}

// Taps a key that draws and waits for the console after it and for the menu back.
function tapMenuKey(page, key) {
  return page.pressMenuKey(key, () => tap(page, key));
}

// What the canvas shows of the race's end: the winner as the tractors' left edges (the
// leftmost pixel of their rear blocks, rows 346 and 421) say, with the finish at 1266.
async function winnerShown(page) {
  const { width, data } = await page.canvas();
  const leftmost = (row, colour) => {
    for (let x = 0; x < width; ++x) {
      const at = (row * width + x) * 4;
      if (String([...data.subarray(at, at + 3)]) === colour) return x;
    }
    return -1;
  };
  const purple = leftmost(346, '168,0,168') >= 1266, red = leftmost(421, '168,0,0') >= 1266;
  return purple && red ? 'a draw' : purple ? 'the purple tractor won' : 'the red tractor won';
}

function described(page) {
  return page.page.evaluate(() => ({
    label: document.getElementById('surface').getAttribute('aria-label'),
    role: document.getElementById('surface').getAttribute('role'),
    news: [...document.getElementById('news').children].map((line) => line.textContent),
    live: document.getElementById('news').getAttribute('aria-live'),
  }));
}

describe('the keys on the page', { skip }, () => {
  const session = browserForTests('served');
  let page;
  afterEach(() => page?.close());

  // Only where the browser emulates a touch screen (a skip would count as the whole suite's).
  if (kTouchScreens) test('on a touch screen: large enough to tap, and typed as the keyboard types them', async () => {
    page = await Page.open(session.browser, session.origin.address, { viewport: kPhone });
    await page.waitForMenu();
    const boxes = await page.page.$$eval('#keys button', (buttons) =>
      buttons.map((b) => b.getBoundingClientRect().toJSON()));
    assert.equal(boxes.length, 9);
    for (const box of boxes) {
      assert.ok(box.width >= 44 && box.height >= 44, JSON.stringify(box));
      assert.ok(box.bottom <= kPhone.height && box.right <= kPhone.width, JSON.stringify(box));
    }
    // The console waits for the keyboard key to take the focus.
    assert.notEqual(await focusedElement(page), 'terminal');
    // The picture, the wrong key and its line with an edit, as typed in the page's tests.
    await tapMenuKey(page, '1');
    await tapMenuKey(page, '2');
    const store = await page.page.$eval('#surface', (c) => ({ width: c.width, height: c.height }));
    await page.waitForPicture(picture(1366, 768, '12', store), store, 1, 0);
    await tap(page, 'Escape');
    await page.waitForRow(6, kWrongChoice);
    // The keyboard key brings the touch screen's keyboard up: the console has the focus.
    await page.page.tap('#type-line');
    assert.equal(await focusedElement(page), 'terminal');
    await page.type('ab');
    await page.waitForRow(7, 'ab');
    await tap(page, 'Backspace');
    await page.waitForRow(7, 'a');
    await tap(page, 'Enter');
    await page.waitForMenu();
    // A race, with Esc and 4 tapped during it: after the race, still two keys in that order,
    // the wrong key and the line's first character, each timed by its arrival.
    await tap(page, '3');
    await tap(page, 'Escape');
    await sleep(200);
    await tap(page, '4');
    assert.notEqual((await page.rows())[6], kWrongChoice);
    await page.waitForRow(6, kWrongChoice);
    await page.waitForRow(7, '4');
    await tap(page, 'Enter');
    await page.waitForMenu();
    assert.deepEqual(page.errors, []);
  });

  test('with a mouse: hidden until asked for, then clicked as typed, the console keeping the keyboard', async () => {
    page = await Page.open(session.browser, session.origin.address);
    await page.waitForMenu();
    assert.equal(await page.page.$eval('#keys', (k) => k.offsetWidth), 0);
    await page.page.click('#show-keys');
    assert.ok(await page.page.$eval('#keys', (k) => k.offsetWidth) > 0);
    await page.page.click('#keys [data-key="2"]');
    await page.waitForMenu();
    const store = await page.page.$eval('#surface', (c) => ({ width: c.width, height: c.height }));
    await page.waitForPicture(picture(store.width, store.height, '2'), store);
    assert.equal(await focusedElement(page), 'terminal');
  });
});

describe('the browser and a screen reader', { skip }, () => {
  const session = browserForTests('served');
  let page;
  afterEach(() => page?.close());

  test('have Ctrl+L, Alt+D, F6 and Tab, which never reach the menu', async () => {
    page = await Page.open(session.browser, session.origin.address);
    await page.waitForMenu();
    for (const keys of [['Control', 'l'], ['Alt', 'd'], ['F6']]) {
      for (const key of keys) await page.page.keyboard.down(key);
      for (const key of keys.reverse()) await page.page.keyboard.up(key);
    }
    // Firefox takes the keyboard to its address bar, as a user would expect; a click on the
    // picture gives it back to the console.
    await page.page.mouse.click(600, 200);
    // Had one of them reached the menu, x would be the first character of the line.
    await page.type('x');
    await page.waitForRow(6, kWrongChoice);
    await sleep(100);
    assert.equal((await page.rows())[7], '');
    await page.press('Enter');
    await page.waitForMenu();
    await page.press('Tab');
    assert.notEqual(await focusedElement(page), 'terminal');
    assert.equal((await page.rows())[6], '');
  });

  // Each a wrong key for the menu, whose line then reads the next: the browser, had it acted
  // on one, would have reloaded the page, looked for text or shown its help.
  test('leave F5, Ctrl+R, F1, F3, F7 and Esc to the menu while it runs, and keep the page', async () => {
    page = await Page.open(session.browser, session.origin.address);
    await page.waitForMenu();
    await page.page.evaluate(() => {
      window.pageKept = true;
      window.keydowns = [];
      // Seen before the console's handler, and read once it has had them.
      window.addEventListener('keydown', (event) => window.keydowns.push(event), true);
    });
    for (const keys of [['F5'], ['Control', 'r'], ['F1'], ['F3'], ['F7'], ['Escape']]) {
      for (const key of keys) await page.page.keyboard.down(key);
      for (const key of [...keys].reverse()) await page.page.keyboard.up(key);
      await page.waitForRow(6, kWrongChoice);
      await page.press('Enter');
      await page.waitForMenu();
    }
    const kept = await page.page.evaluate(() => ({
      page: window.pageKept,
      prevented: window.keydowns.filter((event) => event.key !== 'Control' && event.key !== 'Enter')
          .map((event) => `${event.key} ${event.defaultPrevented}`),
    }));
    assert.deepEqual(kept, {
      page: true,
      prevented: ['F5 true', 'r true', 'F1 true', 'F3 true', 'F7 true', 'Escape true'],
    });
    assert.deepEqual(page.errors, []);
  });

  test('are told what the picture shows, the race\'s winner announced', async () => {
    page = await Page.open(session.browser, session.origin.address);
    await page.waitForMenu();
    assert.match(await page.page.title(), /traktory/);
    assert.equal(await page.page.$$eval('main', (m) => m.length), 1);
    const start = await described(page);
    assert.equal(start.role, 'img');
    assert.match(start.label, /^A landscape: .*finish strip/);
    assert.equal(start.live, 'polite');
    // The console's rows are there for a screen reader to read.
    await waitFor(() => page.page.$eval('#console-text',
                                        (t, line) => t.textContent.includes(line), kMenu[1]),
                  'the menu for a screen reader');
    await page.pressMenuKey('1');
    assert.match((await described(page)).label, /The purple tractor stands at the start\.$/);
    await page.pressMenuKey('3');
    const winner = await winnerShown(page);
    const end = await described(page);
    assert.ok(end.label.includes(winner), `${end.label} (the canvas: ${winner})`);
    const result = end.news.find((line) => line.startsWith('The race is over: '));
    assert.ok(result && result.includes(winner), JSON.stringify(end.news));
  });
});
