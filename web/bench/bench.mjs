// Figures of the browser edition in Debian's Chromium:
//   first complete frame after navigation, against a bare page that paints
//   a canvas inline, loads interleaved      (target within 1.5x the bare page)
//   page (wasm and JS inside), gzipped        (target under 150 KB)
//   key event to the frame on the canvas      (target under one frame, 16 ms)
//   CPU while a menu waits after the keys     (target 0: no timer, no frame,
//   that reached it, and after a bell          nothing in any thread)
//   CPU at a prompt, the cursor blinking      (target: its cell only, near 0)
//   a 1 MB paste at a prompt: until the page  (target under 50 ms)
//   takes its next task
//
// CPU is the main thread's busy time, and the renderer processes' whole CPU
// time from the browser (every thread: audio, compositor, raster), in
// Chromium's 10 ms ticks.
//
//   node bench/bench.mjs        (after make web)
//   KELTUN_BENCH_COMPARE=PATH node bench/bench.mjs
//                               the same figures for another build's test
//                               page (one with window.keltunTest), in the
//                               same run, first frames interleaved
//   KELTUN_BENCH_ROUNDS=N       page loads of each kind (10)
//   KELTUN_BENCH_IDLE_S=S       seconds of each idle measure (10)
//   KELTUN_BENCH_SPLIT=N        also N traced loads of each page: where the
//                               main thread's time goes until the first frame
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { isAbsolute, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { Keltun, PAGE_PATH, PAGE_URL, TEST_PAGE_PATH, launch } from '../tests/lib.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (x) => x.toFixed(1);
const ROUNDS = Number(process.env.KELTUN_BENCH_ROUNDS) || 10;
const IDLE_S = Number(process.env.KELTUN_BENCH_IDLE_S) || 10;

function asUrl(where) {
  if (/^[a-z]+:/.test(where)) return where;
  return pathToFileURL(isAbsolute(where) ? where : resolve(where)).href;
}

// The page under test, and the one it is compared with.
const pages = [{ name: 'this build', url: PAGE_URL, file: TEST_PAGE_PATH, shipped: PAGE_PATH }];
if (process.env.KELTUN_BENCH_COMPARE) {
  const url = asUrl(process.env.KELTUN_BENCH_COMPARE);
  pages.push({ name: 'compared', url, file: url.startsWith('file:') ? fileURLToPath(url) : null });
}

for (const p of pages) {
  if (!p.file) continue;
  const size = (f) => {
    const html = readFileSync(f);
    return `${(html.length / 1024).toFixed(0)} KB, gzipped ${(gzipSync(html, { level: 9 }).length / 1024).toFixed(0)} KB`;
  };
  console.log(`${p.name}: ${p.shipped ? `index.html ${size(p.shipped)}; ` : ''}test page ${size(p.file)}`);
}

const browser = await launch();
const system = await browser.newBrowserCDPSession();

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

// A fresh context each time: nothing cached, no file kept. The pages take
// turns, so that all see the same machine.
const bares = [];
for (const p of pages) p.firsts = [];
for (let i = 0; i < ROUNDS; i++) {
  for (const p of pages) {
    const k = await Keltun.open(browser, { url: p.url });
    await k.page.waitForFunction(() => window.keltunTest.stats.firstFrameMs > 0);
    p.firsts.push(await k.page.evaluate(() => window.keltunTest.stats.firstFrameMs));
    await k.context.close();
  }
  const ctx = await browser.newContext();
  const page = await ctx.newPage();
  await page.goto(pathToFileURL(bare).href);
  await page.waitForFunction(() => window.firstFrameMs > 0);
  bares.push(await page.evaluate(() => window.firstFrameMs));
  await ctx.close();
}
console.log(`bare canvas page, first frame: median ${fmt(median(bares))} ms (${ROUNDS} loads)`);
for (const p of pages) {
  console.log(`${p.name}, first complete frame after navigation: median ${fmt(median(p.firsts))} ms, ` +
    `max ${fmt(Math.max(...p.firsts))} ms (${(median(p.firsts) / median(bares)).toFixed(2)}x the bare page)`);
}

// Where the renderer's main thread spends the time from navigation to the
// first frame, from a trace (which itself slows the page a little): each
// event's own time, its children's taken out, in a few kinds.
const SPLIT = Number(process.env.KELTUN_BENCH_SPLIT) || 0;
const KINDS = [
  ['loading and parsing the HTML', /^(ParseHTML|HTMLDocumentParser|TextResourceDecoder|DocumentLoader|NavigationBodyLoader|DecodedDataDocumentParser|HTMLPreloadScanner|HTMLParserScriptRunner|ClassicPendingScript)/],
  ['compiling script', /^(v8\.compile|V8\.(Compile|Parse|PreParse|Lazy))/],
  ['running script and WebAssembly', /^(v8\.run|v8\.callFunction|EvaluateScript|FunctionCall|RunMicrotasks|BlinkScheduler_PerformMicrotaskCheckpoint|TimerFire|EventDispatch|AsyncTask Run|V8\.|js-to-wasm|wasm)/],
  ['unpacking the WebAssembly', /^DecompressionStream/],
  ['style and layout', /(Layout|Style|RecalcStyle|UpdateLayoutTree|ShapeText)/],
  ['painting', /(Paint|^Commit$|UpdateLifecycle|Canvas)/],
  ['the blank page out, the new document in', /^(Frame::Detach|Document::|ContextCreated|LocalWindowProxy|InstallConditional|v8\.newInstance)/],
];
async function traceSplit(p) {
  const totals = {};
  let wall = 0;
  for (let i = 0; i < SPLIT; i++) {
    const ctx = await browser.newContext();
    const page = await ctx.newPage();
    await browser.startTracing(page, { categories: ['blink.user_timing', 'devtools.timeline', 'v8', 'blink', 'loading', 'toplevel'] });
    await page.goto(p.url);
    await page.waitForFunction(() => window.keltunTest.stats.firstFrameMs > 0);
    const first = await page.evaluate(() => window.keltunTest.stats.firstFrameMs);
    const events = JSON.parse((await browser.stopTracing()).toString()).traceEvents;
    await ctx.close();
    // From navigation start, the page's own clock's origin.
    const nav = events.filter((e) => e.name === 'navigationStart' && e.args.data && e.args.data.documentLoaderURL === p.url).at(-1);
    const main = events.find((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain' && e.pid === nav.pid);
    const own = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X').sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const start = nav.ts;
    const end = start + first * 1000;
    wall += first;
    const stack = [];
    const self = new Map();
    for (const e of own) {
      if (e.ts + e.dur < start || e.ts > end) continue;
      while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
      const clipped = Math.min(e.ts + e.dur, end) - Math.max(e.ts, start);
      self.set(e, (self.get(e) || 0) + clipped);
      if (stack.length) self.set(stack.at(-1), self.get(stack.at(-1)) - clipped);
      stack.push(e);
    }
    for (const [e, t] of self) {
      // Task and message plumbing is 'other work'.
      const kind = (KINDS.find(([, re]) => re.test(e.name)) || ['other work'])[0];
      totals[kind] = (totals[kind] || 0) + t;
    }
  }
  const busy = Object.values(totals).reduce((a, b) => a + b, 0) / 1000 / SPLIT;
  const parts = Object.entries(totals).sort((a, b) => b[1] - a[1]).map(([k, t]) => `${k} ${fmt(t / 1000 / SPLIT)}`);
  console.log(`  traced, ${SPLIT} loads: first frame ${fmt(wall / SPLIT)} ms after navigation; main thread ` +
    `${parts.join(', ')}; idle ${fmt(wall / SPLIT - busy)} (the navigation before the page arrives, waits on other threads)`);
}

// CPU seconds of every renderer process, and of every process of the browser.
async function processCpu() {
  const { processInfo } = await system.send('SystemInfo.getProcessInfo');
  let renderers = 0;
  let all = 0;
  for (const p of processInfo) {
    all += p.cpuTime;
    if (p.type === 'renderer') renderers += p.cpuTime;
  }
  return { renderers, all };
}

for (const p of pages) {
  console.log(`${p.name}:`);
  if (SPLIT) await traceSplit(p);
  const k = await Keltun.open(browser, { url: p.url });
  await k.toMainMenu();

  const cdp = await k.context.newCDPSession(k.page);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const sample = async () => ({ ...(await metric()), ...(await processCpu()), ...(await k.page.evaluate(() => ({ ...window.keltunTest.stats }))) });
  const pct = (seconds) => `${((seconds / IDLE_S) * 100).toFixed(2)} %`;
  async function cpu(what) {
    // Settled first: the last frame's raster and the bar's text are done.
    await k.page.waitForTimeout(1000);
    const before = await sample();
    await k.page.waitForTimeout(IDLE_S * 1000);
    const later = await sample();
    const busy = later.TaskDuration - before.TaskDuration;
    console.log(`  ${what}, ${IDLE_S} s: main thread busy ${fmt(busy * 1000)} ms (${pct(busy)} of a core), ` +
      `renderer processes ${pct(later.renderers - before.renderers)}, all processes ${pct(later.all - before.all)}; ` +
      `timer fires ${later.timerFires - before.timerFires}, frames drawn ${later.frames - before.frames}`);
  }

  await cpu('menu waiting after the keys that reached it, cursor hidden');
  await k.page.evaluate(() => Module.keltunPage.bell());
  await cpu('menu waiting after a bell');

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
  console.log(`  key event to canvas frame: median ${fmt(median(latencies))} ms, max ${fmt(Math.max(...latencies))} ms`);

  // A 1 MB paste into the answer: from the event until a task queued behind it
  // runs, the program's handling of the paste included.
  const pasted = await k.page.evaluate(
    () =>
      new Promise((done) => {
        const data = new DataTransfer();
        data.setData('text/plain', '7'.repeat(1 << 20));
        const t0 = performance.now();
        document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
        const handler = performance.now() - t0;
        setTimeout(() => done({ handler, back: performance.now() - t0 }), 0);
      }),
  );
  console.log(`  1 MB paste at a prompt: handler ${fmt(pasted.handler)} ms, page takes its next task after ${fmt(pasted.back)} ms`);
  await k.context.close();
}
await browser.close();
