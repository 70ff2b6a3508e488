// A phone: a tap brings up the device keyboard through an invisible field,
// text arrives as input events, and a row of extra keys gives Esc, Tab, the
// arrows and sticky Ctrl and Alt. Portrait fills the width.
import { strict as assert } from 'node:assert';
import { after, before, test } from 'node:test';

import { Keltun, launch } from './lib.mjs';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

test('a phone in portrait: tap, then type through the device keyboard from the titles to a saved box', async () => {
  const k = await Keltun.open(browser, PHONE);
  await k.waitText('▌▌▌');
  assert.equal(await k.page.textContent('#tap-hint:not([hidden])'), 'Tap the screen to type');
  assert.equal(await k.page.isHidden('#extra'), true, 'no extra keys before the first tap');
  const box = await k.page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
  assert.ok(box.width > 390 - 1 && box.width <= 390, `the screen fills the width: ${box.width} px`);

  await k.page.tap('#display');
  assert.equal(await k.page.evaluate(() => document.activeElement.id), 'type', 'the field has the focus');
  assert.equal(await k.page.isHidden('#tap-hint'), true);
  assert.equal(await k.page.isVisible('#extra'), true);
  const keys = await k.page.$$eval('#extra button', (bs) => bs.map((b) => b.textContent));
  assert.deepEqual(keys, ['Esc', 'Tab', 'Ctrl', 'Alt', '←', '↑', '↓', '→', 'Home', 'End', 'Ins', 'Del', 'PgUp', 'PgDn']);
  const extra = await k.page.evaluate(() => document.getElementById('extra').getBoundingClientRect().toJSON());
  assert.ok(extra.top >= box.bottom, 'the extra keys below the screen');

  await k.page.keyboard.insertText('x');
  await k.waitText('PINE AND FLINT SOFTWARE');
  await k.page.keyboard.insertText('x');
  await k.waitText('SELECT AN OPTION BY PRESSING ITS LETTER');
  await k.page.keyboard.insertText('b');
  await k.waitText('SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX');
  await k.page.keyboard.insertText('2198');
  // The on-screen keyboard's Backspace and Enter, as input events that
  // change the field as the browser would.
  await k.page.evaluate(() => {
    const field = document.getElementById('type');
    for (const inputType of ['deleteContentBackward', 'insertLineBreak']) {
      const init = { inputType, bubbles: true, cancelable: true };
      if (!field.dispatchEvent(new InputEvent('beforeinput', init))) continue;
      field.value = field.value.slice(0, -1);
      field.dispatchEvent(new InputEvent('input', init));
    }
  });
  await k.waitText('PICK A NUMBER');
  assert.equal(await k.row(1), '█'.repeat(80), 'the box of 219');
  await k.page.keyboard.insertText('1\n');
  await k.page.waitForSelector('#download:not([hidden])', { timeout: 10000 });
  assert.equal(await k.page.inputValue('#type'), '', 'the field stays empty');
  assert.deepEqual(k.errors, []);
  await k.context.close();
});

test('the extra keys: Esc, arrows and a sticky Ctrl, a lone tap on Ctrl a lone press', async () => {
  const k = await Keltun.open(browser, PHONE);
  await k.waitText('▌▌▌');
  await k.page.tap('#display');
  await k.page.evaluate(() => window.keltunTest.capture());
  for (const key of ['Escape', 'ArrowLeft', 'PageDown', 'Control']) await k.page.tap(`#extra button[data-key="${key}"]`);
  assert.equal(await k.page.getAttribute('#extra button[data-key="Control"]', 'aria-pressed'), 'true');
  await k.page.keyboard.insertText('c');
  assert.equal(await k.page.getAttribute('#extra button[data-key="Control"]', 'aria-pressed'), 'false', 'used once');
  await k.page.tap('#extra button[data-key="Alt"]');
  await k.page.tap('#extra button[data-key="Home"]');
  await k.page.keyboard.insertText('a');
  // Esc; Left (0, 75); PgDn (0, 81); Ctrl alone; Ctrl+C (3); Alt alone;
  // Alt+Home (0, 151); a.
  assert.deepEqual(await k.page.evaluate(() => window.keltunTest.release()), ['C27', 'X75', 'X81', 'B', 'C3', 'B', 'X151', 'C97']);
  assert.equal(await k.page.evaluate(() => document.activeElement.id), 'type', 'the keyboard stays up');
  await k.context.close();
});

// [width, height, pixel ratio, device keyboard height]: the keyboard as
// Android's Chromium shows it, shrinking the page from below.
const PHONES = [
  [390, 844, 3, 0], [390, 844, 3, 300], [844, 390, 3, 0], [844, 390, 3, 200],
  [320, 568, 2, 0], [320, 568, 2, 250], [568, 320, 2, 0], [568, 320, 2, 200],
  [360, 740, 3, 0], [430, 932, 3, 0], [412, 915, 2.625, 0], [915, 412, 2.625, 200],
];

test('phone sizes x device keyboard: every extra key in view, the screen keeps the room, strokes even', async (t) => {
  for (const [width, height, ratio, keyboard] of PHONES) {
    const at = `${width}x${height} at ${ratio}, keyboard ${keyboard}`;
    const k = await Keltun.open(browser, { ...PHONE, viewport: { width, height }, deviceScaleFactor: ratio });
    await k.waitText('▌▌▌');
    await k.page.tap('#display');
    if (keyboard) await k.page.setViewportSize({ width, height: height - keyboard });
    const visible = height - keyboard;
    await k.page.waitForFunction((h) => Math.abs(document.getElementById('display').getBoundingClientRect().bottom) <= h, visible);
    await k.page.waitForTimeout(50);
    const g = await k.page.evaluate(() => {
      const rect = (el) => el.getBoundingClientRect().toJSON();
      const row = document.getElementById('extra');
      return {
        screen: rect(document.getElementById('screen')), keys: Array.from(row.querySelectorAll('button'), rect),
        scrolls: row.scrollWidth > row.clientWidth, bar: document.getElementById('bar').offsetHeight > 0,
        smooth: document.getElementById('screen').classList.contains('smooth'),
      };
    });
    for (const b of g.keys) {
      assert.ok(b.left >= 0 && b.right <= width + 0.01 && b.top >= 0 && b.bottom <= visible + 0.01, `${at}: a key out of view ${JSON.stringify(b)}`);
      assert.ok(b.width >= 36, `${at}: a key ${b.width} px wide`);
    }
    assert.equal(g.scrolls, false, `${at}: the row scrolls`);
    const s = g.screen;
    assert.ok(s.left >= -0.01 && s.top >= -0.01 && s.right <= width + 0.01 && s.bottom <= visible + 0.01, `${at}: the screen in view`);
    // The screen's share of the most a 720x400 screen could have here.
    const most = Math.min(width / 720, visible / 400);
    const share = s.width / 720 / most;
    assert.ok(share >= (keyboard ? 0.95 : 0.6), `${at}: the screen has ${(share * 100).toFixed(0)}% of its room`);
    t.diagnostic(`${at}: screen ${s.width.toFixed(0)}x${s.height.toFixed(0)}, ${((s.height / visible) * 100).toFixed(0)}% of the visible height, ` +
      `${((s.width * s.height * 100) / (width * visible)).toFixed(0)}% of its area, ${g.smooth ? 'smoothed' : 'whole pixels'}, bar ${g.bar ? 'shown' : 'hidden'}`);
    // Whole device pixels per VGA pixel, or smoothed: never nearest-neighbour at a fraction.
    const perPixel = (s.width * ratio) / 720;
    assert.ok(g.smooth !== (Math.abs(perPixel - Math.round(perPixel)) < 1e-3), `${at}: ${perPixel} device pixels per VGA pixel, smooth ${g.smooth}`);
    if (keyboard) {
      // The keyboard goes down: the bar comes back.
      await k.page.setViewportSize({ width, height });
      await k.page.waitForFunction(() => document.getElementById('bar').offsetHeight > 0);
    }
    await k.context.close();
  }
});
