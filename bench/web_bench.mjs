// The page in headless Chromium, timed: a whole race against as many bare 5 ms timeouts of
// the browser in a worker beside it, against its frames x 5 ms and against as many bare
// sleeps of the browser in the same page after it (build-web/bench/), the page's load time
// to the first menu line (served, from its file, and served over a slow link), what it
// transfers, the layout shifts of loads over a slow link in small windows, and Lighthouse's
// scores for it, desktop and mobile. With
// TRAKTORY_BROWSER=firefox, the race and the load in Firefox (which has no network
// emulation nor Lighthouse).
//   [TRAKTORY_BROWSER=firefox] node bench/web_bench.mjs [BUILD_WEB]
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { kBrowser, startBrowser, waitFor } from '../tests/web/support.mjs';
import { serve } from '../web/serve.mjs';

const build = process.argv[2] || 'build-web';
const folder = path.join(build, 'page');
const require = createRequire(new URL('../web/package.json', import.meta.url));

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
  await page.goto(address + 'index.html');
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
  console.log(`${kBrowser}: race in the page (median of 5 races, ${median(races.map((r) => r.frames))} frames): ` +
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

// Milliseconds from the start of the page's navigation until the page first paints, and
// until the console's rows show the menu's first line; the page's network optionally
// emulated (Chrome's throttling, on every request).
async function loadTime(browser, address, link) {
  const page = await browser.newPage();
  if (link) {
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.setCacheDisabled', { cacheDisabled: true });
    await session.send('Network.emulateNetworkConditions', { offline: false, ...link });
  }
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
  const ms = await waitFor(() => page.evaluate(() => window.firstMenuLine), 'the menu', 60000);
  const paint = await page.evaluate(() =>
    performance.getEntriesByName('first-contentful-paint')[0]?.startTime);
  await page.close();
  return { ms, paint };
}

async function loadTimes(browser, address, what, { runs = 10, link } = {}) {
  const times = [];
  for (let run = 0; run < runs; ++run) times.push(await loadTime(browser, address, link));
  const menu = times.map((t) => t.ms);
  console.log(`load to the first menu line, ${what}: ${fixed(median(menu))} ms median of ${runs} ` +
              `(${fixed(Math.min(...menu))} .. ${fixed(Math.max(...menu))}); first paint after ` +
              `${fixed(median(times.map((t) => t.paint)))} ms`);
}

// What the served page's files take on the wire, as Chromium asks for them.
async function transfer(browser, address) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  let bytes = 0;
  const encodings = {};
  const served = new Set();
  session.on('Network.responseReceived', (event) => {
    if (!event.response.url.startsWith('http:')) return;
    served.add(event.requestId);
    const name = path.basename(new URL(event.response.url).pathname) || 'index.html';
    encodings[name] = event.response.headers['Content-Encoding'] ||
                      event.response.headers['content-encoding'] || 'none';
  });
  session.on('Network.loadingFinished', (event) => {
    if (served.has(event.requestId)) bytes += event.encodedDataLength;
  });
  await page.goto(address, { waitUntil: 'networkidle0' });
  await page.close();
  const kb = (n) => fixed(n / 1024);
  console.log(`transfer: ${kb(bytes)} KiB as served here, headers included`);
  for (const [file, encoding] of Object.entries(encodings)) {
    const size = (suffix) => fs.statSync(path.join(folder, file + suffix)).size;
    console.log(`  ${file}: sent as ${encoding}; ${kb(size(''))} KiB, ` +
                `${kb(size('.gz'))} KiB gzipped, ${kb(size('.br'))} KiB as brotli`);
  }
}

// The layout shifts (Chrome's cumulative layout shift, shifts after input left out) of loads
// over a slow link, the CPU 4 times slower (as Lighthouse's phone), until the console shows
// the menu's first line, in windows smaller than the picture, where the page lays itself out
// smaller. A slow CPU lets the browser paint the page more often before a script has run.
async function layoutShifts(browser, address, { runs = 20 } = {}) {
  const viewports = [
    { width: 800, height: 600 }, { width: 640, height: 480 },
    { width: 390, height: 844, isMobile: true, hasTouch: true },
  ];
  for (const viewport of viewports) {
    const shifts = [];
    for (let run = 0; run < runs; ++run) {
      const page = await browser.newPage();
      await page.setViewport(viewport);
      const session = await page.createCDPSession();
      await session.send('Network.enable');
      await session.send('Network.setCacheDisabled', { cacheDisabled: true });
      await session.send('Network.emulateNetworkConditions', { offline: false, ...kThrottledLink });
      await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      await page.evaluateOnNewDocument(() => {
        window.layoutShift = { value: 0, moved: [] };
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) {
            if (entry.hadRecentInput) continue;
            window.layoutShift.value += entry.value;
            for (const { node, previousRect, currentRect } of entry.sources) {
              const name = node ? node.id || node.parentElement?.id || node.nodeName : '?';
              const rect = (r) => `${r.x},${r.y} ${r.width}x${r.height}`;
              window.layoutShift.moved.push(`${name} at ${fixed(entry.startTime)} ms from ${rect(previousRect)} to ${rect(currentRect)}`);
            }
          }
        }).observe({ type: 'layout-shift', buffered: true });
        const fixed = (value) => value.toFixed(0);
      });
      await page.goto(address);
      await waitFor(() => page.evaluate(() =>
        window.Module?.terminal?.buffer.active.getLine(0).translateToString(true) === 'menu'), 'the menu', 60000);
      // The shifts of the frame that painted the menu are reported after it.
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 100))));
      shifts.push(await page.evaluate(() => window.layoutShift));
      await page.close();
    }
    const values = shifts.map((shift) => shift.value);
    console.log(`layout shift of ${runs} loads over 200 kB/s and 150 ms, the CPU 4 times slower, ` +
                `at ${viewport.width} x ${viewport.height}: ` +
                `${values.filter((v) => v > 0.01).length} above 0.01, largest ${fixed(Math.max(...values), 4)}`);
    for (const shift of shifts.filter((s) => s.value > 0.01))
      console.log(`  ${fixed(shift.value, 4)}: ${shift.moved.join('; ')}`);
  }
}

// Lighthouse's scores, desktop and mobile (its default: a phone on a 1.6 Mbit/s, 150 ms link
// and a CPU 4 times slower, simulated), in the same Chromium.
async function lighthouseScores(browser, address) {
  const { default: lighthouse, desktopConfig } = await import(require.resolve('lighthouse'));
  const port = Number(new URL(browser.wsEndpoint()).port);
  const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
  for (const [form, config] of [['desktop', desktopConfig], ['mobile', undefined]]) {
    const runs = [];
    for (let run = 0; run < 3; ++run) {
      const { lhr } = await lighthouse(address, {
        port, logLevel: 'error', output: 'json', onlyCategories: categories,
      }, config);
      runs.push(lhr);
    }
    const score = (lhr, category) => Math.round(lhr.categories[category].score * 100);
    const metric = (id) => fixed(median(runs.map((lhr) => lhr.audits[id].numericValue)), 0);
    console.log(`Lighthouse ${runs[0].lighthouseVersion}, ${form} (3 runs): ` +
                categories.map((c) => `${c} ${runs.map((lhr) => score(lhr, c)).join(', ')}`).join('; '));
    console.log(`  median: first contentful paint ${metric('first-contentful-paint')} ms, ` +
                `largest ${metric('largest-contentful-paint')} ms, total blocking time ` +
                `${metric('total-blocking-time')} ms, speed index ${metric('speed-index')} ms`);
    for (const lhr of runs.slice(0, 1)) {
      for (const category of categories) {
        const missed = lhr.categories[category].auditRefs
            .map((ref) => lhr.audits[ref.id])
            .filter((audit) => audit.score !== null && audit.score < 1 &&
                               audit.scoreDisplayMode !== 'informative' &&
                               audit.scoreDisplayMode !== 'notApplicable');
        for (const audit of missed)
          console.log(`  ${category}: ${audit.id} ${audit.score}${audit.displayValue ? ` (${audit.displayValue})` : ''}`);
      }
    }
  }
}

// Chrome's "slow 4G": 150 ms on every request, 1.6 Mbit/s down, 750 kbit/s up.
const kSlowLink = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
// Slower still: 150 ms and 200 kB/s each way.
const kThrottledLink = { latency: 150, downloadThroughput: 200e3, uploadThroughput: 200e3 };

const browser = await startBrowser();
const bench = await serve(path.join(build, 'bench'));
const { server, address } = await serve(folder);
try {
  await raceAgainstSleeps(browser, bench.address);
  await loadTimes(browser, address + 'index.html', 'served');
  await loadTimes(browser, pathToFileURL(path.resolve(folder, 'index.html')).href, 'from the file');
  if (kBrowser === 'chromium') {
    await loadTimes(browser, address + 'index.html', 'served over 1.6 Mbit/s and 150 ms',
                    { runs: 5, link: kSlowLink });
    await transfer(browser, address + 'index.html');
    await layoutShifts(browser, address + 'index.html');
    await lighthouseScores(browser, address + 'index.html');
  }
} finally {
  await browser.close();
  server.close();
  bench.server.close();
}
