// The page around the program: puts the modules together and gives the
// program its bridge. The test page hands in its hooks (testhooks.js): what
// the page sends goes through them, and they are given the page's parts.
//
//   keys, touch, paste ──► bridge ──► BrowserHost (key decoder) ──► program
//   screen, text copy, live region ◄── present(cells, cursor, border) ◄──┘
//   storage ◄── the program's save (the disk's rename) sound ◄── bell

import { KELTUN_SHARED } from 'keltun-gen/shared-constants.js';
import { compiling } from './wasm.js';
import { makeScreen } from './screen.js';
import { makeLayout } from './layout.js';
import { makeAnnouncer } from './live.js';
import { makeKeys } from './keys.js';
import { makeTouch } from './touch.js';
import { makeStorage } from './storage.js';
import { makeSound } from './sound.js';
import { makeBridge, pasteBytes } from './bridge.js';

export function startPage(testing) {
  const $ = (id) => document.getElementById(id);
  const ui = {
    display: $('display'), canvas: $('screen'), mirror: $('mirror'), live: $('live'), status: $('status'),
    note: $('note'), bar: $('bar'), download: $('download'), copy: $('copy'), sound: $('sound'),
    fullscreen: $('fullscreen'), restart: $('restart'), field: $('type'), extra: $('extra'), tapHint: $('tap-hint'),
  };
  const coarse = window.matchMedia('(pointer: coarse)');

  const screen = makeScreen(ui.canvas);
  const layout = makeLayout(ui.display, ui.canvas, ui.mirror, () => coarse.matches, screen.resized);
  const announcer = makeAnnouncer(ui.live);
  const bridge = makeBridge();
  const send = testing ? testing.route(bridge.send) : bridge.send;
  const sound = makeSound(ui.sound);
  const storage = makeStorage(ui, (text) => {
    ui.note.textContent = text;
    ui.note.hidden = text === '';
  });
  let started = false;

  function inBar(el) {
    return el instanceof Node && ui.bar.contains(el);
  }

  function barControls() {
    return Array.from(ui.bar.querySelectorAll('a[href], button')).filter((el) => !el.hidden);
  }

  function toScreen() {
    if (touch.isActive()) touch.focus();
    else ui.display.focus({ preventScroll: true });
  }

  function toBar(last) {
    const controls = barControls();
    if (controls.length > 0) controls[last ? controls.length - 1 : 0].focus();
  }

  const keys = makeKeys({
    send, ended: () => bridge.ended(), inBar, toBar, toScreen,
    selectionInMirror: () => {
      const s = window.getSelection();
      return s && !s.isCollapsed && ui.mirror.contains(s.anchorNode);
    },
  });

  const touch = makeTouch({ field: ui.field, row: ui.extra, bar: ui.bar }, {
    send,
    activated: () => {
      ui.tapHint.hidden = true;
      layout.place();
    },
    resized: () => layout.place(),
  });

  function present(view, row, col, visible, shape, border, text) {
    screen.present(view, row, col, visible, shape);
    layout.setBorder(border);
    if (!started) {
      started = true;
      ui.status.textContent = 'KELTUN is running: the keyboard is the program\'s.';
    }
    if (ui.mirror.textContent !== text) {
      ui.mirror.textContent = text;
      announcer.changed(text);
    }
  }

  function onPaste(e) {
    if (bridge.ended() || inBar(e.target)) return;
    const data = e.clipboardData || window.clipboardData;
    if (!data) return;
    e.preventDefault();
    send(pasteBytes(data.getData('text')));
  }

  function end(text) {
    bridge.end();
    screen.stop();
    announcer.stop();
    ui.status.textContent = text;
    ui.restart.hidden = false;
    ui.restart.focus();
  }

  const HOW = {};
  HOW[KELTUN_SHARED.runEnd.closed] = 'closed from the main menu';
  HOW[KELTUN_SHARED.runEnd.brk] = 'stopped by Ctrl+C (*Break*)';
  HOW[KELTUN_SHARED.runEnd.error] = 'ended on an error report';

  function onEnded(code, how) {
    end(`KELTUN ${HOW[how] || 'ended'}: exit status ${code}.`);
  }

  // Full screen: the Keyboard Lock API takes the browser's own keys too.
  ui.fullscreen.addEventListener('click', async () => {
    try {
      if (!document.fullscreenElement) await document.documentElement.requestFullscreen();
      if (navigator.keyboard && navigator.keyboard.lock) await navigator.keyboard.lock();
    } catch (err) {
      // Fullscreen refused: the page stays as it is.
    }
  });
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  });
  // A control clicked or tapped never takes the focus, so the next key goes
  // to the program however soon it comes; one reached by Esc, Tab keeps it
  // in the bar.
  for (const el of [ui.sound, ui.copy, ui.download, ui.fullscreen]) el.addEventListener('mousedown', (e) => e.preventDefault());
  ui.restart.addEventListener('click', () => location.reload());
  ui.display.addEventListener('pointerdown', (e) => {
    keys.forgetEscape();
    if (e.pointerType === 'touch' || e.pointerType === 'pen' || coarse.matches) touch.activate();
    else if (!window.getSelection().toString()) toScreen();
  });
  // The tap's own focus lands on the screen after the field took it.
  ui.display.addEventListener('focus', () => {
    if (touch.isActive()) touch.focus();
  });
  // Text that an input method or dictation commits straight to the screen
  // (its keys came as keydown 229, and are not sent).
  ui.display.addEventListener('beforeinput', (e) => {
    if (e.target !== ui.display || !e.data) return;
    if (e.inputType === 'insertText' || e.inputType === 'insertReplacementText') {
      e.preventDefault();
      send(e.data);
    }
  });
  window.addEventListener('keydown', sound.warm, { capture: true, once: true });
  window.addEventListener('pointerdown', sound.warm, { capture: true, once: true });
  window.addEventListener('keydown', keys.onKeyDown, true);
  window.addEventListener('keyup', keys.onKeyUp, true);
  document.addEventListener('paste', onPaste);
  window.addEventListener('resize', layout.place);
  // The bar can wrap onto more lines and take room from the screen.
  if (window.ResizeObserver) new ResizeObserver(() => layout.place()).observe(ui.display);
  if (coarse.matches) ui.tapHint.hidden = false;
  // The first layout once this script is done, while the program compiles.
  Promise.resolve().then(() => {
    layout.place();
    toScreen();
  });

  Module.keltunPage = {
    present, bell: () => sound.bell(), takeInput: bridge.takeInput, waitInput: bridge.waitInput, ended: onEnded,
    output: (text) => console.log(text),
  };
  Module.preRun = [storage.restore, storage.watch].concat(Module.preRun || []);
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.error(text);
  Module.onAbort = (what) => end(`KELTUN stopped: ${what}`);
  // The program is inside the page (wasm.js), not fetched: the page's own
  // policy refuses a fetch of a data URL.
  Module.instantiateWasm = (imports, receive) => {
    compiling.then((module) => WebAssembly.instantiate(module, imports)).then(
      (instance) => receive(instance),
      (err) => end(`KELTUN could not start: ${err}`),
    );
    return {};
  };
  if (testing) testing.attach({ ui, screen, layout, sound, present });
}
