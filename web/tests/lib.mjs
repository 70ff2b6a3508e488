// Shared helpers for the browser tests: Debian's Chromium through
// playwright-core, the built page opened from disk, and the screen read back
// from the page's text copy and the cells it drew.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

export const PAGE_PATH =
  process.env.KELTUN_WEB_PAGE || fileURLToPath(new URL('../../build/web/index.html', import.meta.url));
// The shipped page has no test hooks; the test page beside it is the same
// program with them.
export const SHIPPED_URL = pathToFileURL(PAGE_PATH).href;
export const PAGE_URL = pathToFileURL(join(dirname(PAGE_PATH), 'test', 'index.html')).href;

export function launch() {
  return chromium.launch({ executablePath: process.env.KELTUN_CHROMIUM || '/usr/bin/chromium' });
}

// The sixteen text colours as a VGA card shows them.
export const VGA = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
];

// tmux key names, as the terminal tests send them, to the browser's.
const KEY_NAMES = { Enter: 'Enter', Escape: 'Escape', BSpace: 'Backspace', IC: 'Insert', DC: 'Delete', Left: 'ArrowLeft',
  Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown', Home: 'Home', End: 'End', 'C-c': 'Control+c' };

export class Keltun {
  constructor(page) {
    this.page = page;
  }

  // `options` go to the new context: viewport, deviceScaleFactor, hasTouch, ...
  static async open(browser, { viewport = { width: 800, height: 480 }, context, url = PAGE_URL, ...options } = {}) {
    const ctx = context || (await browser.newContext({ viewport, acceptDownloads: true, ...options }));
    const page = await ctx.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
    });
    await page.goto(url);
    const k = new Keltun(page);
    k.context = ctx;
    k.errors = errors;
    return k;
  }

  async text() {
    return (await this.page.textContent('#mirror')) || '';
  }

  async row(r) {
    return (await this.text()).split('\n')[r - 1] || '';
  }

  async waitText(want, seconds = 10) {
    await this.page.waitForFunction((w) => document.getElementById('mirror').textContent.includes(w), want, {
      timeout: seconds * 1000,
      polling: 20,
    });
  }

  async waitGone(want, seconds = 10) {
    await this.page.waitForFunction((w) => !document.getElementById('mirror').textContent.includes(w), want, {
      timeout: seconds * 1000,
      polling: 20,
    });
  }

  // Cells from (row, col) as "glyph fg bg blink", the form the terminal tests read.
  async cells(row, col, count = 1) {
    const bytes = await this.page.evaluate(() => window.keltunTest.cells());
    const line = [...(await this.row(row))];
    const out = [];
    for (let c = col; c < col + count; c++) {
      const attr = bytes[2 * ((row - 1) * 80 + (c - 1)) + 1];
      out.push(`${line[c - 1]} ${attr & 15} ${(attr >> 4) & 7} ${attr >> 7}`);
    }
    return out.join('\n');
  }

  // Keys by the names the terminal tests give tmux; anything else is typed.
  async keys(...names) {
    for (const n of names) {
      if (KEY_NAMES[n]) await this.page.keyboard.press(KEY_NAMES[n]);
      else await this.page.keyboard.type(n);
    }
  }

  // Past both titles (one key each) to the main menu, which then waits.
  async toMainMenu() {
    await this.waitText('▌▌▌');
    await this.keys('x');
    await this.waitText('PINE AND FLINT SOFTWARE');
    await this.keys('x');
    await this.waitText('SELECT AN OPTION BY PRESSING ITS LETTER');
  }

  async status() {
    return this.page.textContent('#status');
  }

  async waitEnd(seconds = 30) {
    await this.page.waitForSelector('#restart:not([hidden])', { timeout: seconds * 1000 });
    return this.status();
  }

  // The bytes of TESTBOX.BAS as the page's link downloads them.
  async downloadedFile() {
    const [download] = await Promise.all([this.page.waitForEvent('download'), this.page.click('#download')]);
    return readFileSync(await download.path());
  }
}

// The bytes of lines ended by CR LF.
export function crlf(...lines) {
  return Buffer.from(lines.map((l) => l + '\r\n').join(''), 'latin1');
}
