// Only in the test page (test-page/index.html in the build tree): what the
// page drew and decided, frames the program never makes, and the keys a test
// presses captured instead of sent. The page routes what it sends through
// `route` and hands its parts to `attach`.

import { KELTUN_SHARED } from 'keltun-gen/shared-constants.js';
import { KELTUN_VGA_FONT } from 'keltun-gen/vga-font.js';
import { makeAnnouncer } from './live.js';
import { BLINK_PHASE_MS, CURSOR_PHASE_MS } from './screen.js';

export function makeTestHooks() {
  let captured = null;
  const encoder = new TextEncoder();

  function route(send) {
    return (text) => {
      if (captured) captured.push(text);
      else send(text);
    };
  }

  function attach(page) {
    const screen = page.screen;
    window.keltunTest = {
      stats: screen.stats,
      sound: page.sound.stats,
      tone: page.sound.tone,
      timerRunning: screen.timerRunning,
      cells: screen.cells,
      // The VGA pixels as drawn, before scaling: 720x400.
      source: screen.source,
      cursor: screen.cursor,
      placement: page.layout.placement,
      resolutionQuery: page.layout.resolutionQuery,
      present: (cellBytes, row, col, visible, shape, b) =>
        page.present(Uint8Array.from(cellBytes), row, col, visible, shape, b, page.ui.mirror.textContent),
      // Draws what the screen shows at `ms` on the page's clock.
      showPhasesAt: screen.showPhasesAt,
      capture: () => {
        captured = [];
      },
      // The captured bytes as text.
      released: () => {
        const text = (captured || []).join('');
        captured = null;
        return text;
      },
      // What the captured keys decode to: "C13", "X84", "B" (a bare press).
      release: () => {
        const bytes = encoder.encode((captured || []).join(''));
        captured = null;
        const at = Module._malloc(2 * bytes.length + 2);
        HEAPU8.set(bytes, at);
        const n = Module._keltun_decode_keys(at, bytes.length, 2 * bytes.length + 2);
        const kinds = {};
        kinds[KELTUN_SHARED.keyKind.char] = 'C';
        kinds[KELTUN_SHARED.keyKind.extended] = 'X';
        kinds[KELTUN_SHARED.keyKind.bare] = 'B';
        const keys = [];
        for (let i = 0; i < n; i++) {
          const kind = HEAPU8[at + 2 * i];
          keys.push(kinds[kind] + (kind === KELTUN_SHARED.keyKind.bare ? '' : HEAPU8[at + 2 * i + 1]));
        }
        Module._free(at);
        return keys;
      },
      // What a fresh live region says for each group of screens (texts) in
      // turn, each group as frames with no pause between them.
      announcements: (groups) => {
        const region = document.createElement('div');
        const a = makeAnnouncer(region);
        return groups.map((frames) => {
          region.textContent = '';
          for (const text of frames) a.changed(text);
          a.flush();
          return region.textContent;
        });
      },
      blinkPhaseMs: BLINK_PHASE_MS,
      cursorPhaseMs: CURSOR_PHASE_MS,
      // The glyph table as the font tool wrote it (base64).
      font: KELTUN_VGA_FONT,
    };
  }

  return { route, attach };
}
