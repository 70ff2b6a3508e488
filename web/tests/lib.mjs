// Shared helpers for the browser tests: Debian's Chromium through
// playwright-core, the built page opened from disk, and the screen read back
// from the page's text copy and the cells it drew.
import { readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

export const PAGE_PATH =
  process.env.KELTUN_WEB_PAGE || fileURLToPath(new URL('../../build/web/index.html', import.meta.url));
// The shipped page has no test hooks; the test page, in the web build's own
// tree, is the same program with them.
export const TEST_PAGE_PATH =
  process.env.KELTUN_WEB_TEST_PAGE || fileURLToPath(new URL('../../build-web/web/test-page/index.html', import.meta.url));
export const SHIPPED_URL = pathToFileURL(PAGE_PATH).href;
export const PAGE_URL = pathToFileURL(TEST_PAGE_PATH).href;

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

// A PNG as Chromium writes its screenshots (8-bit RGB or RGBA, not
// interlaced), as { width, height, rgb(x, y) }.
export function decodePng(png) {
  let p = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  while (p < png.length) {
    const length = png.readUInt32BE(p);
    const type = png.toString('latin1', p + 4, p + 8);
    const data = png.subarray(p + 8, p + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('not an 8-bit, non-interlaced PNG');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error(`PNG colour type ${data[9]}`);
    } else if (type === 'IDAT') idat.push(data);
    p += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? px[y * stride + i - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? px[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c);
        const pb = Math.abs(a - c);
        const pc = Math.abs(a + b - 2 * c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + i] = v & 255;
    }
  }
  return {
    width, height,
    rgb: (x, y) => {
      const i = y * stride + x * channels;
      return (px[i] << 16) | (px[i + 1] << 8) | px[i + 2];
    },
  };
}
