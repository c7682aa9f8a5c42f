// What the web tests share: the browser (Chromium or Firefox) found and started as this
// machine allows, the page served or opened from its file, and what a test reads back from
// it: the console's rows, the canvas's pixels, the exit code.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { serve } from '../../web/serve.mjs';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

export const kPage = process.env.TRAKTORY_PAGE || 'build-web/page';
const kPictureDriver = process.env.TRAKTORY_PICTURE_DRIVER;

// The menu as the tests expect it, kept with the other texts the program shows in
// tests/texts/ (a line of the file for a row), which the C++ tests read as well.
export const kMenuFile = fileURLToPath(new URL('../texts/menu.txt', import.meta.url));
export const kMenu = fs.readFileSync(kMenuFile, 'utf8').trimEnd().split('\n');
export const kWrongChoiceFile =
    fileURLToPath(new URL('../texts/wrong_choice.txt', import.meta.url));
export const kWrongChoice = fs.readFileSync(kWrongChoiceFile, 'utf8').trimEnd();

// The browser the tests drive: TRAKTORY_BROWSER, chromium (the default) or firefox, each
// from its own variable (TRAKTORY_CHROMIUM, TRAKTORY_FIREFOX), else the first of the usual
// names on PATH.
const kBrowsers = {
  chromium: {
    name: 'Chromium', variable: 'TRAKTORY_CHROMIUM', package: 'chromium',
    files: ['chromium', 'chromium-browser', 'google-chrome'],
  },
  firefox: {
    name: 'Firefox', variable: 'TRAKTORY_FIREFOX', package: 'firefox-esr',
    files: ['firefox-esr', 'firefox'],
  },
};
export const kBrowser = process.env.TRAKTORY_BROWSER || 'chromium';
const kKind = kBrowsers[kBrowser];
if (!kKind) throw new Error(`TRAKTORY_BROWSER is chromium or firefox, not ${kBrowser}`);

function findBrowser() {
  const chosen = process.env[kKind.variable];
  if (chosen) return fs.existsSync(chosen) ? chosen : null;
  for (const name of kKind.files) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const file = path.join(dir, name);
      if (dir && fs.existsSync(file)) return file;
    }
  }
  return null;
}

const kExecutable = findBrowser();

// Whether the browser emulates a touch screen: Firefox over WebDriver BiDi does not
// (puppeteer's hasTouch and isMobile leave "(pointer: coarse)" unmatched there).
export const kTouchScreens = kBrowser !== 'firefox';

// The reason to skip the browser's tests, or false; with TRAKTORY_REQUIRE_XVFB=1 (as CI
// sets it for every test that needs a display or a browser) a missing browser fails.
export function skipWithoutBrowser() {
  if (kExecutable) return false;
  const chosen = process.env[kKind.variable];
  const why = chosen ? `${kKind.variable} names no file: ${chosen}`
                     : `${kKind.name} is not installed (apt-get install ${kKind.package}, or set ${kKind.variable})`;
  if (process.env.TRAKTORY_REQUIRE_XVFB === '1') throw new Error(why);
  return why;
}

// The headless browser with a profile of its own, which the machine's closed network leaves
// alone: no background connections, no updates, no sync. Firefox is driven over WebDriver
// BiDi, with puppeteer's preferences that keep it off the network. With scripting false
// the browser runs no JavaScript in any page (WebDriver BiDi cannot turn it off for one).
export async function startBrowser({ width = 1366, height = 768, scripting = true } = {}) {
  if (kBrowser === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', executablePath: kExecutable,
      headless: true, args: [`--window-size=${width},${height}`], defaultViewport: null,
      extraPrefsFirefox: scripting ? {} : { 'javascript.enabled': false },
    });
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'traktory-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
  ];
  if (!scripting) args.push('--blink-settings=scriptEnabled=false');
  // Chromium's sandbox refuses to run as root; users are not root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: kExecutable, headless: true, args, defaultViewport: null,
  });
  // Chromium may still be writing its profile as it goes.
  browser.once('disconnected', () =>
    fs.rm(profile, { recursive: true, force: true, maxRetries: 10 }, () => {}));
  return browser;
}

// Where the page is: served on the loopback address, or its file.
export async function pageOrigin(how) {
  if (how === 'file') return { address: pathToFileURL(path.resolve(kPage)).href + '/index.html', close() {} };
  const { server, address } = await serve(kPage);
  return { address: address + 'index.html', close: () => server.close() };
}

// A browser and the page's origin for the tests of one describe(): started before them and
// closed after them, as `browser` and `origin` of what it returns.
export function browserForTests(how) {
  const session = {};
  before(async () => {
    session.browser = await startBrowser();
    session.origin = await pageOrigin(how);
  });
  after(async () => {
    await session.browser?.close();
    session.origin?.close();
  });
  return session;
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// The suite's patience, in milliseconds: the longest a test waits for a condition. The build
// gives it (TRAKTORY_TEST_PATIENCE, in seconds), the same for every wait of the suite.
export const patienceMs = 1000 * Number(process.env.TRAKTORY_TEST_PATIENCE || 120);

// Waits until check() gives something truthy, and returns it.
export async function waitFor(check, what, timeoutMs = patienceMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end)
      throw new Error(`gave up after ${timeoutMs / 1000} s waiting for ` +
                      `${typeof what === 'function' ? what() : what}`);
    await sleep(20);
  }
}

// The viewport a page opens in unless a test gives another: the picture's own size, which
// the page shows in blocks, the console over its grass. Null keeps the browser window's.
const kOwnSizeViewport = { width: 1366, height: 768 };

// The page and what a test reads back from it.
export class Page {
  // beforeLoad(page) runs before the page is loaded, as to add a script that runs ahead of
  // the page's own.
  static async open(browser, address, { viewport = kOwnSizeViewport, beforeLoad } = {}) {
    const page = await browser.newPage();
    // The browser's own waits (loading the page, evaluating in it) are as patient as ours.
    page.setDefaultTimeout(patienceMs);
    if (viewport) await page.setViewport(viewport);
    if (beforeLoad) await beforeLoad(page);
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(address);
    return new Page(page, errors);
  }

  constructor(page, errors) {
    this.page = page;
    this.errors = errors;
  }

  async close() {
    if (!this.page.isClosed()) await this.page.close();
  }

  // The console's visible rows, trailing blanks (written or never written) cut off; none
  // before the page's script has set the program up.
  rows() {
    return this.page.evaluate(() => {
      if (!window.Module) return [];
      const terminal = window.Module.terminal;
      const buffer = terminal.buffer.active;
      const rows = [];
      for (let i = 0; i < terminal.rows; ++i)
        rows.push(buffer.getLine(buffer.viewportY + i).translateToString().trimEnd());
      return rows;
    });
  }

  cursor() {
    return this.page.evaluate(() => {
      if (!window.Module) return { row: -1, column: -1 };
      const buffer = window.Module.terminal.buffer.active;
      return { row: buffer.cursorY, column: buffer.cursorX };
    });
  }

  // Waits until the console shows the menu with the cursor under it.
  async waitForMenu() {
    let rows = [];
    await waitFor(async () => {
      rows = await this.rows();
      const cursor = await this.cursor();
      return kMenu.every((line, i) => rows[i] === line) &&
             rows.slice(kMenu.length).every((r) => r === '') &&
             cursor.row === kMenu.length && cursor.column === 0;
    }, () => `the menu as ${kMenuFile} has it; the console shows ${JSON.stringify(rows)}`);
  }

  async waitForRow(row, text) {
    let rows = [];
    await waitFor(async () => (rows = await this.rows())[row] === text,
                  () => `row ${row} "${text}"; the console shows ${JSON.stringify(rows)}`);
  }

  // Types a menu key (or sends it as send() does) and waits until its action is over: the
  // console written again and the menu back.
  async pressMenuKey(key, send = () => this.type(key)) {
    const writes = () => this.page.evaluate(() => {
      if (window.writesParsed === undefined) {
        window.writesParsed = 0;
        window.Module.terminal.onWriteParsed(() => ++window.writesParsed);
      }
      return window.writesParsed;
    });
    const before = await writes();
    await send();
    await waitFor(async () => (await writes()) > before, `the console after key ${key}`);
    await this.waitForMenu();
  }

  // Types as a user does, key by key.
  type(keys) {
    return this.page.keyboard.type(keys);
  }

  press(key) {
    return this.page.keyboard.press(key);
  }

  exitCode() {
    return this.page.evaluate(() => document.body.dataset.exitCode);
  }

  status() {
    return this.page.$eval('#status', (element) => element.textContent);
  }

  // The canvas as it is: its backing store's size and its RGBA bytes.
  async canvas() {
    const { width, height, data } = await this.page.evaluate(() => {
      const canvas = document.getElementById('surface');
      const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return { width: canvas.width, height: canvas.height, data: btoa(text) };
    });
    return { width, height, data: Buffer.from(data, 'base64') };
  }

  // Waits until the canvas shows the picture (RGBA bytes of width x height surface pixels),
  // each surface pixel as a block of ratio x ratio device pixels.
  async waitForPicture(expected, { width, height }, ratio = 1) {
    let last = '';
    try {
      await waitFor(async () => {
        const shown = await this.canvas();
        last = differences(shown, expected, width, height, ratio);
        return last === '';
      }, 'the picture');
    } catch (error) {
      throw new Error(`the canvas does not show the picture: ${last}`);
    }
  }
}

// Where the canvas differs from the picture, in words; '' where it does not.
function differences(shown, expected, width, height, ratio) {
  if (shown.width !== width * ratio || shown.height !== height * ratio)
    return `a canvas of ${shown.width} x ${shown.height}, not ${width * ratio} x ${height * ratio}`;
  if (ratio === 1 && shown.data.equals(expected)) return '';
  let count = 0;
  let first = '';
  for (let y = 0; y < shown.height; ++y) {
    for (let x = 0; x < shown.width; ++x) {
      const at = (y * shown.width + x) * 4;
      const from = (Math.floor(y / ratio) * width + Math.floor(x / ratio)) * 4;
      if (shown.data.compare(expected, from, from + 4, at, at + 4) !== 0) {
        if (!count++) first = `(${x}, ${y}) is ${[...shown.data.subarray(at, at + 4)]}, not ${[...expected.subarray(from, from + 4)]}`;
      }
    }
  }
  return count ? `${count} pixels differ, first ${first}` : '';
}

// The picture the program shows after the menu keys (from 1, 2 and 4), drawn offscreen;
// resampled to shown ({ width, height }) where given, as a page too small for it shows it.
export function picture(width, height, keys = '', shown = null) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'traktory-picture-')), 'rgba');
  const size = shown ? [String(shown.width), String(shown.height)] : [];
  execFileSync('node', ['--no-experimental-fetch', kPictureDriver, file, String(width), String(height), keys, ...size]);
  const bytes = fs.readFileSync(file);
  fs.rmSync(path.dirname(file), { recursive: true });
  return bytes;
}

// The size of the surface: the canvas's size in CSS pixels over the scale.
export function surfaceSize(page, scale = 1) {
  return page.page.evaluate((scale) => {
    const canvas = document.getElementById('surface');
    return { width: canvas.offsetWidth / scale, height: canvas.offsetHeight / scale };
  }, scale);
}
