// Figures of the browser edition in Debian's Chromium:
//   first complete frame after navigation     (target under 100 ms)
//   wasm and JS together, gzipped             (target under 150 KB)
//   key event to the frame on the canvas      (target under 16 ms)
//   CPU while a menu waits, cursor hidden     (target near 0, no timer firing)
//
//   node bench/bench.mjs        (after make web)
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

import { Keltun, PAGE_PATH, launch } from '../tests/lib.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (x) => x.toFixed(1);

const html = readFileSync(PAGE_PATH);
console.log(`index.html: ${(html.length / 1024).toFixed(0)} KB, gzipped ${(gzipSync(html, { level: 9 }).length / 1024).toFixed(0)} KB`);

const browser = await launch();

// A fresh context each time: nothing cached, no file kept.
const firsts = [];
for (let i = 0; i < 10; i++) {
  const k = await Keltun.open(browser);
  await k.page.waitForFunction(() => window.keltunTest.stats.firstFrameMs > 0);
  firsts.push(await k.page.evaluate(() => window.keltunTest.stats.firstFrameMs));
  await k.context.close();
}
console.log(`first complete frame after navigation: median ${fmt(median(firsts))} ms, max ${fmt(Math.max(...firsts))} ms`);

const k = await Keltun.open(browser);
await k.toMainMenu();

// The menu waits for a key with the cursor hidden.
const cdp = await k.context.newCDPSession(k.page);
await cdp.send('Performance.enable');
const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
const idleSeconds = 5;
const before = { ...(await metric()), ...(await k.page.evaluate(() => ({ ...window.keltunTest.stats }))) };
await k.page.waitForTimeout(idleSeconds * 1000);
const later = { ...(await metric()), ...(await k.page.evaluate(() => ({ ...window.keltunTest.stats }))) };
const busy = later.TaskDuration - before.TaskDuration;
console.log(`menu waiting ${idleSeconds} s, cursor hidden: main thread busy ${fmt(busy * 1000)} ms ` +
  `(${((busy / idleSeconds) * 100).toFixed(3)} % CPU), timer fires ${later.timerFires - before.timerFires}, ` +
  `frames drawn ${later.frames - before.frames}`);

// Each digit typed into an answer is echoed: keydown to the frame that shows it.
await k.keys('b');
await k.waitText('SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX');
await k.page.evaluate(() => {
  window.benchKeys = [];
  window.addEventListener('keydown', (e) => window.benchKeys.push(e.timeStamp), true);
});
const latencies = [];
for (let i = 0; i < 30; i++) {
  const key = i % 2 === 0 ? '7' : 'Backspace';
  const frames = await k.page.evaluate(() => window.keltunTest.stats.frames);
  await k.page.keyboard.press(key);
  await k.page.waitForFunction((f) => window.keltunTest.stats.frames > f, frames, { polling: 'raf' });
  latencies.push(await k.page.evaluate(() => window.keltunTest.stats.lastFrameMs - window.benchKeys.at(-1)));
}
console.log(`key event to canvas frame: median ${fmt(median(latencies))} ms, max ${fmt(Math.max(...latencies))} ms`);
await browser.close();
