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

test('a phone in landscape: the screen fills the height left by the bar and the extra keys', async () => {
  const k = await Keltun.open(browser, { ...PHONE, viewport: { width: 844, height: 390 } });
  await k.waitText('▌▌▌');
  await k.page.tap('#display');
  const g = await k.page.evaluate(() => ({
    screen: document.getElementById('screen').getBoundingClientRect().toJSON(),
    display: document.getElementById('display').getBoundingClientRect().toJSON(),
  }));
  assert.ok(g.screen.height > g.display.height - 1 && g.screen.height <= g.display.height, JSON.stringify(g));
  assert.ok(g.screen.width <= g.display.width);
  await k.context.close();
});
