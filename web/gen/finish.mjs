// Finishes the linked page: the WebAssembly moved out of the script and
// gzipped (page/wasm.js unpacks it), and a
// Content-Security-Policy that allows exactly the page's own inline script
// and style (by hash) and the WebAssembly compile, and nothing from anywhere
// else.
//
//   node finish.mjs index.html
import { createHash } from 'node:crypto';
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import { constants, gzipSync } from 'node:zlib';

const path = process.argv[2];
let html = readFileSync(path, 'utf8');
const fail = (why) => {
  console.error(`finish.mjs: ${path}: ${why}; the page cannot be finished.`);
  process.exit(1);
};
// The program's WebAssembly out of the script, into data of its own
// (page/wasm.js). -sSINGLE_FILE writes it as a base64 data URL, the script's
// only one; the page's instantiateWasm never reads the URL, so it is left
// empty. Whatever emcc names it, anything but exactly one such URL stops
// the build here rather than ship a page that cannot start.
const wasm = /"data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)"/g;
const found = [...html.matchAll(wasm)];
if (found.length !== 1) {
  fail(`${found.length} base64 WebAssembly data URLs, not one (has emcc changed how -sSINGLE_FILE embeds the program?)`);
}
html = html.replace(wasm, '"data:application/octet-stream;base64,"');
// A third of the text for the browser to decode and parse before the script.
const packed = gzipSync(Buffer.from(found[0][1], 'base64'), { level: constants.Z_BEST_COMPRESSION }).toString('base64');
const script = html.indexOf('<script>');
if (script < 0) fail('no inline <script> (is it still built with -sSINGLE_FILE?)');
html = `${html.slice(0, script)}<script type="application/octet-stream" id="keltun-wasm">${packed}</script>\n${html.slice(script)}`;
const hashes = (tag) =>
  [...html.matchAll(new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`, 'g'))].map(
    (m) => `'sha256-${createHash('sha256').update(m[1], 'utf8').digest('base64')}'`,
  );
const scripts = hashes('script');
const styles = hashes('style');
if (scripts.length === 0 || styles.length === 0) fail('no inline script or style');
const policy = [
  "default-src 'none'",
  `script-src ${scripts.join(' ')} 'wasm-unsafe-eval'`,
  `style-src ${styles.join(' ')}`,
  'img-src data:',
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');
const marker = '<meta name="keltun-csp">';
if (!html.includes(marker)) fail(`no ${marker} (page/shell.html places it)`);
html = html.replace(marker, `<meta http-equiv="Content-Security-Policy" content="${policy}">`);
writeFileSync(path + '.tmp', html);
renameSync(path + '.tmp', path);
