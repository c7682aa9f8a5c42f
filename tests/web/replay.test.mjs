// Play again, many times: each start has memory of its own, and the page must let go of the
// runs before. Chromium alone, which collects garbage on request (over CDP).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { Page, browserForTests, skipWithoutBrowser, waitFor } from './support.mjs';

const skip = skipWithoutBrowser();

describe('the page started again', { skip }, () => {
  const session = browserForTests('served');

  // What the page keeps, the terminal, the canvas and the screen's density query, holds
  // no earlier run.
  test('keeps nothing of the runs before alive after Play again', async () => {
    const page = await Page.open(session.browser, session.origin.address);
    await page.waitForMenu();
    for (let run = 0; run < 3; ++run) {
      await page.page.evaluate(() =>
        (window.earlierMemories ??= []).push(new WeakRef(window.Module.HEAPU8.buffer)));
      await page.type('9');
      await waitFor(() => page.exitCode(), 'the exit code');
      await page.page.click('#again');
      await page.waitForMenu();
    }
    const cdp = await page.page.createCDPSession();
    let kept;
    await waitFor(async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      kept = await page.page.evaluate(() => window.earlierMemories.filter((m) => m.deref()).length);
      return kept === 0;
    }, () => `the earlier runs' memories collected (${kept} of 3 still alive)`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
