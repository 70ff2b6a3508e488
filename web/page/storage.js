// TESTBOX.BAS across reloads: the program writes it into the page's disk
// (BrowserDisk.js); after each save the page keeps a copy in localStorage,
// under a key that names the page's own path (pages opened from disk share
// one storage), and offers it as a download and on the clipboard. A stored value is
// checked before the program sees it.

const FILE_NAME = 'TESTBOX.BAS';
// A save of the largest box is a few KB; anything far past that is not ours.
const MAX_STORED = 1 << 20;
const OLD_STORE_KEY = 'keltun/' + FILE_NAME;

function storeKey(name) {
  return 'keltun:' + location.pathname + ':' + name;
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
  return null;
}

// The file's bytes as text for the clipboard: code page 437 as Unicode,
// the line ends kept.
function fileText(bytes) {
  let s = '';
  for (const b of bytes) s += b === 13 || b === 10 || b === 9 ? String.fromCharCode(b) : b < 32 || b > 126 ? String.fromCodePoint(KELTUN_SHARED.cp437[b]) : String.fromCharCode(b);
  return s;
}

function makeStorage(parts, note) {
  const key = storeKey(FILE_NAME);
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
    let kept = null;
    try {
      if (store) {
        kept = store.getItem(key);
        // The one key that every copy of the page used to share.
        if (kept === null && store.getItem(OLD_STORE_KEY) !== null) {
          kept = store.getItem(OLD_STORE_KEY);
          store.setItem(key, kept);
          store.removeItem(OLD_STORE_KEY);
        }
      }
    } catch (err) {
      kept = null;
    }
    if (!store) note('Storage is blocked here: TESTBOX.BAS will be kept for this tab only.');
    if (kept === null) return;
    const fault = storedFault(kept);
    if (fault) {
      try {
        store.setItem(key + ':set-aside', kept);
      } catch (err) {
        // No room for both: the bad value goes.
      }
      try {
        store.removeItem(key);
      } catch (err) {
        // Still there: set aside again on the next load.
      }
      note(`The stored TESTBOX.BAS was set aside (${fault}); the program starts without it.`);
      return;
    }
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
      note('');
    } catch (err) {
      // Full or blocked: a reload must not bring back an older file.
      try {
        if (store) store.removeItem(key);
      } catch (e) {
        // Blocked for removing too: nothing stored to bring back.
      }
      note('TESTBOX.BAS is kept for this tab only: the browser would not store it. Download or copy it to keep it.');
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
        note('The browser would not copy TESTBOX.BAS: use the download link.');
        return;
      }
    }
    note(`Copied TESTBOX.BAS to the clipboard (${bytes.length} bytes).`);
  }

  // The disk tells of each rename onto a name (a finished save) and each
  // close of a file written in place.
  function watch() {
    Module.keltunDisk.changed = (name) => {
      if (name === FILE_NAME) saved();
    };
  }

  parts.copy.addEventListener('click', copy);
  return { restore, watch, saved };
}
