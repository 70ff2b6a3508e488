// Keyboard events as the terminal sequences that the program's key decoder
// reads: the same key table as the terminal edition.
//
// No destructuring in these modules: emscripten's minifier of this era
// drops it.

// Keys that type no character: [final, number] for CSI number ; mods final.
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

// The terminal bytes for a key press; null for a key the program never sees.
// `e` is a KeyboardEvent, or a plain object with its fields (the touch row).
export function keyBytes(e) {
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

// The keyboard belongs to the program, Tab included, except that Esc then
// Tab (or Shift+Tab) leaves for the bar, as in-browser code editors do. The
// Esc still reaches the program; the Tab does not. In the bar the browser's
// own keys work, and Esc comes back.
export function makeKeys(hooks) {
  let afterEscape = false;

  function onKeyDown(e) {
    if (hooks.inBar(e.target)) {
      if (e.key === 'Escape') {
        e.preventDefault();
        hooks.toScreen();
      }
      return;
    }
    // An input method's key (229): its text comes as input, or not at all.
    if (hooks.ended() || e.metaKey || e.isComposing || e.keyCode === 229) return;
    const wasEscape = afterEscape;
    // Shift on its way to Shift+Tab keeps the pair.
    if (e.key !== 'Shift') afterEscape = e.key === 'Escape';
    if (e.key === 'Tab' && wasEscape && !e.ctrlKey && !e.altKey) {
      e.preventDefault();
      hooks.toBar(e.shiftKey);
      return;
    }
    // Ctrl+V and Shift+Insert paste; Ctrl+C with the screen's text selected copies it.
    const k = e.key.length === 1 ? e.key.toLowerCase() : e.key;
    if ((e.ctrlKey && k === 'v') || (e.shiftKey && k === 'Insert')) return;
    if (e.ctrlKey && k === 'c' && hooks.selectionInMirror()) return;
    const bytes = keyBytes(e);
    if (bytes === null) return;
    e.preventDefault();
    hooks.send(bytes);
  }

  function onKeyUp(e) {
    // Alone, Alt would put the browser's menu bar in charge of the keys.
    if (!hooks.ended() && !hooks.inBar(e.target) && e.key === 'Alt') e.preventDefault();
  }

  // A click or tap in between breaks the pair.
  function forgetEscape() {
    afterEscape = false;
  }

  return { onKeyDown, onKeyUp, forgetEscape };
}
