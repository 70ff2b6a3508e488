// Keyboard events as the program's keys: every key of the PC keyboard table
// with Shift, Ctrl and Alt, the keypad, other layouts; a lone Shift ending a
// pause; a key typed while the tab is in the background.
import { strict as assert } from 'node:assert';
import { after, before, test } from 'node:test';

import { Keltun, launch } from './lib.mjs';

let browser;
let k;
before(async () => {
  browser = await launch();
  k = await Keltun.open(browser);
  await k.waitText('▌▌▌');
});
after(async () => {
  await browser.close();
});

// What a press decodes to in the program: "C<code>" a character, "X<scan>"
// an extended key, "B" a press with no code. Modifier presses are dropped
// unless the key is one.
async function decoded(press) {
  await k.page.evaluate(() => window.keltunTest.capture());
  await press();
  const keys = await k.page.evaluate(() => window.keltunTest.release());
  return keys.length > 1 ? keys.filter((x) => x !== 'B') : keys;
}

const pressed = (combo) => decoded(() => k.page.keyboard.press(combo));
// A synthetic event, for layouts and keypad states the test keyboard lacks.
const dispatched = (init) =>
  decoded(() => k.page.evaluate((i) => window.dispatchEvent(new KeyboardEvent('keydown', i)), init));

const range = (from, n) => Array.from({ length: n }, (_, i) => from + i);

// The PC keyboard table: [key, plain, Shift, Ctrl, Alt]; null where the PC
// gives Shift no code of its own and the plain one stands.
const EXTENDED = [
  ...range(1, 10).map((f) => [`F${f}`, 58 + f, 83 + f, 93 + f, 103 + f]),
  ['F11', 133, 135, 137, 139],
  ['F12', 134, 136, 138, 140],
  ['Home', 71, null, 119, 151],
  ['ArrowUp', 72, null, 141, 152],
  ['PageUp', 73, null, 132, 153],
  ['ArrowLeft', 75, null, 115, 155],
  ['ArrowRight', 77, null, 116, 157],
  ['End', 79, null, 117, 159],
  ['ArrowDown', 80, null, 145, 160],
  ['PageDown', 81, null, 118, 161],
  ['Insert', 82, null, 146, 162],
  ['Delete', 83, null, 147, 163],
];

test('extended keys with Shift, Ctrl and Alt give their scan codes', async () => {
  for (const [key, plain, shift, ctrl, alt] of EXTENDED) {
    assert.deepEqual(await pressed(key), [`X${plain}`], key);
    // Shift+Insert pastes in a browser, as it does in a terminal.
    if (key !== 'Insert') assert.deepEqual(await pressed(`Shift+${key}`), [`X${shift ?? plain}`], `Shift+${key}`);
    assert.deepEqual(await pressed(`Control+${key}`), [`X${ctrl}`], `Ctrl+${key}`);
    assert.deepEqual(await pressed(`Alt+${key}`), [`X${alt}`], `Alt+${key}`);
  }
});

test('character keys and their Ctrl and Alt forms', async () => {
  const cases = [
    ['Enter', 'C13'], ['Control+Enter', 'C10'], ['Backspace', 'C8'], ['Control+Backspace', 'C127'],
    ['Tab', 'C9'], ['Shift+Tab', 'X15'], ['Control+Tab', 'X148'], ['Alt+Tab', 'X165'],
    ['Escape', 'C27'], ['Alt+Escape', 'X1'], ['Alt+Backspace', 'X14'], ['Alt+Enter', 'X28'],
    ['Control+a', 'C1'], ['Control+c', 'C3'], ['Control+m', 'C13'], ['Control+z', 'C26'],
    ['Control+Shift+A', 'C1'], ['Control+[', 'C27'], ['Control+\\', 'C28'], ['Control+]', 'C29'],
    ['Control+6', 'C30'], ['Control+-', 'C31'],
    ['a', 'C97'], ['Shift+A', 'C65'], ['~', 'C126'], ['Space', 'C32'],
    ['Alt+q', 'X16'], ['Alt+p', 'X25'], ['Alt+a', 'X30'], ['Alt+l', 'X38'], ['Alt+z', 'X44'], ['Alt+m', 'X50'],
    ['Alt+1', 'X120'], ['Alt+9', 'X128'], ['Alt+0', 'X129'], ['Alt+-', 'X130'], ['Alt+=', 'X131'],
    ['NumpadEnter', 'C13'],
  ];
  for (const [combo, want] of cases) assert.deepEqual(await pressed(combo), [want], combo);
});

test('other layouts, the keypad, and modifiers alone', async () => {
  const cases = [
    // A key counts as the character it types: é and ½ are cp437 130 and 171.
    [{ key: 'é', code: 'Digit2' }, ['C130']],
    [{ key: '½', code: 'Backquote' }, ['C171']],
    [{ key: 'Ä', code: 'Quote', shiftKey: true }, ['C142']],
    // AltGr types the layout's character, not Ctrl+Alt of the key.
    [{ key: '@', code: 'KeyQ', ctrlKey: true, altKey: true, modifierAltGraph: true }, ['C64']],
    // Ctrl and Alt on a non-Latin layout count by the key's place.
    [{ key: 'ф', code: 'KeyA', ctrlKey: true }, ['C1']],
    [{ key: 'й', code: 'KeyQ', altKey: true }, ['X16']],
    // A character with no cp437 code cannot be typed on the PC.
    [{ key: '€', code: 'KeyE' }, []],
    // The keypad types its characters with NumLock on, moves without it.
    [{ key: '7', code: 'Numpad7' }, ['C55']],
    [{ key: '+', code: 'NumpadAdd' }, ['C43']],
    [{ key: '.', code: 'NumpadDecimal' }, ['C46']],
    [{ key: 'ArrowLeft', code: 'Numpad4' }, ['X75']],
    [{ key: 'Clear', code: 'Numpad5' }, ['B']],
    [{ key: 'Shift', code: 'ShiftLeft', shiftKey: true }, ['B']],
    [{ key: 'Control', code: 'ControlRight', ctrlKey: true }, ['B']],
    [{ key: 'Alt', code: 'AltLeft', altKey: true }, ['B']],
    // Held down, a modifier repeats without ending another pause.
    [{ key: 'Shift', code: 'ShiftLeft', shiftKey: true, repeat: true }, []],
    [{ key: 'Dead', code: 'BracketLeft' }, []],
  ];
  for (const [init, want] of cases) assert.deepEqual(await dispatched(init), want, JSON.stringify(init));
});

test('a pasted text arrives as typed characters, without control bytes', async () => {
  await k.page.evaluate(() => window.keltunTest.capture());
  await k.page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', 'a\x1b[201~b\r\nc');
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
  const keys = await k.page.evaluate(() => window.keltunTest.release());
  // The Esc is gone, so the text cannot end the paste and act as keys.
  assert.deepEqual(keys, ['C97', 'C91', 'C50', 'C48', 'C49', 'C126', 'C98', 'C13', 'C99']);
});

test('a lone Shift ends a title pause', async () => {
  const page = await Keltun.open(browser);
  await page.waitText('▌▌▌');
  const shown = await page.page.evaluate(() => performance.now());
  await page.page.keyboard.press('Shift');
  await page.waitText('PINE AND FLINT SOFTWARE', 3);
  const took = (await page.page.evaluate(() => performance.now())) - shown;
  // The pause is seven seconds; the Shift cut it short.
  assert.ok(took < 3000, `the second title came after ${took} ms`);
  await page.context.close();
});

// Headless Chromium keeps every page visible, so the page is frozen instead:
// stricter than a throttled background tab, as no timer or task runs at all.
async function frozenFor(page, ms, during = async () => {}) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
  await during(cdp);
  await new Promise((resolve) => setTimeout(resolve, ms));
  await cdp.send('Page.setWebLifecycleState', { state: 'active' });
  await cdp.detach();
}

test('a key typed while the page is frozen in the background is not lost', async () => {
  const t = await Keltun.open(browser);
  await t.toMainMenu();
  await frozenFor(t.page, 1000, (cdp) =>
    cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'b', code: 'KeyB', text: 'b', windowsVirtualKeyCode: 66 }));
  await t.waitText('SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX', 5);
  await t.context.close();
});

test('a pause runs its full time in real time, however late the page runs', async () => {
  const t = await Keltun.open(browser);
  await t.waitText('▌▌▌');
  await frozenFor(t.page, 2000);
  await t.waitText('PINE AND FLINT SOFTWARE', 15);
  // From the frame before the pause to the frame after it, on the page's clock.
  const took = await t.page.evaluate(() => window.keltunTest.stats.lastFrameMs - window.keltunTest.stats.firstFrameMs);
  // Seven seconds are 127 ticks of 1/18.2 s; counted from the tick under way,
  // at least 126 whole ones pass. The deadline is read just before that first
  // frame is drawn, so the drawing, slow on a loaded machine, is allowed for.
  assert.ok(took >= (126 / 18.2) * 1000 - 100, `the first title stayed ${took} ms`);
  await t.context.close();
});
