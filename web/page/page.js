// The page around the program: draws each frame on the canvas the way a VGA
// card shows its text mode, turns keyboard events into terminal bytes for the
// program's key decoder, and keeps TESTBOX.BAS across reloads.
//
//   keydown/paste ──► bytes ──► BrowserHost (key decoder) ──► program
//   canvas, text copy ◄── present(cells, cursor, border) ◄───┘
//
// No destructuring here: emscripten's minifier of this era drops it.
//
// Nothing redraws while nothing changes: a timer runs only while a cell
// blinks or the cursor is shown.
(function () {
  'use strict';

  const COLS = 80;
  const ROWS = 25;
  const CELL_W = 9;
  const CELL_H = 16;
  const WIDTH = COLS * CELL_W;
  const HEIGHT = ROWS * CELL_H;
  // The 720x400 text mode refreshes at 70.086 Hz; the cursor blinks every 16
  // frames and blinking characters every 32, each half on and half off.
  const FRAME_MS = 1000 / 70.086;
  const CURSOR_PHASE_MS = 8 * FRAME_MS;
  const BLINK_PHASE_MS = 16 * FRAME_MS;
  // Scan lines the cursor covers: the hardware's underline, and the lower
  // half while inserting.
  const CURSOR_LINES = [[13, 14], [8, 15]];
  // Box-drawing codes whose eighth pixel column repeats into the ninth.
  const LINE_FIRST = 192;
  const LINE_LAST = 223;
  const FILE_DIR = '/keltun';
  const FILE_NAME = 'TESTBOX.BAS';
  const STORE_KEY = 'keltun/' + FILE_NAME;

  const font = Uint8Array.from(atob(KELTUN_VGA_FONT), (c) => c.charCodeAt(0));
  // As canvas pixels (little-endian RGBA in one word), and as CSS colours.
  const palette = Uint32Array.from(KELTUN_VGA_PALETTE, (c) => (0xff000000 | (c[2] << 16) | (c[1] << 8) | c[0]) >>> 0);
  const cssColour = KELTUN_VGA_PALETTE.map((c) => `rgb(${c[0]}, ${c[1]}, ${c[2]})`);

  const $ = (id) => document.getElementById(id);
  const display = $('display');
  const canvas = $('screen');
  const mirror = $('mirror');
  const status = $('status');
  const download = $('download');
  const restart = $('restart');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(WIDTH, HEIGHT);
  const pixels = new Uint32Array(image.data.buffer);

  // What the canvas shows.
  const cells = new Uint8Array(COLS * ROWS * 2);
  const drawn = new Uint8Array(COLS * ROWS * 2);
  let cursor = { row: 1, col: 1, visible: false, shape: 0 };
  let border = 0;
  let blinkOn = true;
  let cursorOn = true;
  let anyBlink = false;
  let haveFrame = false;
  let timer = 0;
  let ended = false;
  const stats = { frames: 0, timerFires: 0, firstFrameMs: 0, lastFrameMs: 0 };

  function phasesAt(ms) {
    return { blinkOn: Math.floor(ms / BLINK_PHASE_MS) % 2 === 0, cursorOn: Math.floor(ms / CURSOR_PHASE_MS) % 2 === 0 };
  }

  function drawCell(index) {
    const ch = cells[2 * index];
    const attr = cells[2 * index + 1];
    const bg = palette[(attr >> 4) & 7];
    // A blinking cell in its off phase shows only its background.
    const fg = attr & 0x80 && !blinkOn ? bg : palette[attr & 15];
    const row = Math.floor(index / COLS);
    const col = index % COLS;
    const ninth = ch >= LINE_FIRST && ch <= LINE_LAST;
    const atCursor = cursor.visible && cursorOn && cursor.row === row + 1 && cursor.col === col + 1;
    const lines = CURSOR_LINES[cursor.shape] || CURSOR_LINES[0];
    let p = row * CELL_H * WIDTH + col * CELL_W;
    for (let y = 0; y < CELL_H; y++, p += WIDTH) {
      // The cursor is drawn in the cell's own foreground colour.
      if (atCursor && y >= lines[0] && y <= lines[1]) {
        pixels.fill(palette[attr & 15], p, p + CELL_W);
        continue;
      }
      const bits = font[ch * CELL_H + y];
      for (let x = 0; x < 8; x++) pixels[p + x] = bits & (0x80 >> x) ? fg : bg;
      pixels[p + 8] = ninth && bits & 1 ? fg : bg;
    }
  }

  function blit() {
    context.putImageData(image, 0, 0);
    stats.frames++;
    stats.lastFrameMs = performance.now();
    if (!stats.firstFrameMs) stats.firstFrameMs = stats.lastFrameMs;
  }

  function cursorIndex() {
    return (cursor.row - 1) * COLS + (cursor.col - 1);
  }

  // Redraws the cells whose blink or cursor phase changed; true when any did.
  function redrawPhases(now) {
    const p = phasesAt(now);
    let dirty = false;
    if (p.blinkOn !== blinkOn) {
      blinkOn = p.blinkOn;
      for (let i = 0; i < COLS * ROWS; i++) {
        if (cells[2 * i + 1] & 0x80) {
          drawCell(i);
          dirty = true;
        }
      }
    }
    if (p.cursorOn !== cursorOn) {
      cursorOn = p.cursorOn;
      if (cursor.visible) {
        drawCell(cursorIndex());
        dirty = true;
      }
    }
    return dirty;
  }

  // One timer, to the next phase change that shows, only while one would.
  function schedule() {
    clearTimeout(timer);
    timer = 0;
    if (!cursor.visible && !anyBlink) return;
    const period = cursor.visible ? CURSOR_PHASE_MS : BLINK_PHASE_MS;
    const now = performance.now();
    const next = (Math.floor(now / period) + 1) * period;
    timer = setTimeout(onTimer, Math.max(1, Math.ceil(next - now)));
  }

  function onTimer() {
    timer = 0;
    stats.timerFires++;
    if (redrawPhases(performance.now())) blit();
    schedule();
  }

  function present(view, row, col, visible, shape, newBorder, text) {
    cells.set(view);
    const p = phasesAt(performance.now());
    const phasesChanged = p.blinkOn !== blinkOn || p.cursorOn !== cursorOn;
    blinkOn = p.blinkOn;
    cursorOn = p.cursorOn;
    const oldCursor = cursor;
    cursor = { row, col, visible: !!visible, shape };
    anyBlink = false;
    let dirty = !haveFrame;
    for (let i = 0; i < COLS * ROWS; i++) {
      const blinking = (cells[2 * i + 1] & 0x80) !== 0;
      anyBlink = anyBlink || blinking;
      if (!haveFrame || cells[2 * i] !== drawn[2 * i] || cells[2 * i + 1] !== drawn[2 * i + 1] ||
          (blinking && phasesChanged)) {
        drawCell(i);
        dirty = true;
      }
    }
    drawn.set(cells);
    const cursorMoved = oldCursor.row !== cursor.row || oldCursor.col !== cursor.col ||
      oldCursor.visible !== cursor.visible || oldCursor.shape !== cursor.shape;
    if (cursorMoved || phasesChanged) {
      drawCell((oldCursor.row - 1) * COLS + (oldCursor.col - 1));
      drawCell(cursorIndex());
      dirty = true;
    }
    if (!haveFrame) status.textContent = 'KELTUN is running: the keyboard is the program\'s.';
    haveFrame = true;
    if (dirty) blit();
    if (newBorder !== border || display.style.backgroundColor === '') {
      border = newBorder;
      display.style.backgroundColor = cssColour[border & 15];
    }
    if (mirror.textContent !== text) mirror.textContent = text;
    schedule();
    checkFile();
  }

  // Placement: the largest whole scale (in device pixels) that fits, at
  // least 1, centred; the border colour fills the margin.
  function place() {
    const ratio = window.devicePixelRatio || 1;
    const w = display.clientWidth;
    const h = display.clientHeight;
    const scale = Math.max(1, Math.floor(Math.min((w * ratio) / WIDTH, (h * ratio) / HEIGHT)));
    const cssW = (WIDTH * scale) / ratio;
    const cssH = (HEIGHT * scale) / ratio;
    const left = Math.max(0, Math.round(((w - cssW) / 2) * ratio) / ratio);
    const top = Math.max(0, Math.round(((h - cssH) / 2) * ratio) / ratio);
    for (const el of [canvas, mirror]) {
      el.style.left = left + 'px';
      el.style.top = top + 'px';
    }
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    // Measuring text loads a font: later, so that it never holds up a frame.
    setTimeout(() => fitMirror(cssW, cssH), 0);
  }

  // The text copy takes the canvas's rows and columns.
  function fitMirror(cssW, cssH) {
    const size = cssH / ROWS;
    mirror.style.fontSize = size + 'px';
    mirror.style.lineHeight = size + 'px';
    const probe = document.createElement('canvas').getContext('2d');
    probe.font = `${size}px monospace`;
    const textW = probe.measureText('M'.repeat(COLS)).width || cssW;
    mirror.style.transform = `scaleX(${cssW / textW})`;
  }

  // ---- keys ----

  // Keys that type no character, as the terminal sequences the key decoder
  // reads: [final, number] for CSI number ; mods final.
  const SPECIAL = {
    ArrowUp: ['A', 1], ArrowDown: ['B', 1], ArrowRight: ['C', 1], ArrowLeft: ['D', 1],
    Home: ['H', 1], End: ['F', 1], Clear: ['E', 1],
    Insert: ['~', 2], Delete: ['~', 3], PageUp: ['~', 5], PageDown: ['~', 6],
    F1: ['P', 1], F2: ['Q', 1], F3: ['~', 13], F4: ['S', 1], F5: ['~', 15], F6: ['~', 17], F7: ['~', 18],
    F8: ['~', 19], F9: ['~', 20], F10: ['~', 21], F11: ['~', 23], F12: ['~', 24],
    Escape: ['u', 27], Enter: ['u', 13], Tab: ['u', 9], Backspace: ['u', 127],
    Pause: ['u', 57362], Cancel: ['u', 57362],
    CapsLock: ['u', 57358], ScrollLock: ['u', 57359], NumLock: ['u', 57360], PrintScreen: ['u', 57361],
    ContextMenu: ['u', 57363], AltGraph: ['u', 57453],
  };
  // A modifier alone, left and right: ends a pause and types nothing.
  const MODIFIER = {
    ShiftLeft: 57441, ControlLeft: 57442, AltLeft: 57443,
    ShiftRight: 57447, ControlRight: 57448, AltRight: 57449,
  };
  // The US key at each place, for Ctrl and Alt with a layout that types
  // something else there.
  const US_KEY = {
    Minus: '-', Equal: '=', BracketLeft: '[', BracketRight: ']', Backslash: '\\', Semicolon: ';', Quote: "'",
    Backquote: '`', Comma: ',', Period: '.', Slash: '/', Space: ' ', IntlBackslash: '\\',
  };

  function usKey(code) {
    if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3) + 32;
    if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
    if (/^Numpad[0-9]$/.test(code)) return code.charCodeAt(6);
    return US_KEY[code] ? US_KEY[code].charCodeAt(0) : 0;
  }

  const encoder = new TextEncoder();
  let input = [];
  let wake = null;

  let captured = null;  // the tests' key probe

  function send(text) {
    if (captured) return captured.push(text);
    if (ended) return;
    for (const b of encoder.encode(text)) input.push(b);
    if (wake) wake();
  }

  // The terminal bytes for a key press; null for a key the program never sees.
  function keyBytes(e) {
    const altGraph = e.getModifierState && e.getModifierState('AltGraph');
    const ctrl = e.ctrlKey && !altGraph;
    const alt = e.altKey && !altGraph;
    const mods = 1 + (e.shiftKey ? 1 : 0) + (alt ? 2 : 0) + (ctrl ? 4 : 0);
    const event = e.repeat ? 2 : 1;
    const tail = mods === 1 && event === 1 ? '' : `;${mods}:${event}`;
    if (e.key === 'Shift' || e.key === 'Control' || e.key === 'Alt')
      return `\x1b[${MODIFIER[e.code] || MODIFIER[e.key + 'Left']};${mods}:${event}u`;
    const special = SPECIAL[e.key];
    if (special) {
      const final = special[0];
      const n = special[1];
      if (final === 'u' || final === '~' || tail) return `\x1b[${n}${tail}${final}`;
      return `\x1b[${final}`;
    }
    const chars = [...e.key];
    if (chars.length !== 1) return null;  // Dead, Unidentified, media keys, ...
    if (!ctrl && !alt) return e.key;  // the layout's own character: the decoder maps it to cp437
    const typed = chars[0].toLowerCase().codePointAt(0);
    return `\x1b[${typed}::${usKey(e.code)};${mods}:${event}u`;
  }

  function selectionInMirror() {
    const s = window.getSelection();
    return s && !s.isCollapsed && mirror.contains(s.anchorNode);
  }

  function onKeyDown(e) {
    if (ended || e.metaKey || e.isComposing) return;
    // Ctrl+V and Shift+Insert paste; Ctrl+C with the screen's text selected copies it.
    const k = e.key.length === 1 ? e.key.toLowerCase() : e.key;
    if ((e.ctrlKey && k === 'v') || (e.shiftKey && k === 'Insert')) return;
    if (e.ctrlKey && k === 'c' && selectionInMirror()) return;
    const bytes = keyBytes(e);
    if (bytes === null) return;
    e.preventDefault();
    send(bytes);
  }

  function onKeyUp(e) {
    // Alone, Alt would put the browser's menu bar in charge of the keys.
    if (!ended && e.key === 'Alt') e.preventDefault();
  }

  function onPaste(e) {
    if (ended) return;
    const text = (e.clipboardData || window.clipboardData).getData('text');
    e.preventDefault();
    // No Esc inside: the text cannot end the paste early and act as keys.
    send('\x1b[200~' + text.replace(/\x1b/g, '') + '\x1b[201~');
  }

  function takeInput(buffer) {
    const n = Math.min(buffer.length, input.length);
    for (let i = 0; i < n; i++) buffer[i] = input[i];
    input = input.slice(n);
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
      if (input.length > 0) return done();
      wake = done;
      if (ms >= 0) t = setTimeout(done, Math.ceil(ms));
    });
  }

  // ---- TESTBOX.BAS ----

  let fileStamp = '';
  let fileUrl = '';

  function latin1(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 4096) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
    return s;
  }

  function restoreFile() {
    FS.mkdirTree(FILE_DIR);
    FS.chdir(FILE_DIR);
    let kept = null;
    try {
      kept = localStorage.getItem(STORE_KEY);
    } catch (err) {
      // No storage (a private window, say): the file lives until the tab closes.
    }
    if (kept !== null) FS.writeFile(FILE_DIR + '/' + FILE_NAME, Uint8Array.from(kept, (c) => c.charCodeAt(0)));
    checkFile();
  }

  // The program replaces the file by renaming a finished one over it, so
  // whatever stands under the name is a whole save.
  function checkFile() {
    const path = FILE_DIR + '/' + FILE_NAME;
    let st;
    try {
      st = FS.stat(path);
    } catch (err) {
      return;
    }
    const stamp = `${st.ino}:${st.mtime.getTime()}:${st.size}`;
    if (stamp === fileStamp) return;
    fileStamp = stamp;
    const bytes = FS.readFile(path);
    try {
      localStorage.setItem(STORE_KEY, latin1(bytes));
    } catch (err) {
      // Kept for this tab only.
    }
    if (fileUrl) URL.revokeObjectURL(fileUrl);
    fileUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    download.href = fileUrl;
    download.textContent = `${FILE_NAME} (${bytes.length} bytes)`;
    download.hidden = false;
  }

  // ---- the end ----

  function end(text) {
    ended = true;
    clearTimeout(timer);
    timer = 0;
    if (wake) wake();
    status.textContent = text;
    restart.hidden = false;
    restart.focus();
  }

  function onEnded(code, how) {
    checkFile();
    const why = { 0: 'closed from the main menu', 1: 'stopped by Ctrl+C (*Break*)', 2: 'ended on an error report' }[how] ||
      'ended';
    end(`KELTUN ${why}: exit status ${code}.`);
  }

  // ---- the bell ----

  let audio = null;
  function bell() {
    try {
      audio = audio || new AudioContext();
      const osc = audio.createOscillator();
      const gain = audio.createGain();
      osc.type = 'square';
      osc.frequency.value = 800;
      gain.gain.value = 0.05;
      osc.connect(gain).connect(audio.destination);
      osc.start();
      osc.stop(audio.currentTime + 0.15);
    } catch (err) {
      // No sound here.
    }
  }

  // ---- fullscreen: the Keyboard Lock API takes the browser's own keys ----

  $('fullscreen').addEventListener('click', async () => {
    try {
      if (!document.fullscreenElement) await document.documentElement.requestFullscreen();
      if (navigator.keyboard && navigator.keyboard.lock) await navigator.keyboard.lock();
    } catch (err) {
      // Fullscreen refused: the page stays as it is.
    }
    $('fullscreen').blur();
  });
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  });

  restart.addEventListener('click', () => location.reload());
  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('keyup', onKeyUp, true);
  document.addEventListener('paste', onPaste);
  window.addEventListener('resize', place);
  place();

  Module.keltunPage = {
    present, bell, takeInput, waitInput, ended: onEnded,
    output: (text) => console.log(text),
  };
  Module.preRun = [restoreFile].concat(Module.preRun || []);
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.error(text);
  Module.onAbort = (what) => end(`KELTUN stopped: ${what}`);

  // For the browser tests only (index.html?test): frames the program never
  // makes, and what the page drew.
  if (new URLSearchParams(location.search).has('test')) {
    window.keltunTest = {
      stats,
      timerRunning: () => timer !== 0,
      cells: () => Array.from(cells),
      cursor: () => Object.assign({}, cursor),
      present: (cellBytes, row, col, visible, shape, b) =>
        present(Uint8Array.from(cellBytes), row, col, visible, shape, b, mirror.textContent),
      // Draws what the screen shows at `ms` on the page's clock.
      showPhasesAt: (ms) => {
        if (redrawPhases(ms)) blit();
      },
      // Keys pressed while capturing go here instead of to the program.
      capture: () => {
        captured = [];
      },
      // What the captured keys decode to: "C13", "X84", "B" (a bare press).
      release: () => {
        const bytes = encoder.encode(captured.join(''));
        captured = null;
        const at = Module._malloc(2 * bytes.length + 2);
        HEAPU8.set(bytes, at);
        const n = Module._keltun_decode_keys(at, bytes.length, 2 * bytes.length + 2);
        const keys = [];
        for (let i = 0; i < n; i++) keys.push('CXB'[HEAPU8[at + 2 * i]] + (HEAPU8[at + 2 * i] === 2 ? '' : HEAPU8[at + 2 * i + 1]));
        Module._free(at);
        return keys;
      },
      blinkPhaseMs: BLINK_PHASE_MS,
      cursorPhaseMs: CURSOR_PHASE_MS,
    };
  }
})();
