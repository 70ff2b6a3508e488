// The program's disk in the page (BrowserDisk.js): a save leaves TESTBOX.BAS
// and nothing else, the page keeps what the program wrote, and a reload gives
// the program the same bytes back.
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

async function saveBox(k, code) {
  await k.keys('b');
  await k.waitText('SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX');
  await k.keys(code, 'Enter');
  await k.waitText('PICK A NUMBER');
  await k.keys('1', 'Enter');
  await k.waitText('SELECT AN OPTION BY PRESSING ITS LETTER');
}

const onDisk = (k) =>
  k.page.evaluate(() => {
    const disk = Module.keltunDisk;
    const bytes = disk.get('TESTBOX.BAS');
    return {
      names: Object.keys(disk.files),
      open: Object.keys(disk.fds).length,
      text: bytes && String.fromCharCode(...bytes),
      stored: localStorage.getItem(`keltun:${location.pathname.replace(/index\.html$/, '')}:TESTBOX.BAS`),
    };
  });

test('saves replace TESTBOX.BAS whole, leave no other file or descriptor, and come back after a reload', async () => {
  const k = await Keltun.open(browser);
  await k.toMainMenu();
  assert.deepEqual((await onDisk(k)).names, [], 'nothing before a save');

  await saveBox(k, '219');
  const first = await onDisk(k);
  assert.deepEqual([first.names, first.open], [['TESTBOX.BAS'], 0]);
  assert.ok(first.text.startsWith('CLS\r\n') && first.text.includes(', 219 )'), JSON.stringify(first.text.slice(0, 40)));
  assert.equal(first.stored, first.text, 'the page stored what the program wrote');

  await k.page.reload();
  await k.toMainMenu();
  const back = await onDisk(k);
  assert.deepEqual([back.names, back.text], [['TESTBOX.BAS'], first.text], 'the same bytes after a reload');

  await saveBox(k, '65');
  const second = await onDisk(k);
  assert.deepEqual([second.names, second.open], [['TESTBOX.BAS'], 0]);
  assert.ok(second.text.includes(', 65 )') && !second.text.includes('219'), 'the second box, not the first');
  assert.equal(second.stored, second.text);
  assert.equal(await k.page.textContent('#download'), `TESTBOX.BAS (${second.text.length} bytes)`);
  assert.deepEqual(k.errors, []);
  await k.context.close();
});
