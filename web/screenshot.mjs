// The README's pictures of the browser edition, taken in Debian's Chromium:
// the main menu on the page, border and bar included; a phone in portrait
// with its extra keys; a narrow window; a window at pixel ratio 1.5; a phone
// on its side with the device keyboard up (200 px of it, as Android's
// Chromium gives it: the page shrinks); the extra keys at 360 px.
//
//   node screenshot.mjs [DIR]        (after make web)
import { Keltun, launch } from './tests/lib.mjs';

const dir = process.argv[2] || new URL('../pictures/browser/', import.meta.url).pathname;
const PHONE = { deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// [file, context options, tapped, keyboard height, only the part from the screen down]
const shots = [
  ['main-menu.png', { viewport: { width: 760, height: 470 } }],
  ['phone.png', { viewport: { width: 390, height: 844 }, ...PHONE }, true],
  ['narrow.png', { viewport: { width: 480, height: 400 } }],
  ['ratio-1.5.png', { viewport: { width: 760, height: 470 }, deviceScaleFactor: 1.5 }],
  ['landscape-keyboard.png', { viewport: { width: 844, height: 390 }, ...PHONE, deviceScaleFactor: 2 }, true, 200],
  ['extra-keys-360.png', { viewport: { width: 360, height: 740 }, ...PHONE, deviceScaleFactor: 2 }, true, 0, true],
];
const browser = await launch();
for (const [name, options, tap, keyboard, below] of shots) {
  const k = await Keltun.open(browser, options);
  await k.toMainMenu();
  if (tap) await k.page.tap('#display');
  if (keyboard) await k.page.setViewportSize({ width: options.viewport.width, height: options.viewport.height - keyboard });
  await k.page.waitForTimeout(200);
  let clip;
  if (below) {
    const top = await k.page.evaluate(() => document.getElementById('screen').getBoundingClientRect().top);
    clip = { x: 0, y: top, width: options.viewport.width, height: options.viewport.height - top };
  }
  await k.page.screenshot({ path: dir + name, clip });
  await k.context.close();
  console.log(`wrote ${dir}${name}`);
}
await browser.close();
