// Typing on a touch screen: a tap on the screen focuses an invisible text
// field, which brings up the device's own keyboard. Its text arrives through
// beforeinput and input, because many on-screen keyboards send no usable
// keydown (key "Unidentified", keyCode 229). A row of extra keys gives what
// such keyboards lack, with Ctrl and Alt as sticky modifiers, as terminal
// apps on phones do. While the device keyboard is open (visualViewport), the
// page shrinks to the part above it.

import { keyBytes } from './keys.js';
import { HEIGHT, WIDTH } from './vga.js';

// The keyboard is up when the page has less than this share of the
// height it had at this width.
const KEYBOARD_LEFT = 0.8;
// The screen's width for its height, and the sizes of the row's keys and
// of the bar, in CSS pixels.
const SCREEN_ASPECT = WIDTH / HEIGHT;
const KEY_MIN = 40;
const KEY_HEIGHT = 36;
const BAR_HEIGHT = 40;
// Past this many characters the field starts afresh, between words.
const FIELD_MAX = 64;

const EXTRA_KEYS = [
  ['Esc', 'Escape'], ['Tab', 'Tab'], ['Ctrl', 'Control'], ['Alt', 'Alt'],
  ['\u2190', 'ArrowLeft'], ['\u2191', 'ArrowUp'], ['\u2193', 'ArrowDown'], ['\u2192', 'ArrowRight'],
  ['Home', 'Home'], ['End', 'End'], ['Ins', 'Insert'], ['Del', 'Delete'], ['PgUp', 'PageUp'], ['PgDn', 'PageDown'],
];

export function makeTouch(parts, hooks) {
  const field = parts.field;
  const row = parts.row;
  const sticky = { Control: false, Alt: false };
  const buttons = {};
  let active = false;

  function press(key, code) {
    const e = { key, code: code || '', ctrlKey: sticky.Control, altKey: sticky.Alt, shiftKey: false, repeat: false };
    const bytes = keyBytes(e);
    setSticky('Control', false);
    setSticky('Alt', false);
    if (bytes !== null) hooks.send(bytes);
  }

  function setSticky(name, on) {
    sticky[name] = on;
    buttons[name].setAttribute('aria-pressed', on ? 'true' : 'false');
  }

  // A typed character; with Ctrl or Alt held on the row, at its US place.
  function typed(text) {
    for (const ch of text) {
      if (ch === '\n') press('Enter');
      else if (sticky.Control || sticky.Alt) {
        const up = ch.toUpperCase();
        const code = /^[A-Z]$/.test(up) ? 'Key' + up : /^[0-9]$/.test(ch) ? 'Digit' + ch : '';
        press(ch, code);
      } else hooks.send(ch);
    }
  }

  // The field holds what the device keyboard typed since the last reset,
  // all of it already sent, so that autocorrect and the input method see
  // the word they work on. Nothing goes while a composition is open; once
  // it is committed, or the field changes otherwise, the difference goes:
  // Backspaces for what the field lost, then what it gained.
  let sent = '';
  let composing = false;

  function sync() {
    if (composing) return;
    const now = field.value;
    if (now === sent) return;
    const was = [...sent];
    const is = [...now];
    let same = 0;
    while (same < was.length && same < is.length && was[same] === is[same]) same++;
    sent = now;
    const modified = sticky.Control || sticky.Alt;
    for (let i = same; i < was.length; i++) press('Backspace');
    typed(is.slice(same).join(''));
    // A key with Ctrl or Alt is no word's letter; a long field only slows
    // the input method down.
    if (modified || now.includes('\n') || (now.length > FIELD_MAX && /\s$/.test(now))) reset();
  }

  // Keys sent past the field (Enter, the extra keys) leave its text behind.
  function reset() {
    if (composing) return;
    field.value = '';
    sent = '';
  }

  function onBeforeInput(e) {
    const t = e.inputType;
    if (t === 'insertLineBreak' || t === 'insertParagraph') {
      // Enter commits a word still being composed, before it goes.
      composing = false;
      sync();
      press('Enter');
      reset();
      e.preventDefault();
      return;
    }
    if (composing || e.isComposing || !e.cancelable) return;  // a composition: sent when committed
    if ((t === 'deleteContentBackward' || t === 'deleteWordBackward') && field.selectionEnd === 0) {
      // Nothing of ours to delete in the field: the program's own text.
      press('Backspace');
    } else if (t === 'deleteContentForward' && field.selectionStart === field.value.length) {
      press('Delete');
    } else if (t === 'insertFromPaste' || t === 'insertFromDrop') {
      return;  // the paste handler has it
    } else return;  // the field changes, and input sends the difference
    e.preventDefault();
  }

  function onInput(e) {
    if (!e.isComposing) sync();
  }

  // The page's own keydown handler sent it: the field's text is behind it.
  function onKeyDown(e) {
    if (e.defaultPrevented && !e.isComposing) reset();
  }

  function activate() {
    if (!active) {
      active = true;
      row.hidden = false;
      arrange();
      hooks.activated();
    }
    field.focus({ preventScroll: true });
  }

  for (const pair of EXTRA_KEYS) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = pair[0];
    b.dataset.key = pair[1];
    b.tabIndex = -1;
    if (pair[1] === 'Control' || pair[1] === 'Alt') b.setAttribute('aria-pressed', 'false');
    b.setAttribute('aria-label', pair[1] === 'Control' ? 'Ctrl' : pair[1]);
    // The field keeps the focus, so the device keyboard stays up.
    b.addEventListener('pointerdown', (e) => e.preventDefault());
    b.addEventListener('click', () => {
      const key = pair[1];
      if (key === 'Control' || key === 'Alt') {
        // A tap on its own is a lone modifier press, as on a keyboard.
        const was = sticky[key];
        hooks.send(keyBytes({ key, code: key + 'Left', ctrlKey: key === 'Control', altKey: key === 'Alt' }));
        setSticky(key, !was);
      } else press(key);
      reset();
      field.focus({ preventScroll: true });
    });
    buttons[pair[1]] = b;
    row.appendChild(b);
  }

  field.addEventListener('beforeinput', onBeforeInput);
  field.addEventListener('input', onInput);
  field.addEventListener('keydown', onKeyDown);
  field.addEventListener('compositionstart', () => {
    composing = true;
  });
  field.addEventListener('compositionend', () => {
    composing = false;
    sync();
  });
  field.addEventListener('blur', () => {
    composing = false;
    sync();
    reset();
  });

  // The page above the device keyboard. With the keyboard up, the screen
  // keeps the room: the bar goes while it would shrink the screen, and
  // where the screen at the full height leaves room beside it (a phone on
  // its side), the keys go there. The keys wrap into two rows of seven
  // where one row of fourteen would not fit.
  const tallest = {};
  let barHeight = BAR_HEIGHT;
  function arrange() {
    const vv = window.visualViewport;
    const w = vv ? vv.width : window.innerWidth;
    const h = vv ? vv.height : window.innerHeight;
    // The layout width stays while the keyboard is up, whatever it resizes.
    const at = Math.round(window.innerWidth);
    tallest[at] = Math.max(tallest[at] || 0, h);
    const up = active && document.activeElement === field && h < KEYBOARD_LEFT * tallest[at];
    const beside = w - h * SCREEN_ASPECT;
    const side = up && beside >= 7 * KEY_MIN;
    const width = side ? beside : w;
    row.style.setProperty('--columns', width >= EXTRA_KEYS.length * KEY_MIN ? EXTRA_KEYS.length : 7);
    row.style.width = side ? beside + 'px' : '';
    document.body.classList.toggle('keyboard-up', up);
    document.body.classList.toggle('keys-beside', side);
    // The bar's height as last shown: it wraps on a narrow screen.
    if (parts.bar.offsetHeight) barHeight = parts.bar.offsetHeight;
    const rowHeight = row.offsetHeight || 2 * KEY_HEIGHT;
    document.body.classList.toggle('no-bar', up && (side || h - rowHeight - barHeight < w / SCREEN_ASPECT));
  }

  function fitViewport() {
    const vv = window.visualViewport;
    if (vv) {
      document.body.style.height = vv.height + 'px';
      document.body.style.transform = vv.offsetTop ? `translateY(${vv.offsetTop}px)` : '';
    }
    arrange();
    hooks.resized();
  }
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', fitViewport);
    window.visualViewport.addEventListener('scroll', fitViewport);
  } else window.addEventListener('resize', fitViewport);
  field.addEventListener('focus', fitViewport);
  field.addEventListener('blur', fitViewport);

  return { activate, isActive: () => active, focus: () => field.focus({ preventScroll: true }) };
}
