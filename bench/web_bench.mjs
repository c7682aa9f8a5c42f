// The page in headless Chromium, timed: a whole race against as many bare 5 ms timeouts of
// the browser in a worker beside it, against its frames x 5 ms and against as many bare
// sleeps of the browser in the same page after it (build-web/bench.html), the page's load
// time to the first menu line (served and from its file), and what it transfers.
//   node bench/web_bench.mjs [BUILD_WEB]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { pageOrigin, startBrowser, waitFor } from '../tests/web/support.mjs';
import { serve } from '../web/serve.mjs';

const folder = process.argv[2] || process.env.TRAKTORY_PAGE || 'build-web';

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
const fixed = (value, digits = 1) => value.toFixed(digits);

async function raceAgainstSleeps(browser, address) {
  const page = await browser.newPage();
  const races = [];
  page.on('console', (message) => {
    if (message.text().startsWith('{')) races.push(JSON.parse(message.text()));
  });
  await page.goto(address + 'bench.html');
  await waitFor(() => races.length === 5, 'five races', 120000);
  // The same number of 5 ms timeouts of the browser's, chained in JavaScript.
  for (const race of races) {
    race.timeouts = await page.evaluate(async (frames) => {
      const start = performance.now();
      for (let i = 0; i < frames; ++i) await new Promise((resolve) => setTimeout(resolve, 5));
      return performance.now() - start;
    }, race.frames);
  }
  await page.close();
  const ratio = (key, base) => median(races.map((r) => r[key] / base(r)));
  console.log(`race in the page (median of 5 races, ${median(races.map((r) => r.frames))} frames): ` +
              `${fixed(median(races.map((r) => r.race)))} ms`);
  console.log(`  race / bare 5 ms timeouts beside it (a worker's) ${fixed(ratio('race', (r) => r.beside), 4)}, ` +
              `the timeouts / (frames x 5 ms) ${fixed(ratio('beside', (r) => r.frames * 5), 4)}`);
  console.log(`  after it: race / bare sleeps (emscripten_sleep(5)) ${fixed(ratio('race', (r) => r.sleeps), 4)}, ` +
              `race / JavaScript 5 ms timeouts ${fixed(ratio('race', (r) => r.timeouts), 4)}, ` +
              `race / Delay(5) alone ${fixed(ratio('race', (r) => r.delays), 4)}`);
  console.log(`  race / (frames x 5 ms) ${fixed(ratio('race', (r) => r.frames * 5), 4)}, ` +
              `bare sleeps / (frames x 5 ms) ${fixed(ratio('sleeps', (r) => r.frames * 5), 4)}, ` +
              `JavaScript timeouts / (frames x 5 ms) ${fixed(ratio('timeouts', (r) => r.frames * 5), 4)}`);
}

// Milliseconds from the start of the page's navigation until the console's rows show the
// menu's first line.
async function loadTime(browser, address) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    new MutationObserver((changes, observer) => {
      const rows = document.querySelector('.xterm-rows');
      if (rows && rows.textContent.startsWith('menu')) {
        window.firstMenuLine = performance.now();
        observer.disconnect();
      }
    }).observe(document, { childList: true, subtree: true, characterData: true });
  });
  await page.goto(address);
  const ms = await waitFor(() => page.evaluate(() => window.firstMenuLine), 'the menu');
  // The scripts, xterm.js's and the program's, have been read and run by then (the program's
  // WebAssembly is compiled afterwards).
  const scripts = await page.evaluate(
      () => performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd);
  await page.close();
  return { ms, scripts };
}

async function loadTimes(browser, address, what) {
  const runs = [];
  for (let run = 0; run < 10; ++run) runs.push(await loadTime(browser, address));
  const times = runs.map((r) => r.ms);
  console.log(`load to the first menu line, ${what}: ${fixed(median(times))} ms median of 10 ` +
              `(${fixed(Math.min(...times))} .. ${fixed(Math.max(...times))}); the scripts ` +
              `read and run after ${fixed(median(runs.map((r) => r.scripts)))} ms`);
}

async function transfer(browser, address) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  let bytes = 0;
  session.on('Network.loadingFinished', (event) => (bytes += event.encodedDataLength));
  await page.goto(address, { waitUntil: 'networkidle0' });
  await page.close();
  const files = ['index.html', 'page.js', 'page.css', 'xterm.js', 'xterm.css', 'traktory.js'];
  const sizes = files.map((file) => {
    const body = fs.readFileSync(path.join(folder, file));
    return { file, bytes: body.length, gzipped: zlib.gzipSync(body, { level: 9 }).length };
  });
  const kb = (n) => fixed(n / 1024);
  console.log(`transfer: ${kb(bytes)} KiB as served here, uncompressed, headers included; ` +
              `${kb(sizes.reduce((sum, s) => sum + s.gzipped, 0))} KiB gzipped`);
  for (const s of sizes) console.log(`  ${s.file}: ${kb(s.bytes)} KiB, ${kb(s.gzipped)} KiB gzipped`);
}

const browser = await startBrowser();
const { server, address } = await serve(folder);
try {
  await raceAgainstSleeps(browser, address);
  await loadTimes(browser, address + 'index.html', 'served');
  process.env.TRAKTORY_PAGE = folder;
  await loadTimes(browser, (await pageOrigin('file')).address, 'from the file');
  await transfer(browser, address + 'index.html');
} finally {
  await browser.close();
  server.close();
}
