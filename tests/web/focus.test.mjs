// The keyboard stays with the console: from the start, when the picture is clicked, and when
// the tab goes to the back and comes to the front again, which leaves the page as it was.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  Page, browserForTests, picture, skipWithoutBrowser, surfaceSize, kWrongChoice
} from './support.mjs';

const skip = skipWithoutBrowser();

function focused(page) {
  return page.page.evaluate(() => window.Module.terminal.textarea === document.activeElement);
}

describe('the console', { skip }, () => {
  const session = browserForTests('served');

  test('has the keyboard from the start, and keeps it when the picture is clicked', async () => {
    const page = await Page.open(session.browser, session.origin.address);
    await page.waitForMenu();
    assert.ok(await focused(page));
    await page.page.mouse.click(600, 200);
    // The strip beside the console, near the viewport's bottom (681 px in headless Chromium,
    // 682 in Firefox).
    const bottom = await page.page.evaluate(() => window.innerHeight);
    await page.page.mouse.click(1000, bottom - 20);
    assert.ok(await focused(page));
    const size = await surfaceSize(page);
    await page.type('1');
    await page.waitForPicture(picture(size.width, size.height, '1'), size);
    await page.waitForMenu();
    await page.close();
  });

  test('and the page keep their state while another tab is in front', async () => {
    const page = await Page.open(session.browser, session.origin.address);
    await page.waitForMenu();
    const size = await surfaceSize(page);
    await page.type('x');
    await page.waitForRow(6, kWrongChoice);
    await page.type('ab');
    await page.waitForRow(7, 'ab');

    const other = await session.browser.newPage();
    await other.bringToFront();
    assert.equal(await page.page.evaluate(() => document.visibilityState), 'hidden');
    await other.close();
    await page.page.bringToFront();
    assert.equal(await page.page.evaluate(() => document.visibilityState), 'visible');

    assert.ok(await focused(page));
    assert.equal((await page.rows())[7], 'ab');
    await page.waitForPicture(picture(size.width, size.height), size);
    await page.type('c');
    await page.waitForRow(7, 'abc');
    await page.press('Enter');
    await page.waitForMenu();
    await page.type('2');
    await page.waitForPicture(picture(size.width, size.height, '2'), size);
    await page.close();
  });
});
