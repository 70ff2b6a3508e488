// The README's pictures of the browser edition, taken in Debian's Chromium:
// the main menu on the page, border and bar included; a phone in portrait
// with its extra keys; a narrow window; a window at pixel ratio 1.5.
//
//   node screenshot.mjs [DIR]        (after make web)
import { Keltun, launch } from './tests/lib.mjs';

const dir = process.argv[2] || new URL('../pictures/browser/', import.meta.url).pathname;
const shots = [
  ['main-menu.png', { viewport: { width: 760, height: 470 } }],
  ['phone.png', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true }, true],
  ['narrow.png', { viewport: { width: 480, height: 400 } }],
  ['ratio-1.5.png', { viewport: { width: 760, height: 470 }, deviceScaleFactor: 1.5 }],
];
const browser = await launch();
for (const [name, options, tap] of shots) {
  const k = await Keltun.open(browser, options);
  await k.toMainMenu();
  if (tap) await k.page.tap('#display');
  await k.page.waitForTimeout(100);
  await k.page.screenshot({ path: dir + name });
  await k.context.close();
  console.log(`wrote ${dir}${name}`);
}
await browser.close();
