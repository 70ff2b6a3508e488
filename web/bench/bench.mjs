// Figures of the browser edition in Debian's Chromium:
//   first complete frame after navigation, against a bare page that paints
//   a canvas inline, in the same run          (target within 1.5x the bare page)
//   page (wasm and JS inside), gzipped        (target under 150 KB)
//   key event to the frame on the canvas      (target under one frame, 16 ms)
//   CPU at a prompt, the cursor blinking      (target: its cell only, near 0)
//   CPU while a menu waits, cursor hidden     (target 0: no timer, no frame)
//   a 1 MB paste at a prompt: until the page  (target under 50 ms)
//   takes its next task
//
//   node bench/bench.mjs        (after make web)
//   KELTUN_BENCH_COMPARE=URL node bench/bench.mjs
//                               also the first frame of another build's page
//                               (one with window.keltunTest), in turn
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { Keltun, PAGE_PATH, launch } from '../tests/lib.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (x) => x.toFixed(1);

const html = readFileSync(PAGE_PATH);
console.log(`index.html: ${(html.length / 1024).toFixed(0)} KB, gzipped ${(gzipSync(html, { level: 9 }).length / 1024).toFixed(0)} KB`);

const browser = await launch();

// The floor: a page whose inline script paints a 720x400 canvas at once.
const bare = join(mkdtempSync(join(tmpdir(), 'keltun-bench-')), 'bare.html');
writeFileSync(bare, `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="720" height="400"></canvas><script>
const c = document.getElementById('c').getContext('2d', { alpha: false });
const img = c.createImageData(720, 400);
new Uint32Array(img.data.buffer).fill(0xffaa0000);
c.putImageData(img, 0, 0);
window.firstFrameMs = performance.now();
</script></body></html>`);

// A fresh context each time: nothing cached, no file kept. The two pages
// take turns, so that both see the same machine.
const firsts = [];
const bares = [];
const others = [];
const compare = process.env.KELTUN_BENCH_COMPARE;
for (let i = 0; i < 10; i++) {
  if (compare) {
    const o = await Keltun.open(browser, { url: compare });
    await o.page.waitForFunction(() => window.keltunTest.stats.firstFrameMs > 0);
    others.push(await o.page.evaluate(() => window.keltunTest.stats.firstFrameMs));
    await o.context.close();
  }
  const k = await Keltun.open(browser);
  await k.page.waitForFunction(() => window.keltunTest.stats.firstFrameMs > 0);
  firsts.push(await k.page.evaluate(() => window.keltunTest.stats.firstFrameMs));
  await k.context.close();
  const ctx = await browser.newContext();
  const page = await ctx.newPage();
  await page.goto(pathToFileURL(bare).href);
  await page.waitForFunction(() => window.firstFrameMs > 0);
  bares.push(await page.evaluate(() => window.firstFrameMs));
  await ctx.close();
}
console.log(`first complete frame after navigation: median ${fmt(median(firsts))} ms, max ${fmt(Math.max(...firsts))} ms; ` +
  `bare canvas page: median ${fmt(median(bares))} ms (${(median(firsts) / median(bares)).toFixed(2)}x)`);
if (compare) console.log(`  the compared page: median ${fmt(median(others))} ms (${(median(others) / median(bares)).toFixed(2)}x)`);

const k = await Keltun.open(browser);
await k.toMainMenu();

const cdp = await k.context.newCDPSession(k.page);
await cdp.send('Performance.enable');
const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
async function cpu(what, seconds = 5) {
  const before = { ...(await metric()), ...(await k.page.evaluate(() => ({ ...window.keltunTest.stats }))) };
  await k.page.waitForTimeout(seconds * 1000);
  const later = { ...(await metric()), ...(await k.page.evaluate(() => ({ ...window.keltunTest.stats }))) };
  const busy = later.TaskDuration - before.TaskDuration;
  console.log(`${what}, ${seconds} s: main thread busy ${fmt(busy * 1000)} ms ` +
    `(${((busy / seconds) * 100).toFixed(3)} % CPU), timer fires ${later.timerFires - before.timerFires}, ` +
    `frames drawn ${later.frames - before.frames}`);
}

await cpu('menu waiting, cursor hidden');

// Each digit typed into an answer is echoed: keydown to the frame that shows it.
await k.keys('b');
await k.waitText('SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX');
await cpu('prompt waiting, cursor blinking');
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

// A 1 MB paste into the answer: from the event until a task queued behind it
// runs, the program's handling of the paste included.
const pasted = await k.page.evaluate(
  () =>
    new Promise((resolve) => {
      const data = new DataTransfer();
      data.setData('text/plain', '7'.repeat(1 << 20));
      const t0 = performance.now();
      document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      const handler = performance.now() - t0;
      setTimeout(() => resolve({ handler, back: performance.now() - t0 }), 0);
    }),
);
console.log(`1 MB paste at a prompt: handler ${fmt(pasted.handler)} ms, page takes its next task after ${fmt(pasted.back)} ms`);
await browser.close();
