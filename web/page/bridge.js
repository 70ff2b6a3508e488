// Between the page and the program: the bytes typed and pasted, queued for
// BrowserHost to take, and the await it makes of its wait.

import { KELTUN_SHARED } from 'keltun-gen/shared-constants.js';

// The key decoder keeps no more of a paste than this; the rest is never sent.
const PASTE_MAX = KELTUN_SHARED.pasteKeep;
const PASTE_START = '\x1b[200~';
const PASTE_END = '\x1b[201~';

// The first `max` code points of `text`, with no Esc: the text cannot end
// the paste early and act as keys.
function pasteText(text, max) {
  let out = '';
  let n = 0;
  for (let i = 0; i < text.length && n < max; ) {
    const c = text.codePointAt(i);
    const len = c > 0xffff ? 2 : 1;
    if (c !== 0x1b) {
      out += text.substr(i, len);
      n++;
    }
    i += len;
  }
  return out;
}

// A paste as the program's key decoder reads one: bracketed, as one unit.
export function pasteBytes(text) {
  return PASTE_START + pasteText(text, PASTE_MAX) + PASTE_END;
}

export function makeBridge() {
  const encoder = new TextEncoder();
  let queue = new Uint8Array(1024);
  let head = 0;
  let tail = 0;
  let wake = null;
  let ended = false;

  function send(text) {
    if (ended) return;
    const bytes = encoder.encode(text);
    if (tail + bytes.length > queue.length) {
      const grown = new Uint8Array(Math.max(queue.length, 2 * (tail - head + bytes.length)));
      grown.set(queue.subarray(head, tail));
      tail -= head;
      head = 0;
      queue = grown;
    }
    queue.set(bytes, tail);
    tail += bytes.length;
    if (wake) wake();
  }

  function takeInput(buffer) {
    const n = Math.min(buffer.length, tail - head);
    buffer.set(queue.subarray(head, head + n));
    head += n;
    if (head === tail) head = tail = 0;
    return n;
  }

  // Resolves when input arrives, or after `ms` when that is not negative.
  function waitInput(ms) {
    return new Promise((resolve) => {
      let t = 0;
      const done = () => {
        clearTimeout(t);
        wake = null;
        resolve();
      };
      if (tail > head) return done();
      wake = done;
      if (ms >= 0) t = setTimeout(done, Math.ceil(ms));
    });
  }

  function end() {
    ended = true;
    if (wake) wake();
  }

  return {
    send, takeInput, waitInput, end,
    ended: () => ended,
  };
}
