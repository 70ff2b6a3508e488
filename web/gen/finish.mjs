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
// The program's WebAssembly out of the script, into data of its own (page/wasm.js).
const wasm = /(wasmBinaryFile\s*=\s*"data:application\/octet-stream;base64,)([A-Za-z0-9+/=]+)"/;
const found = html.match(wasm);
if (!found) throw new Error(`${path}: no WebAssembly data URL`);
html = html.replace(wasm, '$1"');
// A third of the text for the browser to decode and parse before the script.
const packed = gzipSync(Buffer.from(found[2], 'base64'), { level: constants.Z_BEST_COMPRESSION }).toString('base64');
const script = html.indexOf('<script>');
html = `${html.slice(0, script)}<script type="application/octet-stream" id="keltun-wasm">${packed}</script>\n${html.slice(script)}`;
const hashes = (tag) =>
  [...html.matchAll(new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`, 'g'))].map(
    (m) => `'sha256-${createHash('sha256').update(m[1], 'utf8').digest('base64')}'`,
  );
const scripts = hashes('script');
const styles = hashes('style');
if (scripts.length === 0 || styles.length === 0) throw new Error(`${path}: no inline script or style`);
const policy = [
  "default-src 'none'",
  `script-src ${scripts.join(' ')} 'wasm-unsafe-eval'`,
  `style-src ${styles.join(' ')}`,
  'img-src data:',
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');
const marker = '<meta name="keltun-csp">';
if (!html.includes(marker)) throw new Error(`${path}: no ${marker}`);
html = html.replace(marker, `<meta http-equiv="Content-Security-Policy" content="${policy}">`);
writeFileSync(path + '.tmp', html);
renameSync(path + '.tmp', path);
