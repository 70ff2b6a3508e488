// Input methods: what the device keyboards of phones and a CJK input method
// send, through Chromium's own input-method path (CDP), on a phone with the
// hidden field and on a desktop with the screen focused. Only committed text
// reaches the program, once; what the field loses goes as Backspaces.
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

const BS = '\x1b[127u';
const PLACES = {
  phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  desktop: { viewport: { width: 800, height: 480 } },
};

// Steps: compose (an open composition, '' cancels it), commit (text that
// ends it or is typed), and, for the field only, what a keyboard does to
// the text already there: replace (autocorrect), del (Backspace), word
// (delete a word), as the browser would apply them.
const compose = (text) => ['compose', text];
const commit = (text) => ['commit', text];
const key229 = (key) => ['key229', key];
const onField = (inputType, from, to, data) => ['field', inputType, from, to, data];

const SEQUENCES = [
  // [what, steps, sent, places]
  ['Android composes each word: h, he, hel, commit hel', [compose('h'), compose('he'), compose('hel'), commit('hel')], 'hel'],
  ['Android at a number prompt: 1, 12, commit 12', [compose('1'), compose('12'), commit('12')], '12'],
  ['a commit longer than the composition', [compose('he'), commit('hello')], 'hello'],
  ['a commit that autocorrects the composition', [compose('t'), compose('te'), compose('teh'), commit('the')], 'the'],
  ['Backspace inside a composition', [compose('hel'), compose('he'), commit('he')], 'he'],
  ['CJK: pinyin, then the characters', [compose('n'), compose('ni'), compose('nih'), compose('niha'), compose('nihao'), commit('你好')], '你好'],
  ['CJK: a composition given up', [compose('ni'), compose('')], ''],
  ['two words composed one after the other', [compose('ab'), commit('ab'), commit(' '), compose('c'), commit('cd')], 'ab cd'],
  ['a key sent as keydown 229, then its text', [key229('a'), commit('a'), key229('Unidentified'), commit('b')], 'ab'],
  ['iOS: letters, then autocorrect replaces the word', [commit('t'), commit('e'), commit('h'), onField('insertReplacementText', 0, 3, 'the'), commit(' ')],
    `teh${BS}${BS}he `, ['phone']],
  ['Backspace on typed text', [commit('ab'), onField('deleteContentBackward', 1, 2, '')], `ab${BS}`, ['phone']],
  ['a word deleted', [commit('one two'), onField('deleteWordBackward', 4, 7, '')], `one two${BS}${BS}${BS}`, ['phone']],
  ['Backspace with nothing typed in the field', [onField('deleteContentBackward', 0, 0, '')], BS, ['phone']],
  ['Enter after a committed word', [compose('ok'), commit('ok'), onField('insertLineBreak', 2, 2, '\n')], 'ok\x1b[13u', ['phone']],
  // Last: the input method's composition is left open.
  ['Enter while a word is composed: the word, then Enter', [compose('go'), onField('insertLineBreak', 2, 2, '\n')], 'go\x1b[13u', ['phone']],
];

async function run(k, cdp, steps) {
  for (const step of steps) {
    if (step[0] === 'compose') await cdp.send('Input.imeSetComposition', { text: step[1], selectionStart: step[1].length, selectionEnd: step[1].length });
    else if (step[0] === 'commit') await cdp.send('Input.insertText', { text: step[1] });
    else if (step[0] === 'key229') await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: step[1], windowsVirtualKeyCode: 229 });
    else {
      // What the browser does for such an input event: beforeinput, and
      // unless that is cancelled, the change and input.
      await k.page.evaluate((s) => {
        const field = document.getElementById('type');
        const init = { inputType: s[1], data: s[4] || null, bubbles: true, cancelable: true };
        field.setSelectionRange(s[2], s[3]);
        if (!field.dispatchEvent(new InputEvent('beforeinput', init))) return;
        field.setRangeText(s[4], s[2], s[3], 'end');
        field.dispatchEvent(new InputEvent('input', init));
      }, step);
    }
  }
}

test('input method sequences x phone and desktop: committed text only, once', async () => {
  for (const [place, options] of Object.entries(PLACES)) {
    const k = await Keltun.open(browser, options);
    await k.waitText('▌▌▌');
    if (place === 'phone') await k.page.tap('#display');
    else await k.page.click('#display');
    assert.equal(await k.page.evaluate(() => document.activeElement.id), place === 'phone' ? 'type' : 'display', place);
    const cdp = await k.context.newCDPSession(k.page);
    for (const [what, steps, want, places] of SEQUENCES) {
      if (places && !places.includes(place)) continue;
      await k.page.evaluate(() => window.keltunTest.capture());
      await run(k, cdp, steps);
      assert.equal(await k.page.evaluate(() => window.keltunTest.released()), want, `${place}: ${what}`);
      // Each row starts from an empty field, as after Enter.
      await k.page.evaluate(() => {
        document.getElementById('type').value = '';
        document.getElementById('type').dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
      });
      await k.page.evaluate(() => window.keltunTest.released());
    }
    assert.deepEqual(k.errors, [], place);
    await k.context.close();
  }
});

test('composed text reaches the WIDTH answer once, on a phone', async () => {
  const k = await Keltun.open(browser, PLACES.phone);
  await k.waitText('▌▌▌');
  await k.page.tap('#display');
  const cdp = await k.context.newCDPSession(k.page);
  // Two A presses end both title pauses and stay queued.
  await run(k, cdp, [commit('A')]);
  await k.waitText('PINE AND FLINT SOFTWARE');
  await run(k, cdp, [commit('A')]);
  await k.waitText('Z or z for Zoom feature');
  await run(k, cdp, [compose('z'), commit('z')]);
  await k.waitText('PICK ASCII CHARACTER FOR CLOSE-UP LOOK? ');
  await run(k, cdp, [compose('6'), compose('65'), commit('65')]);
  await k.waitText('PICK ASCII CHARACTER FOR CLOSE-UP LOOK? 65');
  assert.ok(!(await k.text()).includes('? 665'), 'not sent twice');
  await run(k, cdp, [onField('insertLineBreak', 0, 0, '\n')]);
  await k.waitText('A  A  A');
  await k.context.close();
});
