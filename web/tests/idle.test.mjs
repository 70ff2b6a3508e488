// Nothing runs while the program waits: the audio sleeps between tones and
// wakes for the next bell, which still sounds (and is lengthened) as before.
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

// A page whose audio contexts the test can see.
async function openWatched() {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  await context.addInitScript(() => {
    const Real = window.AudioContext;
    window.audioContexts = [];
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        window.audioContexts.push(this);
      }
    };
  });
  return Keltun.open(browser, { context });
}

const state = (k) => k.page.evaluate(() => window.audioContexts.map((a) => a.state).join(','));
const waitState = (k, want) =>
  k.page.waitForFunction((w) => window.audioContexts.map((a) => a.state).join(',') === w, want, { timeout: 5000 });

test('the audio is suspended at an idle menu, wakes for a bell, and sleeps again once the tone ends', async () => {
  const k = await openWatched();
  await k.toMainMenu();
  // The keys that reached the menu made the one context, and it sleeps.
  await waitState(k, 'suspended');

  await k.page.evaluate(() => Module.keltunPage.bell());
  await waitState(k, 'running');
  const first = await k.page.evaluate(() => window.keltunTest.tone());
  assert.ok(first, 'a tone is under way');
  // A bell during the tone lengthens it; the context stays awake for it.
  await k.page.waitForTimeout(60);
  await k.page.evaluate(() => Module.keltunPage.bell());
  const longer = await k.page.evaluate(() => window.keltunTest.tone());
  assert.ok(longer && longer.from === first.from && longer.until > first.until, JSON.stringify({ first, longer }));
  assert.equal(await state(k), 'running');
  await waitState(k, 'suspended');
  assert.equal(await k.page.evaluate(() => window.keltunTest.tone()), null, 'the tone is over');

  // The next bell wakes it again, and Sound off in the middle of a tone puts it to sleep.
  await k.page.evaluate(() => Module.keltunPage.bell());
  await waitState(k, 'running');
  await k.page.click('#sound');
  await waitState(k, 'suspended');
  assert.equal(await k.page.evaluate(() => window.keltunTest.sound.tones), 2);
  assert.deepEqual(k.errors, []);
  await k.context.close();
});
