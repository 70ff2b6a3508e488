// The terminal's end-to-end key scripts (tests/e2e/) against the page: the
// same keys give the same screens, colours, file bytes and ends.
import { strict as assert } from 'node:assert';
import { after, before, test } from 'node:test';

import { Keltun, crlf, launch } from './lib.mjs';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

test('the whole run: titles, main menu and F, in their glyphs and colours', async () => {
  const k = await Keltun.open(browser);
  await k.waitText('▌▌▌');
  assert.equal(await k.cells(2, 2), '▌ 0 7 0', 'title cell 2,2');
  assert.equal(await k.cells(2, 5), '  0 7 0', 'title cell 2,5');
  assert.equal((await k.page.evaluate(() => window.keltunTest.cursor())).visible, false, 'cursor hidden');

  await k.keys('x');
  await k.waitText('PINE AND FLINT SOFTWARE');
  assert.equal(await k.cells(1, 18, 2), '┼ 10 0 0\n  10 0 0', 'crosses');
  const lines = (await k.text()).split('\n');
  const banner = lines.findIndex((l) => l.includes('AND {}'));
  assert.ok(banner >= 0, 'second title banner');
  assert.equal(await k.cells(banner + 1, [...lines[banner]].join('').indexOf('AND') + 1), 'A 14 4 0', 'banner');

  await k.keys('x');
  await k.waitText('M E N U  O P T I O N S');
  assert.equal(await k.cells(4, 1), '╔ 7 4 0', 'menu frame');
  assert.equal(await k.cells(8, 15), 'A 7 0 0', 'menu option');
  assert.equal(await k.cells(3, 22, 2), 'K 15 0 0\n  15 0 0', 'menu title');
  assert.equal(await k.cells(3, 60), '  7 4 0', 'row 3 past the title');
  // Both x presses stayed queued: two wrong keys, two seconds each.
  await k.waitGone('WRONG KEY PRESSED -- TRY AGAIN', 10);
  await k.waitText('SELECT AN OPTION BY PRESSING ITS LETTER');
  assert.equal(await k.cells(17, 23), 'S 15 0 0', 'prompt colour');
  await k.keys('q');
  await k.waitText('WRONG KEY PRESSED -- TRY AGAIN');
  await k.keys('F');
  await k.waitText('Thanks for using KELTUN');
  assert.equal(await k.cells(2, 20), '☼ 10 0 0', 'farewell frame');
  await k.keys('x');
  await k.waitText('KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU');
  await k.keys('x');
  assert.match(await k.waitEnd(), /closed from the main menu: exit status 0/);

  // The last screen stays.
  const rows = (await k.text()).split('\n');
  assert.equal(rows[9].trimEnd(), '              KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU');
  assert.equal(rows.filter((_, i) => i !== 9).join('').trim(), '', 'the rest of the screen');
  assert.deepEqual(k.errors, []);
  await k.context.close();
});

// From the main menu: B, the code, save; back at the main menu.
async function saveFullScreenBox(k, code, whenDrawn = async () => {}) {
  await k.keys('b');
  await k.waitText('SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX');
  await k.keys(...code, 'Enter');
  await k.waitText('PICK A NUMBER');
  await whenDrawn();
  await k.keys('1', 'Enter');
  await k.waitText('... SAVING BOX');
  await k.waitText('K E L T U N  M E N U  O P T I O N S', 5);
}

const fullScreenBoxFile = (code) =>
  crlf('CLS', `PRINT STRING$(160, ${code} )`, 'FOR I% = 3 TO 21',
    `PRINT STRING$(6, ${code} ); SPACE$(68); STRING$(6, ${code} )`, 'NEXT', `PRINT STRING$(160, ${code} )`);

test('a typical save: the file downloads with the same bytes and survives a reload', async () => {
  const k = await Keltun.open(browser);
  await k.toMainMenu();
  assert.equal(await k.page.isHidden('#download'), true, 'no file offered before a save');
  await saveFullScreenBox(k, '219', async () =>
    assert.equal(await k.row(1), '█'.repeat(80), 'top band of the box'));
  assert.equal(await k.cells(4, 1), '╔ 14 0 0', 'main menu frame colour after a save');

  const want = fullScreenBoxFile(219);
  assert.equal(await k.page.getAttribute('#download', 'download'), 'TESTBOX.BAS');
  assert.equal(await k.page.textContent('#download'), `TESTBOX.BAS (${want.length} bytes)`);
  assert.deepEqual(await k.downloadedFile(), want, 'TESTBOX.BAS bytes');

  await k.keys('f');
  await k.waitText('Thanks for using KELTUN');
  await k.keys('x');
  await k.waitText('KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU');
  await k.keys('x');
  assert.match(await k.waitEnd(), /exit status 0/);

  // Starting again reloads the page; the file is still there.
  await Promise.all([k.page.waitForNavigation(), k.page.click('#restart')]);
  await k.waitText('▌▌▌');
  assert.equal(await k.page.textContent('#download'), `TESTBOX.BAS (${want.length} bytes)`);
  assert.deepEqual(await k.downloadedFile(), want, 'TESTBOX.BAS after a reload');

  // A second save replaces the kept file whole.
  await k.toMainMenu();
  await saveFullScreenBox(k, '65');
  const second = fullScreenBoxFile(65);
  assert.equal(await k.page.textContent('#download'), `TESTBOX.BAS (${second.length} bytes)`);
  assert.deepEqual(await k.downloadedFile(), second, 'TESTBOX.BAS after a second save');
  await k.context.close();
});

test('keys into the close-up answer: editing, a lone Esc, a paste, and Ctrl+C', async () => {
  const k = await Keltun.open(browser);
  // Two A presses end both title pauses and stay queued.
  await k.waitText('▌▌▌');
  await k.keys('A');
  await k.waitText('PINE AND FLINT SOFTWARE');
  await k.keys('A');

  const prompt = 'PICK ASCII CHARACTER FOR CLOSE-UP LOOK? ';
  await k.keys('z');
  await k.waitText(prompt);
  assert.equal((await k.page.evaluate(() => window.keltunTest.cursor())).visible, true, 'cursor shown while typing');
  await k.keys('1', 'x', '9', 'Left', 'BSpace', 'Home', 'IC', '2');
  await k.waitText(prompt + '219');
  await k.keys('Enter');
  await k.waitText('█  █  █');
  assert.ok((await k.row(8)).includes('219'), 'close-up of 219');
  assert.equal((await k.page.evaluate(() => window.keltunTest.cursor())).visible, false, 'cursor hidden after');

  await k.keys('z');
  await k.waitText(prompt);
  await k.keys('5', '5');
  await k.waitText(prompt + '55');
  await k.keys('Escape');
  await k.waitGone(prompt + '55');
  await k.keys('6', '5', 'Enter');
  await k.waitText('A  A  A');

  await k.keys('z');
  await k.waitText(prompt);
  await k.page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', '66');
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
  await k.waitText(prompt + '66');
  await k.keys('Enter');
  await k.waitText('B  B  B');

  await k.keys('z');
  await k.waitText(prompt);
  await k.keys('1', '2', 'C-c');
  await k.waitText('*Break*');
  assert.match(await k.waitEnd(), /Ctrl\+C \(\*Break\*\): exit status 0/);
  await k.context.close();
});

test('an answer too large for a code: the Overflow report, then status 1 after a key', async () => {
  const k = await Keltun.open(browser);
  await k.waitText('▌▌▌');
  await k.keys('A');
  await k.waitText('PINE AND FLINT SOFTWARE');
  await k.keys('A');
  await k.waitText('Z or z for Zoom feature');
  await k.keys('z');
  await k.waitText('PICK ASCII CHARACTER FOR CLOSE-UP LOOK?');
  await k.keys('9', '9', '9', '9', '9', 'Enter');
  await k.waitText('Hit any key to return to system');
  const report = (await k.text()).split('\n').find((l) => l.includes('Overflow in line 0'));
  assert.match(report, /^Overflow in line 0 of module KELTUN {3}at address [0-9A-F]{4}:[0-9A-F]{4}/);
  // Keys in the report's short delay are dropped; press until one is taken.
  for (let i = 0; i < 20 && (await k.page.isHidden('#restart')); i++) {
    await k.page.waitForTimeout(500);
    await k.keys('q');
  }
  assert.match(await k.waitEnd(), /error report: exit status 1/);
  await k.context.close();
});
