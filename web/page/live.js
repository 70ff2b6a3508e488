// What a screen reader hears: once the screen has been still for a moment,
// the rows that are new since the last announcement, trimmed, the way a
// terminal's accessibility mode reads new output. Box lines and blocks are
// left out; the text copy over the canvas stays for reviewing the whole
// screen.
//
// Rows are followed by their content from frame to frame, so a row that
// scrolled up is still the one already read, and only what came in at the
// bottom or changed in place is new.

const STILL_MS = 150;
// An announcement is a few rows; past that the newest are kept.
const SAY_MAX = 240;

// Box lines and blocks are read out as their names: left out.
function tidy(row) {
  return row.replace(/[\u2500-\u259f]/g, ' ').replace(/\s+/g, ' ').trim();
}

// How far `rows` scrolled up from `was`: the shift that explains the new
// screen at the least cost. A row new to the screen costs one, an old row
// scrolled away one, an old row written over more: so a prompt edited in
// place is no scroll, and a screen of the same rows over and over, which
// agrees with itself at several shifts, takes the one that keeps every
// old row where a scroll puts it.
const NEW_ROW = 1;
const GONE_ROW = 1;
const OVERWRITTEN_ROW = 4;

function scrolledBy(was, rows) {
  let best = 0;
  let bestCost = Infinity;
  for (let s = 0; s < rows.length; s++) {
    let cost = 0;
    for (let j = 0; j < s && j < was.length; j++) if (was[j]) cost += GONE_ROW;
    for (let i = 0; i < rows.length && cost < bestCost; i++) {
      const old = i + s < was.length ? was[i + s] : '';
      if (rows[i] === old) continue;
      if (old) cost += OVERWRITTEN_ROW;
      if (rows[i]) cost += NEW_ROW;
    }
    if (cost < bestCost) {
      best = s;
      bestCost = cost;
    }
  }
  return best;
}

// The rows of `rows` to read, newest first by `fresh` (the frame each came
// in, 0 for none), cut to SAY_MAX characters, in screen order.
function toSay(rows, fresh) {
  const order = [];
  for (let i = 0; i < rows.length; i++) if (fresh[i] && rows[i]) order.push(i);
  order.sort((a, b) => fresh[b] - fresh[a] || b - a);
  const kept = [];
  let length = 0;
  for (const i of order) {
    if (kept.length > 0 && length + rows[i].length + 1 > SAY_MAX) break;
    kept.push(i);
    length += rows[i].length + 1;
  }
  kept.sort((a, b) => a - b);
  return kept.map((i) => (rows[i].length > SAY_MAX ? rows[i].slice(0, SAY_MAX) : rows[i])).join('\n');
}

export function makeAnnouncer(region) {
  let last = [];
  let fresh = [];
  let frame = 0;
  let timer = 0;

  function announce() {
    timer = 0;
    const text = toSay(last, fresh);
    fresh = fresh.map(() => 0);
    if (!text) return;
    // The same words again (a second wrong answer) must still be a change
    // of the region's text, or nothing is read.
    region.textContent = text === region.textContent ? text + '\u00a0' : text;
  }

  // Called with the screen's text for every frame; the blink never calls.
  function changed(text) {
    const rows = text.split('\n').map(tidy);
    const s = scrolledBy(last, rows);
    frame++;
    fresh = rows.map((r, i) => (i + s < last.length && r === last[i + s] ? fresh[i + s] || 0 : frame));
    last = rows;
    clearTimeout(timer);
    timer = setTimeout(announce, STILL_MS);
  }

  function stop() {
    clearTimeout(timer);
    timer = 0;
  }

  // Reads now what is waiting (the test page, without the wait).
  function flush() {
    if (!timer) return;
    clearTimeout(timer);
    announce();
  }

  return { changed, stop, flush, announced: () => region.textContent };
}
