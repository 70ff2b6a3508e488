// The canvas as a VGA card shows its text mode: every pixel from the font and
// the palette, the ninth column of the box-drawing codes, the integer scale
// with the border colour around it, blinking and the cursor in both phases,
// and no timer while nothing on the screen changes by itself.
import { strict as assert } from 'node:assert';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { gunzipSync } from 'node:zlib';

import { Keltun, VGA, launch } from './lib.mjs';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

// The glyphs as the console font file itself has them, not as the build
// converted them: a PSF1 font of 256 glyphs of 8x16, each code at the glyph
// that its Unicode table lists for the code's character.
const PSF = process.env.KELTUN_PSF || '/usr/share/consolefonts/default8x16.psf.gz';
const CP437 = { 0x00: 0x20, 0xc9: 0x2554, 0xcd: 0x2550, 0xdb: 0x2588, 0xc4: 0x2500, 0xc5: 0x253c, 0xdd: 0x258c, 0x41: 0x41 };

function fontFromFile() {
  const psf = gunzipSync(readFileSync(PSF));
  assert.equal(psf.readUInt16LE(0), 0x0436, 'a PSF1 font');
  const glyphs = psf[2] & 1 ? 512 : 256;
  const height = psf[3];
  assert.equal(height, 16);
  const bits = psf.subarray(4, 4 + 256 * height);
  // The Unicode table after the glyphs: for each glyph, UCS-2 codes up to 0xFFFF.
  const unicode = new Map();
  let p = 4 + glyphs * height;
  for (let g = 0; g < glyphs && p < psf.length; g++) {
    for (let u = psf.readUInt16LE(p); u !== 0xffff; p += 2, u = psf.readUInt16LE(p)) if (!unicode.has(u)) unicode.set(u, g);
    p += 2;
  }
  // The font keeps code page 437 order: each sample code's character is at
  // the code's own glyph.
  for (const [code, u] of Object.entries(CP437)) if (Number(code) !== 0) assert.equal(unicode.get(u), Number(code), `U+${u.toString(16)}`);
  return Array.from(bits);
}
const FONT = fontFromFile();

// Runs in the page: compares the VGA pixels drawn with what the font file
// and the palette say for the given cells; the cursor, when given, covers
// its lines. Returns the first pixels that differ.
function compareCanvas({ vga, font, cells, cursor, blinkOn }) {
  const data = window.keltunTest.source().getContext('2d').getImageData(0, 0, 720, 400).data;
  const wrong = [];
  for (let y = 0; y < 400 && wrong.length < 5; y++) {
    for (let x = 0; x < 720 && wrong.length < 5; x++) {
      const row = Math.floor(y / 16);
      const col = Math.floor(x / 9);
      const line = y % 16;
      const dot = x % 9;
      const ch = cells[2 * (row * 80 + col)];
      const attr = cells[2 * (row * 80 + col) + 1];
      const bits = font[ch * 16 + line];
      const on = dot < 8 ? (bits & (0x80 >> dot)) !== 0 : ch >= 192 && ch <= 223 && (bits & 1) !== 0;
      const fg = attr & 0x80 && !blinkOn ? (attr >> 4) & 7 : attr & 15;
      let colour = on ? fg : (attr >> 4) & 7;
      if (cursor && cursor.row === row + 1 && cursor.col === col + 1 && line >= cursor.from && line <= cursor.to)
        colour = attr & 15;
      const want = vga[colour];
      const p = 4 * (y * 720 + x);
      const got = [data[p], data[p + 1], data[p + 2]];
      if (got.join() !== want.join()) wrong.push({ x, y, ch, attr, got, want });
    }
  }
  return wrong;
}

async function canvasMatches(k, what, extra = {}) {
  const cells = await k.page.evaluate(() => window.keltunTest.cells());
  const wrong = await k.page.evaluate(compareCanvas, { vga: VGA, font: FONT, cells, cursor: null, blinkOn: true, ...extra });
  assert.deepEqual(wrong, [], what);
}

test('the font conversion holds the VGA glyphs in code page 437 order', async () => {
  const k = await Keltun.open(browser);
  const glyph = async (code) =>
    k.page.evaluate((c) => Array.from(atob(window.keltunTest.font).slice(16 * c, 16 * c + 16), (x) => x.charCodeAt(0)), code);
  assert.deepEqual(await glyph(219), Array(16).fill(0xff), '█ fills its cell');
  assert.deepEqual(await glyph(32), Array(16).fill(0), 'space');
  assert.ok((await glyph(196)).includes(0xff), '─ has a full row');
  assert.ok((await glyph(65)).some((b) => b !== 0), 'A');
  assert.notDeepEqual(await glyph(65), await glyph(97), 'A is not a');
  await k.context.close();
});

test('screens match the font and the palette pixel for pixel, box lines through the ninth column', async () => {
  const k = await Keltun.open(browser);
  await k.waitText('▌▌▌');
  await canvasMatches(k, 'first title');
  await k.keys('x');
  await k.waitText('PINE AND FLINT SOFTWARE');
  await canvasMatches(k, 'second title: the crosses of 197 join');
  await k.keys('x');
  await k.waitText('SELECT AN OPTION BY PRESSING ITS LETTER');
  await canvasMatches(k, 'main menu: its ╔═╗ frame');
  assert.ok((await k.text()).includes('═'), 'a box line on screen');
  await k.context.close();
});

// A frame the program never makes: a blue border, a blinking yellow-on-red
// A at row 1, column 1, and the cursor at row 2, column 2.
function testFrame(shape) {
  const cells = [];
  for (let i = 0; i < 2000; i++) cells.push(0x20, 0x07);
  cells[0] = 0x41;
  cells[1] = 0x80 | 0x40 | 0x0e;
  cells[2 * 81] = 0xc4;  // ─ under the cursor
  return { cells, row: 2, col: 2, visible: 1, shape, border: 1 };
}

test('a host frame: the border colour, a blinking cell and the cursor in both phases', async () => {
  const k = await Keltun.open(browser, { viewport: { width: 1600, height: 950 } });
  await k.toMainMenu();
  // The menu now waits for a key and presents nothing new.
  const phases = await k.page.evaluate(() => ({ blink: window.keltunTest.blinkPhaseMs, cursor: window.keltunTest.cursorPhaseMs }));
  for (const [shape, from, to] of [[0, 13, 14], [1, 8, 15]]) {
    const f = testFrame(shape);
    for (const [at, blinkOn, cursorOn] of [
      [1, true, true],
      [phases.blink + 1, false, true],
      [phases.cursor + 1, true, false],
    ]) {
      const wrong = await k.page.evaluate(
        ({ f, at, compare, args }) => {
          window.keltunTest.present(f.cells, f.row, f.col, f.visible, f.shape, f.border);
          window.keltunTest.showPhasesAt(at);
          return new Function(`return (${compare})`)()(args);
        },
        {
          f, at, compare: compareCanvas.toString(),
          args: { vga: VGA, font: FONT, cells: f.cells, blinkOn, cursor: cursorOn ? { row: 2, col: 2, from, to } : null },
        },
      );
      assert.deepEqual(wrong, [], `shape ${shape} at ${at} ms: blink ${blinkOn}, cursor ${cursorOn}`);
    }
  }
  // The border fills the margin around the screen.
  const shot = await k.page.screenshot({ clip: { x: 0, y: 0, width: 4, height: 4 } });
  const png = await k.page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    c.getContext('2d').drawImage(img, 0, 0);
    return Array.from(c.getContext('2d').getImageData(0, 0, 1, 1).data.slice(0, 3));
  }, shot.toString('base64'));
  assert.deepEqual(png, VGA[1], 'blue border in the margin');
  assert.equal(await k.page.evaluate(() => window.keltunTest.timerRunning()), true, 'a timer while something blinks');
  await k.context.close();
});

test('no timer runs while nothing blinks and the cursor is hidden', async () => {
  const k = await Keltun.open(browser);
  await k.toMainMenu();
  const before = await k.page.evaluate(() => ({ ...window.keltunTest.stats, running: window.keltunTest.timerRunning() }));
  await k.page.waitForTimeout(1000);
  const later = await k.page.evaluate(() => ({ ...window.keltunTest.stats }));
  assert.equal(before.running, false, 'no timer set');
  assert.equal(later.timerFires, before.timerFires, 'no timer fired');
  assert.equal(later.frames, before.frames, 'nothing drawn');

  // A typed answer shows the cursor, which blinks.
  await k.keys('b');
  await k.waitText('SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX');
  await k.page.waitForFunction(() => window.keltunTest.cursor().visible);
  assert.equal(await k.page.evaluate(() => window.keltunTest.timerRunning()), true, 'the cursor blinks');
  // Each blink puts only the cursor's cell on the canvas.
  const blink0 = await k.page.evaluate(() => ({ ...window.keltunTest.stats }));
  await k.page.waitForTimeout(1000);
  const blink1 = await k.page.evaluate(() => ({ ...window.keltunTest.stats }));
  const fires = blink1.timerFires - blink0.timerFires;
  assert.ok(fires >= 5, `${fires} blinks in a second`);
  assert.equal(blink1.pixelsPut - blink0.pixelsPut, (blink1.frames - blink0.frames) * 9 * 16, 'one cell per blink');
  await k.keys('IC');
  await k.page.waitForFunction(() => window.keltunTest.cursor().shape === 1, null, { timeout: 2000 });
  await k.context.close();
});
