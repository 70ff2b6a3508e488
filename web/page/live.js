// What a screen reader hears: once the screen has been still for a moment,
// the rows that changed, trimmed, the way a terminal's accessibility mode
// reads new output. Box lines and blocks are left out;
// the text copy over the canvas stays for reviewing the whole screen.

const STILL_MS = 150;

function makeAnnouncer(region) {
  let said = [];
  let pending = null;
  let timer = 0;

  // Box lines and blocks are read out as their names: left out.
  function tidy(row) {
    return row.replace(/[\u2500-\u259f]/g, ' ').replace(/\s+/g, ' ').trim();
  }

  function announce() {
    timer = 0;
    const rows = pending.split('\n').map(tidy);
    pending = null;
    const changed = rows.filter((r, i) => r !== said[i] && /[\p{L}\p{N}]/u.test(r));
    said = rows;
    if (changed.length > 0) region.textContent = changed.join('\n');
  }

  // Called with the screen's text for every frame; the blink never calls.
  function changed(text) {
    pending = text;
    clearTimeout(timer);
    timer = setTimeout(announce, STILL_MS);
  }

  function stop() {
    clearTimeout(timer);
    timer = 0;
  }

  return { changed, stop, announced: () => region.textContent };
}
