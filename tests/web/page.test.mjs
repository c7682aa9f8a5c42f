// The page as a user plays it, served and opened from its file: the picture against the
// offscreen render, the menu in the page's console, a wrong key and a line typed with
// edits, a race with a key typed during it, and key 9.
import assert from 'node:assert/strict';
import { afterEach, describe, test } from 'node:test';

import {
  Page, browserForTests, picture, skipWithoutBrowser, sleep, surfaceSize, waitFor, kWrongChoice
} from './support.mjs';

const skip = skipWithoutBrowser();

for (const how of ['served', 'file']) {
  describe(`the page ${how === 'file' ? 'opened from its file' : 'served'}`, { skip }, () => {
    const session = browserForTests(how);

    let page;
    async function opened() {
      page = await Page.open(session.browser, session.origin.address);
      await page.waitForMenu();
      return page;
    }
    afterEach(() => page?.close());

    // Each picture is read back once, as soon as the menu is written again: what was drawn
    // before the console is written is on the canvas by then.
    test('shows the menu and the landscape, then the tractors, then a cleared picture', async () => {
      const page = await opened();
      const size = await surfaceSize(page);
      assert.equal(size.width, 1366);
      const once = 0;
      await page.waitForPicture(picture(size.width, size.height), size, 1, once);
      await page.pressMenuKey('1');
      await page.pressMenuKey('2');
      await page.waitForPicture(picture(size.width, size.height, '12'), size, 1, once);
      await page.pressMenuKey('4');
      await page.waitForPicture(picture(size.width, size.height, '124'), size, 1, once);
      assert.deepEqual(page.errors, []);
    });

    test('answers a wrong key and reads a line with its edits', async () => {
      const page = await opened();
      await page.type('x');
      await page.waitForRow(6, kWrongChoice);
      await page.type('abcd');
      await page.waitForRow(7, 'abcd');
      await page.press('Backspace');
      await page.press('ArrowLeft');
      await page.press('ArrowLeft');
      await page.type('X');
      await page.waitForRow(7, 'aXc');
      // Esc erases the line; a key typed within 50 ms after it would make it Alt with that key.
      await page.press('Escape');
      await page.waitForRow(7, '');
      await page.type('ok');
      await page.waitForRow(7, 'ok');
      await page.press('Enter');
      await page.waitForMenu();
      // Up comes as 0 and its code, 'H': the first is the wrong key, the second the line's.
      await page.press('ArrowUp');
      await page.waitForRow(7, 'H');
      await page.press('Enter');
      await page.waitForMenu();
    });

    test('runs a race and handles keys typed during it afterwards, as they were typed', async () => {
      const page = await opened();
      const { width } = await surfaceSize(page);
      await page.type('3');
      // Esc, and a 5 well after it: read together after the race, they are still two keys
      // (the wrong key, then the line's first character), not Alt+5, since each is timed by
      // its arrival.
      await page.press('Escape');
      await sleep(200);
      await page.type('5');
      assert.notEqual((await page.rows())[6], kWrongChoice);
      await page.waitForRow(6, kWrongChoice);
      await page.waitForRow(7, '5');
      const { data } = await page.canvas();
      const at = (x, y) => [...data.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)];
      let purple = 0, red = 0, text = 0;
      for (let x = 300; x < 1340; ++x) {
        purple += String(at(x, 346)) === '168,0,168';
        red += String(at(x, 421)) === '168,0,0';
      }
      for (let x = 600; x < 952; ++x) text += String(at(x, 456)) === '0,0,0';
      assert.ok(purple >= 31, `${purple} purple pixels`);
      assert.ok(red >= 31, `${red} red pixels`);
      assert.ok(text > 0, 'no result text');
      // The sun rose twice: its top row is 216 - 45.
      assert.deepEqual(at(47, 171), [252, 252, 84]);
      await page.press('Enter');
      await page.waitForMenu();
    });

    test('ends with exit code 0 on key 9, the menu left in the console', async () => {
      const page = await opened();
      await page.type('9');
      await waitFor(() => page.exitCode(), 'the exit code');
      assert.equal(await page.exitCode(), '0');
      assert.match(await page.status(), /ended with exit code 0/);
      assert.equal((await page.rows())[0], 'menu');
      assert.deepEqual(page.errors, []);
    });
  });
}
