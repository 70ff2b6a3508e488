// Typing on a touch screen: a tap on the screen focuses an invisible text
// field, which brings up the device's own keyboard. Its text arrives through
// beforeinput and input, because many on-screen keyboards send no usable
// keydown (key "Unidentified", keyCode 229). A row of extra keys gives what
// such keyboards lack, with Ctrl and Alt as sticky modifiers, as terminal
// apps on phones do. While the device keyboard is open (visualViewport), the
// page shrinks to the part above it.

const EXTRA_KEYS = [
  ['Esc', 'Escape'], ['Tab', 'Tab'], ['Ctrl', 'Control'], ['Alt', 'Alt'],
  ['\u2190', 'ArrowLeft'], ['\u2191', 'ArrowUp'], ['\u2193', 'ArrowDown'], ['\u2192', 'ArrowRight'],
  ['Home', 'Home'], ['End', 'End'], ['Ins', 'Insert'], ['Del', 'Delete'], ['PgUp', 'PageUp'], ['PgDn', 'PageDown'],
];

function makeTouch(parts, hooks) {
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

  function onBeforeInput(e) {
    if (!e.cancelable) return;  // a composition: its text comes with input
    const t = e.inputType;
    if (t === 'insertText' || t === 'insertReplacementText') typed(e.data || '');
    else if (t === 'insertLineBreak' || t === 'insertParagraph') press('Enter');
    else if (t === 'deleteContentBackward') press('Backspace');
    else if (t === 'deleteContentForward') press('Delete');
    else if (t === 'insertFromPaste' || t === 'insertFromDrop') return;  // the paste handler has it
    e.preventDefault();
  }

  // What beforeinput could not stop: take it from the field and empty it.
  function onInput() {
    if (field.value) {
      typed(field.value);
      field.value = '';
    }
  }

  function activate() {
    if (!active) {
      active = true;
      row.hidden = false;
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
      field.focus({ preventScroll: true });
    });
    buttons[pair[1]] = b;
    row.appendChild(b);
  }

  field.addEventListener('beforeinput', onBeforeInput);
  field.addEventListener('input', onInput);

  // The page above the device keyboard.
  function fitViewport() {
    const vv = window.visualViewport;
    if (!vv) return;
    document.body.style.height = vv.height + 'px';
    document.body.style.transform = vv.offsetTop ? `translateY(${vv.offsetTop}px)` : '';
    hooks.resized();
  }
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', fitViewport);
    window.visualViewport.addEventListener('scroll', fitViewport);
  }

  return { activate, isActive: () => active, focus: () => field.focus({ preventScroll: true }) };
}
