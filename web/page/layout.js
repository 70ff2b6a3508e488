// Where the screen goes on the page: on whole device pixels where it can,
// the text copy over it, and the border's colour around it.

import { COLS, CSS_COLOUR, HEIGHT, ROWS, WIDTH } from './vga.js';

// A place `device` pixels in, moved back to the nearest that layout can
// hold exactly (a whole number of 1/64 CSS pixels), in CSS pixels.
function exactPlace(device, ratio) {
  for (let d = Math.max(0, Math.floor(device)); d >= 0 && d > device - 64; d--) {
    const units = (d * 64) / ratio;
    if (Math.abs(units - Math.round(units)) < 1e-6) return Math.round(units) / 64;
  }
  return Math.max(0, Math.floor(device)) / ratio;
}

// Where the screen goes in a box of w x h CSS pixels at `ratio` device
// pixels each: the largest whole number of device pixels per VGA pixel that
// fits, on whole device pixels. A phone (`fill`) takes whole pixels only
// while they keep WHOLE_KEEPS of the size that fits; past that, and below
// one device pixel per VGA pixel anywhere, the size that fits, smoothed,
// so that a one-pixel stroke is the same width all over the screen.
const WHOLE_KEEPS = 0.8;

function fitScreen(w, h, ratio, fill) {
  const fits = Math.min((w * ratio) / WIDTH, (h * ratio) / HEIGHT);
  const whole = Math.floor(fits);
  if (whole >= 1 && (!fill || whole >= WHOLE_KEEPS * fits)) {
    return {
      width: (WIDTH * whole) / ratio, height: (HEIGHT * whole) / ratio,
      left: exactPlace((w * ratio - WIDTH * whole) / 2, ratio), top: exactPlace((h * ratio - HEIGHT * whole) / 2, ratio),
      scale: whole, smooth: false,
    };
  }
  // Whole device pixels still, for the size and the place.
  const width = Math.floor(WIDTH * fits) / ratio;
  const height = Math.floor(HEIGHT * fits) / ratio;
  return {
    width, height, left: exactPlace(((w - width) / 2) * ratio, ratio), top: exactPlace(((h - height) / 2) * ratio, ratio),
    scale: fits, smooth: true,
  };
}

export function makeLayout(display, canvas, mirror, fill, resized) {
  let border = -1;
  let resolution = null;
  let fitTimer = 0;
  let last = null;

  function place() {
    const ratio = window.devicePixelRatio || 1;
    const box = display.getBoundingClientRect();
    const f = fitScreen(box.width, box.height, ratio, fill());
    for (const el of [canvas, mirror]) {
      el.style.left = f.left + 'px';
      el.style.top = f.top + 'px';
    }
    // One backing pixel per device pixel. Layout would round a CSS size
    // such as 800/3 px to 1/64 px and the browser would stretch the canvas
    // by a fraction of a row; a transform keeps the exact ratio.
    const backW = Math.round(f.width * ratio);
    const backH = Math.round(f.height * ratio);
    canvas.style.width = backW + 'px';
    canvas.style.height = backH + 'px';
    canvas.style.transform = ratio === 1 ? '' : `scale(${1 / ratio})`;
    canvas.classList.toggle('smooth', f.smooth);
    last = f;
    resized(backW, backH);
    // Measuring text loads a font: later, so that it never holds up a frame.
    clearTimeout(fitTimer);
    fitTimer = setTimeout(() => fitMirror(f.width, f.height), 0);
    watchResolution(ratio);
  }

  // A change of pixel ratio alone (the window moved to another monitor, a
  // zoom) fires no resize.
  function watchResolution(ratio) {
    if (resolution && resolution.ratio === ratio) return;
    if (resolution) resolution.query.removeEventListener('change', place);
    const query = window.matchMedia(`(resolution: ${ratio}dppx)`);
    query.addEventListener('change', place);
    resolution = { ratio, query };
  }

  // The text copy takes the canvas's rows and columns.
  function fitMirror(cssW, cssH) {
    const size = cssH / ROWS;
    mirror.style.fontSize = size + 'px';
    mirror.style.lineHeight = size + 'px';
    const probe = document.createElement('canvas').getContext('2d');
    probe.font = `${size}px monospace`;
    const textW = probe.measureText('M'.repeat(COLS)).width || cssW;
    mirror.style.transform = `scaleX(${cssW / textW})`;
  }

  function setBorder(colour) {
    if (colour === border) return;
    border = colour;
    display.style.backgroundColor = CSS_COLOUR[colour & 15];
  }

  return { place, setBorder, placement: () => last, resolutionQuery: () => resolution && resolution.query };
}
