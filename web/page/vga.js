// The VGA text mode: its cells, its pixels and its colours.

import { KELTUN_SHARED } from 'keltun-gen/shared-constants.js';

export const COLS = KELTUN_SHARED.cols;
export const ROWS = KELTUN_SHARED.rows;
export const CELL_W = 9;
export const CELL_H = 16;
export const WIDTH = COLS * CELL_W;
export const HEIGHT = ROWS * CELL_H;
// As canvas pixels (little-endian RGBA in one word), and as CSS colours.
export const PALETTE = Uint32Array.from(KELTUN_SHARED.palette, (c) => (0xff000000 | (c[2] << 16) | (c[1] << 8) | c[0]) >>> 0);
export const CSS_COLOUR = KELTUN_SHARED.palette.map((c) => `rgb(${c[0]}, ${c[1]}, ${c[2]})`);
