// The screen: each frame on the canvas the way a VGA card shows its text
// mode, from the font and the palette (layout.js places it).
//
// Nothing redraws while nothing changes: a timer runs only while a cell
// blinks or the cursor is shown, and a phase change redraws only the cells
// it changes.

import { KELTUN_SHARED } from 'keltun-gen/shared-constants.js';
import { KELTUN_VGA_FONT } from 'keltun-gen/vga-font.js';
import { CELL_H, CELL_W, COLS, HEIGHT, PALETTE, ROWS, WIDTH } from './vga.js';

const FG_MASK = KELTUN_SHARED.fgMask;
const BG_SHIFT = KELTUN_SHARED.bgShift;
const BG_MASK = KELTUN_SHARED.bgMask;
const BLINK_BIT = KELTUN_SHARED.blinkBit;
// The 720x400 text mode refreshes at 70.086 Hz; the cursor blinks every 16
// frames and blinking characters every 32, each half on and half off.
const FRAME_MS = 1000 / 70.086;
export const CURSOR_PHASE_MS = 8 * FRAME_MS;
export const BLINK_PHASE_MS = 16 * FRAME_MS;
// Scan lines the cursor covers, by shape: the hardware's underline, and the
// lower half while inserting.
const CURSOR_LINES = [];
CURSOR_LINES[KELTUN_SHARED.cursorShape.underline] = [13, 14];
CURSOR_LINES[KELTUN_SHARED.cursorShape.halfBlock] = [8, 15];
// Box-drawing codes whose eighth pixel column repeats into the ninth.
const LINE_FIRST = 192;
const LINE_LAST = 223;

const FONT = Uint8Array.from(atob(KELTUN_VGA_FONT), (c) => c.charCodeAt(0));

function phasesAt(ms) {
  return { blinkOn: Math.floor(ms / BLINK_PHASE_MS) % 2 === 0, cursorOn: Math.floor(ms / CURSOR_PHASE_MS) % 2 === 0 };
}

// The VGA pixels are drawn into a 720x400 canvas of their own; the canvas on
// the page has one backing pixel per device pixel, and takes them scaled.
export function makeScreen(canvas) {
  const source = document.createElement('canvas');
  source.width = WIDTH;
  source.height = HEIGHT;
  const context = source.getContext('2d', { alpha: false });
  const view = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(WIDTH, HEIGHT);
  const pixels = new Uint32Array(image.data.buffer);
  const cells = new Uint8Array(KELTUN_SHARED.cellBytes);
  const drawn = new Uint8Array(KELTUN_SHARED.cellBytes);
  const stats = { frames: 0, timerFires: 0, firstFrameMs: 0, lastFrameMs: 0, pixelsPut: 0 };
  let cursor = { row: 1, col: 1, visible: false, shape: 0 };
  let blinkOn = true;
  let cursorOn = true;
  let anyBlink = false;
  let haveFrame = false;
  let timer = 0;
  let stopped = false;
  // The cells drawn since the last blit, as a rectangle of cells.
  let dirty = null;

  function drawCell(index) {
    const ch = cells[2 * index];
    const attr = cells[2 * index + 1];
    const bg = PALETTE[(attr >> BG_SHIFT) & BG_MASK];
    // A blinking cell in its off phase shows only its background.
    const fg = attr & BLINK_BIT && !blinkOn ? bg : PALETTE[attr & FG_MASK];
    const row = Math.floor(index / COLS);
    const col = index % COLS;
    const ninth = ch >= LINE_FIRST && ch <= LINE_LAST;
    const atCursor = cursor.visible && cursorOn && cursor.row === row + 1 && cursor.col === col + 1;
    const lines = CURSOR_LINES[cursor.shape] || CURSOR_LINES[0];
    let p = row * CELL_H * WIDTH + col * CELL_W;
    for (let y = 0; y < CELL_H; y++, p += WIDTH) {
      // The cursor is drawn in the cell's own foreground colour.
      if (atCursor && y >= lines[0] && y <= lines[1]) {
        pixels.fill(PALETTE[attr & FG_MASK], p, p + CELL_W);
        continue;
      }
      const bits = FONT[ch * CELL_H + y];
      for (let x = 0; x < 8; x++) pixels[p + x] = bits & (0x80 >> x) ? fg : bg;
      pixels[p + 8] = ninth && bits & 1 ? fg : bg;
    }
    if (!dirty) dirty = { top: row, left: col, bottom: row, right: col };
    else {
      dirty.top = Math.min(dirty.top, row);
      dirty.bottom = Math.max(dirty.bottom, row);
      dirty.left = Math.min(dirty.left, col);
      dirty.right = Math.max(dirty.right, col);
    }
  }

  // Puts only the changed rectangle on the canvas.
  function blit() {
    if (!dirty) return;
    const x = dirty.left * CELL_W;
    const y = dirty.top * CELL_H;
    const w = (dirty.right - dirty.left + 1) * CELL_W;
    const h = (dirty.bottom - dirty.top + 1) * CELL_H;
    context.putImageData(image, 0, 0, x, y, w, h);
    show(x, y, w, h);
    dirty = null;
    stats.frames++;
    stats.pixelsPut += w * h;
    stats.lastFrameMs = performance.now();
    if (!stats.firstFrameMs) stats.firstFrameMs = stats.lastFrameMs;
  }

  // Device pixels per VGA pixel: a whole number, or the size that fits,
// smoothed.
  function show(x, y, w, h) {
    const sx = canvas.width / WIDTH;
    const sy = canvas.height / HEIGHT;
    const whole = Number.isInteger(sx) && sx === sy;
    view.imageSmoothingEnabled = !whole;
    view.imageSmoothingQuality = 'high';
    if (whole) view.drawImage(source, x, y, w, h, x * sx, y * sy, w * sx, h * sy);
    else view.drawImage(source, 0, 0, WIDTH, HEIGHT, 0, 0, canvas.width, canvas.height);
  }

  // The page's canvas has a new number of device pixels.
  function resized(width, height) {
    if (canvas.width === width && canvas.height === height) return;
    canvas.width = width;
    canvas.height = height;
    show(0, 0, WIDTH, HEIGHT);
  }

  function cursorIndex() {
    return (cursor.row - 1) * COLS + (cursor.col - 1);
  }

  // Redraws the cells whose blink or cursor phase changed.
  function redrawPhases(now) {
    const p = phasesAt(now);
    if (p.blinkOn !== blinkOn) {
      blinkOn = p.blinkOn;
      for (let i = 0; i < COLS * ROWS; i++) if (cells[2 * i + 1] & BLINK_BIT) drawCell(i);
    }
    if (p.cursorOn !== cursorOn) {
      cursorOn = p.cursorOn;
      if (cursor.visible) drawCell(cursorIndex());
    }
  }

  // One timer, to the next phase change that shows, only while one would.
  function schedule() {
    clearTimeout(timer);
    timer = 0;
    if (stopped || (!cursor.visible && !anyBlink)) return;
    const period = cursor.visible ? CURSOR_PHASE_MS : BLINK_PHASE_MS;
    const now = performance.now();
    const next = (Math.floor(now / period) + 1) * period;
    timer = setTimeout(onTimer, Math.max(1, Math.ceil(next - now)));
  }

  function onTimer() {
    timer = 0;
    stats.timerFires++;
    redrawPhases(performance.now());
    blit();
    schedule();
  }

  function present(view, row, col, visible, shape) {
    cells.set(view);
    const p = phasesAt(performance.now());
    const phasesChanged = p.blinkOn !== blinkOn || p.cursorOn !== cursorOn;
    blinkOn = p.blinkOn;
    cursorOn = p.cursorOn;
    const oldCursor = cursor;
    cursor = { row, col, visible: !!visible, shape };
    anyBlink = false;
    for (let i = 0; i < COLS * ROWS; i++) {
      const blinking = (cells[2 * i + 1] & BLINK_BIT) !== 0;
      anyBlink = anyBlink || blinking;
      if (!haveFrame || cells[2 * i] !== drawn[2 * i] || cells[2 * i + 1] !== drawn[2 * i + 1] ||
          (blinking && phasesChanged)) drawCell(i);
    }
    drawn.set(cells);
    const cursorMoved = oldCursor.row !== cursor.row || oldCursor.col !== cursor.col ||
      oldCursor.visible !== cursor.visible || oldCursor.shape !== cursor.shape;
    if (cursorMoved || phasesChanged) {
      drawCell((oldCursor.row - 1) * COLS + (oldCursor.col - 1));
      drawCell(cursorIndex());
    }
    haveFrame = true;
    blit();
    schedule();
  }

  function stop() {
    stopped = true;
    clearTimeout(timer);
    timer = 0;
  }

  return {
    present, stop, stats, resized, source: () => source,
    timerRunning: () => timer !== 0,
    cells: () => Array.from(cells),
    cursor: () => Object.assign({}, cursor),
    showPhasesAt: (ms) => {
      redrawPhases(ms);
      blit();
    },
  };
}
