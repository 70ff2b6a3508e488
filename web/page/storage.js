// TESTBOX.BAS across reloads: the program writes it into the page's disk
// (BrowserDisk.js); after each save the page keeps a copy in localStorage,
// under a key that names the page (pages opened from disk share one
// storage), and offers it as a download and on the clipboard. A stored value
// is checked before the program sees it; one that is not a save is set
// aside, once, and bounded.

import { KELTUN_SHARED } from 'keltun-gen/shared-constants.js';

const FILE_NAME = KELTUN_SHARED.fileName;
// A save of the largest box is a few KB; anything far past that is not ours.
const MAX_STORED = 1 << 20;
// What is kept of a value set aside.
const MAX_SET_ASIDE = 64 << 10;
const OLD_STORE_KEY = 'keltun/' + FILE_NAME;
// Every save starts so, and ends its lines with CR LF.
const SAVE_START = 'CLS\r\n';

// The page, whatever its address: a directory's index page is the
// directory, as servers give it.
function pagePath(path) {
  return path.replace(/\/index\.html?$/i, '/');
}

export function storeKey(name) {
  return 'keltun:' + pagePath(location.pathname) + ':' + name;
}

function latin1(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 4096) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
  return s;
}

// Why a stored value is not a file this page wrote, or null when it is one.
function storedFault(value) {
  if (value.length > MAX_STORED) return `${value.length} characters, more than a save ever writes`;
  for (let i = 0; i < value.length; i++) {
    const c = value.charCodeAt(i);
    if (c > 255) return `a character U+${c.toString(16).toUpperCase().padStart(4, '0')} at ${i}, not a byte`;
  }
  if (!value.startsWith(SAVE_START) || !value.endsWith('\r\n')) {
    return value === '' ? 'empty' : 'not a saved box: it does not start with CLS and end its lines with CR LF';
  }
  return null;
}

// The file's bytes as text for the clipboard: code page 437 as Unicode,
// the line ends kept.
function fileText(bytes) {
  let s = '';
  for (const b of bytes) s += b === 13 || b === 10 || b === 9 ? String.fromCharCode(b) : b < 32 || b > 126 ? String.fromCodePoint(KELTUN_SHARED.cp437[b]) : String.fromCharCode(b);
  return s;
}

export function makeStorage(parts, note) {
  const key = storeKey(FILE_NAME);
  // The keys that earlier pages used: the address's own path, and one for
  // every page.
  const oldKeys = ['keltun:' + location.pathname + ':' + FILE_NAME, OLD_STORE_KEY].filter((k) => k !== key);
  const lostKey = key + ':lost';
  let stamp = '';
  let url = '';
  let bytes = null;

  function storage() {
    try {
      return window.localStorage;
    } catch (err) {
      return null;  // blocked: a SecurityError on reading the property
    }
  }

  // Before the program starts: the stored file, if it is one.
  function restore() {
    const store = storage();
    const notes = [];
    let kept = null;
    try {
      if (store) {
        kept = store.getItem(key);
        for (const old of oldKeys) {
          if (kept === null && store.getItem(old) !== null) {
            kept = store.getItem(old);
            store.setItem(key, kept);
            store.removeItem(old);
          }
        }
        const lost = store.getItem(lostKey);
        if (lost !== null) {
          notes.push(`The last save of ${FILE_NAME} (${lost} bytes) was lost: the browser would not store it.`);
          store.removeItem(lostKey);
        }
      }
    } catch (err) {
      kept = null;
    }
    if (!store) notes.push(`Storage is blocked here: ${FILE_NAME} will be kept for this tab only.`);
    const fault = kept === null ? null : storedFault(kept);
    if (fault) {
      // One copy, the latest, and no larger than a save could be.
      let aside = 'set aside';
      try {
        store.setItem(key + ':set-aside', kept.slice(0, MAX_SET_ASIDE));
        if (kept.length > MAX_SET_ASIDE) aside = `set aside (its first ${MAX_SET_ASIDE} characters)`;
      } catch (err) {
        aside = 'removed (no room to set it aside)';
      }
      try {
        store.removeItem(key);
      } catch (err) {
        // Still there: set aside again on the next load.
      }
      notes.push(`The stored ${FILE_NAME} was ${aside} (${fault}); the program starts without it.`);
    }
    if (notes.length > 0) note(notes.join(' '));
    if (kept === null || fault) return;
    Module.keltunDisk.put(FILE_NAME, Uint8Array.from(kept, (c) => c.charCodeAt(0)));
    offer();
  }

  // After the program changed the file: keep it and offer it. The program
  // replaces the file by renaming a finished one over it, so whatever stands
  // under the name is a whole save.
  function saved() {
    if (!offer()) return;
    const store = storage();
    try {
      if (!store) throw new Error('blocked');
      store.setItem(key, latin1(bytes));
      store.removeItem(lostKey);
      note('');
    } catch (err) {
      // Full or blocked: a reload must not bring back an older file, and
      // the next visit says why there is none.
      try {
        if (store) {
          store.removeItem(key);
          store.setItem(lostKey, String(bytes.length));
        }
      } catch (e) {
        // Blocked for removing too: nothing stored to bring back.
      }
      note(`${FILE_NAME} is kept for this tab only: the browser would not store it. Download or copy it to keep it.`);
    }
  }

  // The link and the copy control for the file as it stands; false when it
  // is not there or has not changed.
  function offer() {
    const now = Module.keltunDisk.stamp(FILE_NAME);
    if (now === null || now === stamp) return false;
    stamp = now;
    bytes = Module.keltunDisk.get(FILE_NAME);
    if (url) URL.revokeObjectURL(url);
    url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    parts.download.href = url;
    parts.download.textContent = `${FILE_NAME} (${bytes.length} bytes)`;
    parts.download.hidden = false;
    parts.copy.hidden = false;
    return true;
  }

  async function copy() {
    if (!bytes) return;
    const text = fileText(bytes);
    try {
      await navigator.clipboard.writeText(text);
    } catch (err) {
      // No clipboard API here (or refused): the old way, from a selection.
      const area = document.createElement('textarea');
      area.value = text;
      document.body.appendChild(area);
      area.select();
      const ok = document.execCommand('copy');
      area.remove();
      if (!ok) {
        note(`The browser would not copy ${FILE_NAME}: use the download link.`);
        return;
      }
    }
    note(`Copied ${FILE_NAME} to the clipboard (${bytes.length} bytes).`);
  }

  // The disk tells of each rename onto a name (a finished save) and each
  // close of a file written in place.
  function watch() {
    Module.keltunDisk.changed = (name) => {
      if (name === FILE_NAME) saved();
    };
  }

  parts.download.download = FILE_NAME;
  parts.copy.addEventListener('click', copy);
  return { restore, watch, saved };
}
