// The README's picture of the browser edition, taken in Debian's Chromium:
// the main menu on the page, border and bar included.
//
//   node screenshot.mjs [OUT.png]        (after make web)
import { Keltun, launch } from './tests/lib.mjs';

const out = process.argv[2] || new URL('../docs/browser/main-menu.png', import.meta.url).pathname;
const browser = await launch();
const k = await Keltun.open(browser, { viewport: { width: 760, height: 470 } });
await k.toMainMenu();
await k.page.screenshot({ path: out });
await browser.close();
console.log(`wrote ${out}`);
