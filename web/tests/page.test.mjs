// The page around the screen: the bell, a paste of any size, storage that
// says what it did, the copy control, the policy, the bar by keyboard, and
// what a screen reader hears.
import { strict as assert } from 'node:assert';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { Keltun, PAGE_PATH, SHIPPED_URL, TEST_PAGE_PATH, launch } from './lib.mjs';

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

test('the shipped page: its policy, favicon and font notice, no test hooks, no console error', async () => {
  const html = readFileSync(PAGE_PATH, 'utf8');
  const csp = html.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
  assert.ok(csp, 'a policy in the page');
  assert.match(csp[1], /script-src 'sha256-[^']+' 'wasm-unsafe-eval'/);
  assert.doesNotMatch(csp[1], /'unsafe-inline'|'unsafe-eval'/);
  assert.match(html, /<link rel="icon" href="data:/);
  assert.match(html, /default8x16\.psf\.gz[\s\S]*GPL-2/);
  const k = await Keltun.open(browser, { url: SHIPPED_URL });
  const asked = [];
  k.page.on('request', (r) => asked.push(r.url()));
  await k.toMainMenu();
  assert.equal(await k.page.evaluate(() => typeof window.keltunTest), 'undefined');
  await k.keys('f');
  await k.waitEnd();
  assert.deepEqual(k.errors, []);
  assert.deepEqual(asked.filter((u) => !u.startsWith('data:') && !u.startsWith('blob:')), []);
  await k.context.close();
});

test('548 bells at once sound as one tone of at most about a second; Sound off is remembered', async () => {
  const k = await Keltun.open(browser);
  await k.page.evaluate(() => {
    window.tones = [];
    const start = OscillatorNode.prototype.start;
    const stop = OscillatorNode.prototype.stop;
    OscillatorNode.prototype.start = function (t) {
      this.tone = { from: t, until: Infinity };
      window.tones.push(this.tone);
      return start.apply(this, arguments);
    };
    OscillatorNode.prototype.stop = function (t) {
      this.tone.until = t;
      return stop.apply(this, arguments);
    };
  });
  await k.toMainMenu();
  await k.page.evaluate(() => {
    for (let i = 0; i < 548; i++) Module.keltunPage.bell();
  });
  const tones = await k.page.evaluate(() => window.tones);
  assert.equal(tones.length, 1, 'one tone');
  assert.ok(tones[0].until - tones[0].from <= 1.0 + 1e-9, `${tones[0].until - tones[0].from} s`);
  await k.page.click('#sound');
  assert.equal(await k.page.textContent('#sound'), 'Sound: off');
  await k.page.reload();
  await k.waitText('▌▌▌');
  assert.equal(await k.page.textContent('#sound'), 'Sound: off');
  await k.page.evaluate(() => {
    window.tones = [];
    Module.keltunPage.bell();
  });
  assert.deepEqual(await k.page.evaluate(() => window.tones), []);
  await k.context.close();
});

test('a 1 MB paste returns within 50 ms, sends only a few KB as one paste, and the answer rings once', async () => {
  const k = await Keltun.open(browser);
  await k.toMainMenu();
  await k.keys('b');
  await k.waitText('SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX');
  const took = await k.page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', '\x1b7'.repeat(1 << 19));
    window.keltunTest.capture();
    const t0 = performance.now();
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    const ms = performance.now() - t0;
    return { ms, sent: window.keltunTest.released() };
  });
  assert.ok(took.ms < 50, `${took.ms} ms`);
  assert.ok(took.sent.startsWith('\x1b[200~7777') && took.sent.endsWith('7777\x1b[201~'));
  assert.equal(took.sent.length, 4096 + 12, 'the first 4096 characters, no Esc');
  // Sent for real: the answer takes what it holds and rings once, and the
  // page has its next task soon after, the program's share included.
  const real = await k.page.evaluate(
    () =>
      new Promise((resolve) => {
        const bells = window.keltunTest.sound.bells;
        const data = new DataTransfer();
        data.setData('text/plain', '7'.repeat(1 << 20));
        const t0 = performance.now();
        document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
        setTimeout(() => resolve({ back: performance.now() - t0, bells: window.keltunTest.sound.bells - bells }), 0);
      }),
  );
  assert.ok(real.back < 200, `the page is its own again after ${real.back} ms`);
  assert.equal(real.bells, 1, 'one bell for what the answer cannot hold');
  await k.page.waitForFunction(() => (document.getElementById('mirror').textContent.match(/7/g) || []).length >= 255);
  await k.context.close();
});

test('a paste at a menu: its first key chooses, the rest is dropped with one bell', async () => {
  const k = await Keltun.open(browser);
  await k.toMainMenu();
  const bells = await k.page.evaluate(() => {
    const before = window.keltunTest.sound.bells;
    const data = new DataTransfer();
    data.setData('text/plain', 'bqqq');
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    return before;
  });
  await k.waitText('SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX');
  await k.page.waitForTimeout(300);
  assert.ok(!(await k.text()).includes('qqq'), 'the rest of the paste is not typed into the next answer');
  assert.equal(await k.page.evaluate(() => window.keltunTest.sound.bells), bells + 1, 'one bell');
  await k.context.close();
});

async function save(k) {
  await k.toMainMenu();
  await k.keys('b');
  await k.waitText('SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX');
  await k.keys('219', 'Enter');
  await k.waitText('PICK A NUMBER');
  await k.keys('1', 'Enter');
  await k.page.waitForSelector('#download:not([hidden])', { timeout: 10000 });
}

test('storage full or blocked: the bar says the file is kept for this tab only, and the link still has it', async () => {
  for (const [what, script] of [
    ['full', () => {
      Storage.prototype.setItem = function () {
        throw new DOMException('full', 'QuotaExceededError');
      };
    }],
    ['blocked', () => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('blocked', 'SecurityError'); } });
    }],
  ]) {
    const context = await browser.newContext({ viewport: { width: 800, height: 480 }, acceptDownloads: true });
    await context.addInitScript(script);
    const k = await Keltun.open(browser, { context });
    await save(k);
    await k.page.waitForFunction(() => /kept for this tab only/.test(document.getElementById('note').textContent));
    assert.ok((await k.downloadedFile()).toString('latin1').startsWith('CLS\r\n'), what);
    await context.close();
  }
});

test('stored values x what the page does: a save is restored, anything else set aside, one bounded copy', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  const k = await Keltun.open(browser, { context });
  await k.waitText('▌▌▌');
  const key = await k.page.evaluate(() => `keltun:${location.pathname.replace(/index\.html$/, '')}:TESTBOX.BAS`);
  for (const [what, value, kept] of [
    ['a save', 'CLS\r\nPRINT 1\r\n', null],
    ['a character above U+00FF', 'CLS\r\n\u2550\r\n', 'CLS\r\n\u2550\r\n'],
    ['too long', 'x'.repeat(2 << 20), 'x'.repeat(64 << 10)],
    ['"hello world"', 'hello world', 'hello world'],
    ['empty', '', ''],
    ['no CR LF at the end', 'CLS\r\nPRINT 1', 'CLS\r\nPRINT 1'],
  ]) {
    await k.page.evaluate((kv) => localStorage.setItem(kv[0], kv[1]), [key, value]);
    await k.page.reload();
    await k.waitText('▌▌▌');
    const state = await k.page.evaluate((kk) => ({
      note: document.getElementById('note').textContent, offered: !document.getElementById('download').hidden,
      stored: localStorage.getItem(kk), aside: localStorage.getItem(kk + ':set-aside'),
      keys: Object.keys(localStorage).filter((x) => x.includes('TESTBOX')),
    }), key);
    if (kept === null) {
      assert.equal(state.offered, true, what);
      assert.equal(state.stored, value, what);
      assert.equal(state.note, '', what);
      continue;
    }
    assert.match(state.note, /set aside/, what);
    assert.equal(state.offered, false, `${what}: nothing offered`);
    assert.equal(state.stored, null, `${what}: no longer under the file's key`);
    assert.equal(state.aside, kept, `${what}: the one copy set aside, the latest, bounded`);
    assert.deepEqual(state.keys.sort(), [`${key}:set-aside`], what);
  }
  await context.close();
});

test('a save lost to a full storage: the next visit says so, once', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  // Room for a few bytes, not for a file.
  await context.addInitScript(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k, v) {
      if (String(v).length > 16) throw new DOMException('full', 'QuotaExceededError');
      return setItem.call(this, k, v);
    };
  });
  const k = await Keltun.open(browser, { context });
  await save(k);
  await k.page.waitForFunction(() => /kept for this tab only/.test(document.getElementById('note').textContent));
  const size = (await k.page.textContent('#download')).match(/\((\d+) bytes\)/)[1];
  await k.page.reload();
  await k.waitText('▌▌▌');
  assert.equal(await k.page.textContent('#note'), `The last save of TESTBOX.BAS (${size} bytes) was lost: the browser would not store it.`);
  assert.equal(await k.page.isHidden('#download'), true);
  await k.page.reload();
  await k.waitText('▌▌▌');
  assert.equal(await k.page.textContent('#note'), '', 'said once');
  await context.close();
});

// A static server of the page at several addresses, as `make serve` gives it.
async function serve(file) {
  const http = await import('node:http');
  const body = readFileSync(file);
  const server = http.createServer((req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    if (['/', '/index.html', '/box/', '/box/index.html'].includes(path)) {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end(body);
    } else {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, base: `http://127.0.0.1:${server.address().port}` };
}

test('addresses of the page: one file whatever the address, a file of its own per page on disk', async () => {
  const { server, base } = await serve(TEST_PAGE_PATH);
  const dir = mkdtempSync(join(tmpdir(), 'keltun-page-'));
  copyFileSync(TEST_PAGE_PATH, join(dir, 'a.html'));
  copyFileSync(TEST_PAGE_PATH, join(dir, 'b.html'));
  const file = (name) => pathToFileURL(join(dir, name)).href;
  try {
    // [where the save is made, [address, has the file]...]
    for (const [savedAt, visits] of [
      [`${base}/`, [[`${base}/index.html`, true], [`${base}/?x=1#top`, true], [`${base}/box/`, false]]],
      [`${base}/box/index.html`, [[`${base}/box/`, true], [`${base}/index.html`, false]]],
      [file('a.html'), [[`${file('a.html')}?again`, true], [file('b.html'), false]]],
    ]) {
      const context = await browser.newContext({ viewport: { width: 800, height: 480 }, acceptDownloads: true });
      const k = await Keltun.open(browser, { context, url: savedAt });
      await save(k);
      const size = await k.page.textContent('#download');
      for (const [url, has] of visits) {
        await k.page.goto(url);
        await k.waitText('▌▌▌');
        assert.equal(await k.page.isVisible('#download'), has, `saved at ${savedAt}, opened at ${url}`);
        if (has) assert.equal(await k.page.textContent('#download'), size, url);
      }
      await context.close();
    }
  } finally {
    server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the copy control puts the saved file on the clipboard as text', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  await context.addInitScript(() => {
    window.copied = [];
    navigator.clipboard.writeText = async (t) => window.copied.push(t);
  });
  const k = await Keltun.open(browser, { context });
  await save(k);
  await k.page.click('#copy');
  await k.page.waitForFunction(() => window.copied.length === 1);
  const text = await k.page.evaluate(() => window.copied[0]);
  assert.ok(text.startsWith('CLS\r\n'));
  assert.ok(text.includes('219'), 'the statements');
  await context.close();
});

test('Esc then Tab reaches every control in the bar; Enter there is not sent; Esc comes back', async () => {
  const k = await Keltun.open(browser);
  await k.toMainMenu();
  await k.page.evaluate(() => window.keltunTest.capture());
  await k.page.keyboard.press('Tab');
  await k.page.keyboard.press('Escape');
  await k.page.keyboard.press('Tab');
  const focused = () => k.page.evaluate(() => document.activeElement.id);
  assert.equal(await focused(), 'sound', 'the first control');
  await k.page.keyboard.press('Tab');
  assert.equal(await focused(), 'fullscreen', 'Tab moves along the bar');
  await k.page.keyboard.press('Shift+Tab');
  assert.equal(await k.page.evaluate(() => document.activeElement.id), 'sound');
  await k.page.keyboard.press('Enter');
  assert.equal(await k.page.textContent('#sound'), 'Sound: off', 'Enter works the control');
  await k.page.keyboard.press('Escape');
  assert.equal(await k.page.evaluate(() => document.activeElement.id), 'display');
  // Tab, Esc: the Tab and the Esc reached the program; the second Tab and
  // the keys in the bar did not.
  assert.deepEqual(await k.page.evaluate(() => window.keltunTest.release()), ['C9', 'C27']);
  await k.context.close();
});

test('the live region says what changed once the screen is still: a wrong key, a prompt', async () => {
  const k = await Keltun.open(browser);
  await k.toMainMenu();
  await k.page.waitForFunction(() => /SELECT AN OPTION/.test(document.getElementById('live').textContent));
  await k.keys('z');
  await k.page.waitForFunction(() => /WRONG KEY PRESSED -- TRY AGAIN/.test(document.getElementById('live').textContent));
  assert.equal((await k.page.textContent('#live')).trim(), 'WRONG KEY PRESSED -- TRY AGAIN');
  await k.keys('b');
  await k.page.waitForFunction(() => /SELECT ANY ASCII CHARACTER/.test(document.getElementById('live').textContent));
  // The blinking cursor changes nothing that is said.
  await k.page.evaluate(() => {
    window.said = 0;
    new MutationObserver(() => window.said++).observe(document.getElementById('live'), { childList: true, characterData: true, subtree: true });
  });
  await k.page.waitForTimeout(1200);
  assert.equal(await k.page.evaluate(() => window.said), 0);
  await k.context.close();
});

test('a click or tap on a control x desktop and phone: the very next key reaches the program', async () => {
  for (const [place, options, use, type] of [
    ['desktop', { viewport: { width: 800, height: 480 } }, 'click', (p) => p.keyboard.press('q')],
    ['phone', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true }, 'tap',
      (p) => p.keyboard.insertText('q')],
  ]) {
    const context = await browser.newContext({ ...options, acceptDownloads: true });
    await context.addInitScript(() => {
      navigator.clipboard.writeText = async () => {};
    });
    const k = await Keltun.open(browser, { context });
    if (place === 'phone') await k.page.tap('#display');
    await save(k);
    const focus = place === 'phone' ? 'type' : 'display';
    for (const control of ['download', 'copy', 'sound', 'fullscreen']) {
      await k.page.evaluate(() => window.keltunTest.capture());
      await k.page[use](`#${control}`);
      await type(k.page);
      assert.deepEqual(await k.page.evaluate(() => window.keltunTest.release()), ['C113'], `${place}: ${control}`);
      assert.equal(await k.page.evaluate(() => document.activeElement.id), focus, `${place}: ${control} keeps the focus off`);
    }
    await k.page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
    await k.page.evaluate(() => window.keltunTest.capture());
    // Shift+Tab back from the first control of the bar: the screen, never the hidden field.
    await k.page.keyboard.press('Escape');
    await k.page.keyboard.press('Tab');
    assert.equal(await k.page.evaluate(() => document.activeElement.id), 'download',
      `${place}: the bar's first control ${await k.page.evaluate(() => window.keltunTest.release())}`);
    await k.page.keyboard.press('Shift+Tab');
    assert.equal(await k.page.evaluate(() => document.activeElement.id), focus, `${place}: Shift+Tab from the bar`);
    await context.close();
  }
});

test('the screen is named "KELTUN screen" for a screen reader; its text is in the copy over it', async () => {
  const k = await Keltun.open(browser);
  await k.toMainMenu();
  const cdp = await k.context.newCDPSession(k.page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const screen = nodes.find((n) => n.role && n.role.value === 'application');
  assert.equal(screen.name.value, 'KELTUN screen');
  assert.ok((screen.properties || []).some((p) => p.name === 'focusable' && p.value.value), 'the screen takes the focus');
  assert.match(await k.text(), /SELECT AN OPTION BY PRESSING ITS LETTER/);
  const named = nodes.filter((n) => n.name && !/^(StaticText|InlineTextBox)$/.test(n.role.value) && /SELECT AN/.test(n.name.value));
  assert.deepEqual(named.map((n) => n.role.value), [], 'no control or region is named by the screen\'s text');
  await k.context.close();
});

// A screen as a terminal shows the last 25 of the lines printed.
const screenOf = (lines) => {
  const rows = lines.slice(-25);
  while (rows.length < 25) rows.push('');
  return rows.map((r) => r.padEnd(80)).join('\n');
};

test('the live region x scrolls and prompts: only what came in is read, the newest prompt always', async () => {
  const k = await Keltun.open(browser);
  await k.waitText('▌▌▌');
  const PROMPTS = ['WIDTH  OF LOCATED BOX (10-70)     ? ', 'PICK A NUMBER? ', '? '];
  // Lines printed before the wrong answer: room left below, one row left,
  // a full screen, and a full screen of the same three rows over and over.
  const HISTORIES = [
    ['no scroll', (p) => ['', '    BORDER SELECTION SUGGESTIONS', '', 'NUMBER 35  =  #######', '', p]],
    ['one row left', (p) => [...Array.from({ length: 22 }, (_, i) => `LINE ${i + 1}`), '', p]],
    ['a full screen', (p) => [...Array.from({ length: 30 }, (_, i) => `LINE ${i + 1}`), p]],
    ['the same rows over and over', (p) => [...Array.from({ length: 12 }, () => ['', 'Redo from start', p + 'abc']).flat(), '', 'Redo from start', p]],
  ];
  for (const prompt of PROMPTS) {
    for (const [what, history] of HISTORIES) {
      const before = history(prompt);
      const typed = [...before.slice(0, -1), prompt + 'abc'];
      const after = [...typed, '', 'Redo from start', prompt];
      const said = await k.page.evaluate((g) => window.keltunTest.announcements(g),
        [[screenOf(before)], [screenOf([...before.slice(0, -1), prompt + 'a']), screenOf(typed), screenOf(after)]]);
      const p = prompt.replace(/\s+/g, ' ').trim();
      assert.equal(said[1], `${p} abc\nRedo from start\n${p}`, `${what}, ${p}`);
    }
  }
  // A new screen longer than an announcement keeps its newest rows, the
  // prompt at the bottom included, and stays short.
  const said = await k.page.evaluate((g) => window.keltunTest.announcements(g), [
    [screenOf(['OLD SCREEN'])],
    [screenOf(Array.from({ length: 24 }, (_, i) => `OPTION ${i + 1} OF A LONG MENU, WITH WORDS ENOUGH`).concat(['SELECT AN OPTION']))],
  ]);
  assert.ok(said[1].length <= 240, `${said[1].length} characters`);
  assert.match(said[1], /OPTION 24 OF A LONG MENU, WITH WORDS ENOUGH\nSELECT AN OPTION$/);
  assert.doesNotMatch(said[1], /OPTION 1 OF/);
  await k.context.close();
});

test('the live region after three wrong widths: each time the new message and prompt, nothing old', async () => {
  const k = await Keltun.open(browser);
  await k.toMainMenu();
  await k.keys('c');
  await k.waitText('WIDTH  OF LOCATED BOX (10-70)');
  for (let i = 0; i < 3; i++) {
    // The screen before has been read.
    await k.page.waitForTimeout(300);
    await k.page.evaluate(() => {
      window.said = [];
      new MutationObserver(() => window.said.push(document.getElementById('live').textContent)).observe(
        document.getElementById('live'), { childList: true, characterData: true, subtree: true });
    });
    await k.keys('abc', 'Enter');
    await k.page.waitForFunction(() => window.said.some((t) => /Redo from start/.test(t)));
    await k.page.waitForTimeout(300);
    const said = await k.page.evaluate(() => window.said);
    const last = said[said.length - 1].trim();
    assert.equal(last, 'WIDTH OF LOCATED BOX (10-70) ? abc\nRedo from start\nWIDTH OF LOCATED BOX (10-70) ?', `try ${i + 1}`);
  }
  await k.context.close();
});
