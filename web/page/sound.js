// The bell: one tone at a time at a fixed level. A bell that comes while the
// tone sounds makes it last longer, up to about a second in a row, so that a
// screenful of code 7 is one long beep, not hundreds summed. The Sound
// control in the bar turns it off, and the choice is remembered. Between
// tones the audio is suspended: a running context renders silence on a
// thread of its own, a steady cost at an idle menu.

import { storeKey } from './storage.js';

const BELL_HZ = 800;
const BELL_LEVEL = 0.05;
const BELL_S = 0.15;
const BELL_RUN_S = 1.0;
// Fades at each end, so that a tone starts and stops without a click.
const BELL_EDGE_S = 0.004;

export function makeSound(button) {
  const key = storeKey('sound');
  let on = true;
  let audio = null;
  let tone = null;  // { osc, gain, from, until }
  let asleep = false;  // suspended, or about to be: the calls take effect in turn
  const stats = { tones: 0, bells: 0 };

  try {
    on = window.localStorage.getItem(key) !== 'off';
  } catch (err) {
    // Blocked storage: on, as the default.
  }

  function show() {
    button.textContent = on ? 'Sound: on' : 'Sound: off';
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
  }

  function toggle() {
    on = !on;
    if (!on && tone) tone.osc.stop();
    try {
      window.localStorage.setItem(key, on ? 'on' : 'off');
    } catch (err) {
      // Remembered for this visit only.
    }
    show();
  }

  function sleep() {
    if (!audio || asleep || tone) return;
    asleep = true;
    audio.suspend().catch(() => {});
  }

  function wake() {
    if (!asleep) return;
    asleep = false;
    audio.resume().catch(() => {});
  }

  function bell() {
    stats.bells++;
    if (!on) return;
    try {
      audio = audio || new AudioContext();
      wake();
      const now = audio.currentTime;
      if (tone && now < tone.until) {
        const until = Math.min(Math.max(tone.until, now + BELL_S), tone.from + BELL_RUN_S);
        if (until > tone.until) {
          tone.until = until;
          tone.gain.gain.cancelScheduledValues(now);
          tone.gain.gain.setValueAtTime(BELL_LEVEL, now);
          tone.gain.gain.setValueAtTime(BELL_LEVEL, until - BELL_EDGE_S);
          tone.gain.gain.linearRampToValueAtTime(0, until);
          tone.osc.stop(until);
        }
        return;
      }
      const osc = audio.createOscillator();
      const gain = audio.createGain();
      osc.type = 'square';
      osc.frequency.value = BELL_HZ;
      gain.gain.setValueAtTime(0, now);
      gain.gain.linearRampToValueAtTime(BELL_LEVEL, now + BELL_EDGE_S);
      gain.gain.setValueAtTime(BELL_LEVEL, now + BELL_S - BELL_EDGE_S);
      gain.gain.linearRampToValueAtTime(0, now + BELL_S);
      osc.connect(gain).connect(audio.destination);
      const t = { osc, gain, from: now, until: now + BELL_S };
      osc.onended = () => {
        if (tone !== t) return;
        tone = null;
        sleep();
      };
      osc.start(now);
      osc.stop(t.until);
      tone = t;
      stats.tones++;
    } catch (err) {
      // No sound here.
    }
  }

  // Making the audio context takes a while in some browsers (a quarter of a
  // second in headless Chromium): after the first key, not at the first bell,
  // which may come in the middle of a paste.
  function warm() {
    if (audio || !on) return;
    setTimeout(() => {
      try {
        if (audio) return;
        audio = new AudioContext();
        sleep();
      } catch (err) {
        // No sound here.
      }
    }, 0);
  }

  button.addEventListener('click', toggle);
  show();
  return { bell, warm, stats, tone: () => tone && { from: tone.from, until: tone.until } };
}
