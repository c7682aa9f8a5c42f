// What a screen reader has of the page: each line the program writes announced once, politely,
// in the order written, the race's result before the menu that follows it; the console's rows
// as text in every frame the console is painted in; one heading.
import assert from 'node:assert/strict';
import { afterEach, describe, test } from 'node:test';

import { Page, browserForTests, kMenu, patienceMs, skipWithoutBrowser, waitFor } from './support.mjs';

const skip = skipWithoutBrowser();

// Notes, from the page's start, every line added to its live regions (the log and the
// status), in order, and in every frame whether the console's rows as text are the rows the
// terminal shows.
function noteWhatIsHeard() {
  window.heard = [];
  window.framesBehind = [];
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver((changes) => {
      for (const change of changes)
        for (const node of change.addedNodes) window.heard.push(node.textContent);
    }).observe(document.getElementById('news'), { childList: true });
    new MutationObserver((changes) => {
      const status = changes[0].target;
      if (status.textContent) window.heard.push(`status: ${status.textContent}`);
    }).observe(document.getElementById('status'), { childList: true, characterData: true });
    const compare = () => {
      const terminal = window.Module?.terminal;
      const text = document.getElementById('console-text');
      if (terminal && text.children.length) {
        const buffer = terminal.buffer.active;
        for (let i = 0; i < terminal.rows; ++i) {
          const shown = buffer.getLine(buffer.viewportY + i).translateToString(true);
          if (text.children[i].textContent !== shown) window.framesBehind.push(`${i}: ${shown}`);
        }
      }
      requestAnimationFrame(compare);
    };
    requestAnimationFrame(compare);
  });
}

describe('a screen reader', { skip }, () => {
  const session = browserForTests('served');
  let page;
  afterEach(() => page?.close());

  test('hears each line once, in order, the result first, and has the rows as they are painted', async () => {
    const tab = await session.browser.newPage();
    tab.setDefaultTimeout(patienceMs);
    await tab.evaluateOnNewDocument(noteWhatIsHeard);
    page = new Page(tab, []);
    tab.on('pageerror', (error) => page.errors.push(error.message));
    await tab.goto(session.origin.address);
    await page.waitForMenu();
    await page.pressMenuKey('1');
    await page.pressMenuKey('3');
    await page.type('9');
    await waitFor(() => page.exitCode(), 'the exit code');
    const heard = await tab.evaluate(() => window.heard);
    const result = heard.find((line) => line.startsWith('The race is over: '));
    assert.match(result || '', /^The race is over: [a-z ]+, [a-z ,]+\.$/, JSON.stringify(heard));
    assert.deepEqual(heard, [
      'status: Starting the program\u2026',
      'The landscape is drawn.', ...kMenu,
      'The purple tractor stands at the start.', ...kMenu,
      'The race has started.', result, ...kMenu,
      'status: The program ended with exit code 0.',
    ]);
    assert.deepEqual(await tab.evaluate(() => window.framesBehind), []);
    assert.equal(await tab.$$eval('[aria-live="assertive"]', (regions) => regions.length), 0);
    assert.equal(await tab.$$eval('h1', (headings) => headings.length), 1);
    assert.deepEqual(page.errors, []);
  });
});
