// Every window shows the whole screen: whole device pixels per VGA pixel
// wherever one fits, at any pixel ratio, scaled down smoothly below that;
// a change of pixel ratio alone is seen; forced colours leave the screen
// alone.
import { strict as assert } from 'node:assert';
import { after, before, test } from 'node:test';

import { Keltun, decodePng, launch } from './lib.mjs';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

async function geometry(k) {
  return k.page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    const d = document.getElementById('display').getBoundingClientRect();
    return {
      left: r.left, top: r.top, width: r.width, height: r.height, dw: d.width, dh: d.height,
      ratio: window.devicePixelRatio, border: getComputedStyle(document.getElementById('display')).backgroundColor,
    };
  });
}

// The canvas as the page drew it, and the screen as the browser shows it in
// device pixels: every device pixel must be its VGA pixel's colour.
async function wrongDevicePixels(k, g, scale) {
  const drawn = decodePng(
    Buffer.from((await k.page.evaluate(() => window.keltunTest.source().toDataURL('image/png'))).split(',')[1], 'base64'),
  );
  // The whole window, cut in device pixels here: a clip in CSS pixels
  // would be resampled by the screenshot itself.
  const shot = decodePng(await k.page.screenshot({ scale: 'device' }));
  assert.equal(Math.round(g.width * g.ratio), 720 * scale, 'device pixels across');
  assert.equal(Math.round(g.height * g.ratio), 400 * scale, 'device pixels down');
  // Layout rounds the corner to 1/64 CSS pixel, and paint to a device
  // pixel: it lands within one of where it was asked to be.
  const count = (x0, y0, most) => {
    let wrong = 0;
    for (let y = 0; y < 400 * scale && wrong < most; y++)
      for (let x = 0; x < 720 * scale; x++) if (shot.rgb(x0 + x, y0 + y) !== drawn.rgb(Math.floor(x / scale), Math.floor(y / scale))) wrong++;
    return wrong;
  };
  let best = null;
  for (const dy of [0, 1, -1]) {
    for (const dx of [0, 1, -1]) {
      const x0 = Math.round(g.left * g.ratio) + dx;
      const y0 = Math.round(g.top * g.ratio) + dy;
      if (x0 < 0 || y0 < 0) continue;
      const wrong = count(x0, y0, best ? best.wrong : Infinity);
      if (!best || wrong < best.wrong) best = { x0, y0, wrong };
    }
  }
  const x0 = best.x0;
  const y0 = best.y0;
  const wrong = best.wrong;
  // The border colour just outside the screen, on all four sides.
  const border = shot.rgb(Math.max(0, x0 - 1), y0 + 10);
  if (x0 > 0) assert.equal(border, shot.rgb(x0 + 720 * scale, y0 + 10), 'the same border on the right');
  return wrong;
}

const WINDOWS = [
  [1600, 950], [800, 480], [640, 400], [390, 844], [320, 200],
];
const RATIOS = [1, 1.25, 1.5, 2, 3];

test('every window and pixel ratio: the whole screen, each VGA pixel whole device pixels where one fits', async () => {
  for (const [width, height] of WINDOWS) {
    for (const ratio of RATIOS) {
      if (width * height * ratio * ratio > 4e6) continue;  // a screenshot too large to be quick
      const at = `${width}x${height} at ${ratio}`;
      const k = await Keltun.open(browser, { viewport: { width, height }, deviceScaleFactor: ratio });
      await k.waitText('▌▌▌');
      const g = await geometry(k);
      assert.ok(g.left >= 0 && g.top >= 0, `${at}: the top left corner is inside`);
      assert.ok(g.left + g.width <= g.dw + 1e-6 && g.top + g.height <= g.dh + 1e-6, `${at}: the whole screen is inside: ${JSON.stringify(g)}`);
      // Layout keeps 1/64 of a CSS pixel: the corner is that close to a device pixel.
      const offPixel = (v) => Math.abs(v * ratio - Math.round(v * ratio));
      assert.ok(offPixel(g.left) <= ratio / 64 && offPixel(g.top) <= ratio / 64, `${at}: on a device pixel`);
      const whole = Math.floor(Math.min((g.dw * ratio) / 720, (g.dh * ratio) / 400));
      if (whole >= 1) {
        assert.ok(Math.abs(g.width * ratio - 720 * whole) < 1e-6, `${at}: ${whole} device pixels per VGA pixel`);
        assert.equal(await wrongDevicePixels(k, g, whole), 0, `${at}: device pixels off their VGA pixel`);
      } else {
        // Scaled down to fit, by as little as it must.
        const fits = Math.min(g.dw / 720, g.dh / 400);
        assert.ok(g.width <= 720 * fits + 1e-6 && g.width > 720 * fits - 1.5, `${at}: ${g.width} px wide, fits ${720 * fits}`);
        assert.equal(await k.page.evaluate(() => getComputedStyle(document.getElementById('screen')).imageRendering), 'auto',
          `${at}: smoothed`);
      }
      assert.deepEqual(k.errors, [], at);
      await k.context.close();
    }
  }
});

test('the screen is centred, the border colour fills the margin, and a larger window takes the next scale', async () => {
  const k = await Keltun.open(browser, { viewport: { width: 1600, height: 950 } });
  await k.waitText('▌▌▌');
  const g = await geometry(k);
  assert.equal(g.width, 1440);
  assert.ok(Math.abs(g.left - (g.dw - g.width) / 2) <= 0.5, 'centred across');
  assert.ok(Math.abs(g.top - (g.dh - g.height) / 2) <= 0.5, 'centred down');
  assert.equal(g.border, 'rgb(0, 0, 0)', 'the first title keeps a black border');
  await k.page.setViewportSize({ width: 2400, height: 1400 });
  await k.page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 720 * 3);
  await k.context.close();
});

test('a change of pixel ratio alone (another monitor) rescales the screen', async () => {
  const k = await Keltun.open(browser, { viewport: { width: 800, height: 480 } });
  await k.waitText('▌▌▌');
  assert.equal((await geometry(k)).width, 720);
  const cdp = await k.context.newCDPSession(k.page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 800, height: 480, deviceScaleFactor: 1.5, mobile: false });
  // No resize comes. Chromium's emulation fires no media query change
  // either, so the test fires the one that a monitor change would.
  assert.equal(await k.page.evaluate(() => matchMedia('(resolution: 1dppx)').matches), false);
  await k.page.evaluate(() => window.keltunTest.resolutionQuery().dispatchEvent(new Event('change')));
  await k.page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 480, null, { timeout: 3000 });
  const g = await geometry(k);
  assert.equal(g.ratio, 1.5);
  // Playwright's screenshot puts its own metrics back, so the backing
  // store stands for the device pixels here.
  assert.deepEqual(await k.page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]),
    [720, 400], 'one backing pixel per device pixel');
  await k.context.close();
});

test('forced colours: the canvas shows the VGA screen and the text copy stays transparent', async () => {
  const shots = [];
  for (const forcedColors of ['none', 'active']) {
    const k = await Keltun.open(browser, { viewport: { width: 800, height: 480 }, forcedColors });
    await k.toMainMenu();
    assert.equal(await k.page.evaluate(() => matchMedia('(forced-colors: active)').matches), forcedColors === 'active');
    const g = await geometry(k);
    shots.push(decodePng(await k.page.screenshot({ clip: { x: g.left, y: g.top, width: g.width, height: g.height } })));
    assert.equal(await k.page.evaluate(() => getComputedStyle(document.getElementById('mirror')).color), 'rgba(0, 0, 0, 0)');
    await k.context.close();
  }
  let changed = 0;
  for (let y = 0; y < 400; y++) for (let x = 0; x < 720; x++) if (shots[0].rgb(x, y) !== shots[1].rgb(x, y)) changed++;
  assert.equal(changed, 0, 'canvas pixels changed by forced colours');
});
