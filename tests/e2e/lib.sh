# shellcheck shell=bash
# Shared helpers for the end-to-end tests: the real binary in a tmux pane of
# its own server (own socket), 80x25, TERM=xterm-256color.
#
#   source "$(dirname "$0")/lib.sh"
#   kt_start "$1"                  # starts the binary; exits 77 without tmux
#   kt_wait_text "MENU OPTIONS"    # waits until the pane shows it
#   kt_keys F x                    # tmux send-keys names: Enter, Escape, F1, C-c, ...
#   kt_row 10                      # one row of the pane, plain text
#   kt_capture                     # the whole pane with colours (capture-pane -e -p)
#   kt_cell 3 5 [N]                # N cells from row 3 col 5: "glyph fg bg blink" each
#   kt_wait_exit                   # waits for the end, prints the exit status
#   kt_save_full_box               # title screens, B, code 219, save choice 1
#   kt_wait_key                    # waits until a key would be taken, not dropped
#   kt_now_ms                      # a clock for the tests' own time limits
#   kt_stty_same                   # the tty settings after equal those before
#
# The pane runs a small wrapper that records `stty -g` of the pane's tty
# before and after the binary, and its exit status, then keeps the pane open
# so the last screen can still be read. With KT_JOBS=1 the wrapper has job
# control, for suspending (kt_wait_stopped, kt_fg). Everything lives in
# $KT_DIR and the server is killed on exit.

set -u
KT_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

kt_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${KT_SOCK:-}" ]; then
    echo "--- pane:" >&2
    tmux -L "$KT_SOCK" capture-pane -p -t kt 2>/dev/null >&2 || true
  fi
  exit 1
}

kt_cleanup() {
  if [ -n "${KT_SOCK:-}" ]; then tmux -L "$KT_SOCK" kill-server 2>/dev/null || true; fi
  if [ -n "${KT_DIR:-}" ]; then rm -rf "$KT_DIR"; fi
}

# kt_start BINARY [COLS ROWS]
kt_start() {
  command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }
  KT_BIN=$(readlink -f "$1")
  local cols=${2:-80} rows=${3:-25}
  KT_DIR=$(mktemp -d "${TMPDIR:-/tmp}/keltun-e2e.XXXXXX")
  KT_SOCK="keltun-e2e-$$-$RANDOM"
  trap kt_cleanup EXIT
  if [ "${KT_JOBS:-0}" = 1 ]; then
    # A shell with job control, as a user's is: the binary gets its own
    # process group, so it can really stop; touching $KT_DIR/resume then
    # brings it back with fg.
    cat >"$KT_DIR/run.sh" <<EOF
cd "$KT_DIR"
set -m
stty -g >"$KT_DIR/stty.before"
"$KT_BIN"
st=\$?
while [ \$st -ge 148 ] && [ \$st -le 150 ]; do
  touch "$KT_DIR/stopped"
  while [ ! -e "$KT_DIR/resume" ]; do sleep 0.05; done
  rm -f "$KT_DIR/resume" "$KT_DIR/stopped"
  fg >/dev/null
  st=\$?
done
echo \$st >"$KT_DIR/status.tmp"
stty -g >"$KT_DIR/stty.after"
mv "$KT_DIR/status.tmp" "$KT_DIR/status"
exec sleep 100000
EOF
  else
    cat >"$KT_DIR/run.sh" <<EOF
cd "$KT_DIR"
stty -g >"$KT_DIR/stty.before"
"$KT_BIN"
echo \$? >"$KT_DIR/status.tmp"
stty -g >"$KT_DIR/stty.after"
mv "$KT_DIR/status.tmp" "$KT_DIR/status"
exec sleep 100000
EOF
  fi
  tmux -L "$KT_SOCK" -f /dev/null new-session -d -s kt -x "$cols" -y "$rows" \
    "env TERM=xterm-256color bash '$KT_DIR/run.sh'" || kt_fail "tmux did not start"
  tmux -L "$KT_SOCK" set-option -t kt -g status off >/dev/null
  # tmux sizes the window to the client; there is none, so fix it.
  tmux -L "$KT_SOCK" resize-window -t kt -x "$cols" -y "$rows" 2>/dev/null || true
  KT_PANE_PID=$(tmux -L "$KT_SOCK" display -p -t kt '#{pane_pid}')
  KT_TTY=$(tmux -L "$KT_SOCK" display -p -t kt '#{pane_tty}')
}

# The binary's process id (the wrapper's one child), once it runs.
kt_pid() {
  local pid
  for _ in $(seq 1 100); do
    pid=$(ps -o pid= --ppid "$KT_PANE_PID" | head -n1 | tr -d ' ')
    if [ -n "$pid" ] && [ "$(readlink -f /proc/"$pid"/exe 2>/dev/null)" = "$KT_BIN" ]; then
      echo "$pid"
      return 0
    fi
    sleep 0.05
  done
  kt_fail "the binary is not running"
}

kt_keys() { tmux -L "$KT_SOCK" send-keys -t kt "$@"; }
kt_literal() { tmux -L "$KT_SOCK" send-keys -t kt -l "$1"; }
kt_capture() { tmux -L "$KT_SOCK" capture-pane -e -p -N -t kt; }
kt_text() { tmux -L "$KT_SOCK" capture-pane -p -t kt; }
kt_row() { kt_text | sed -n "${1}p"; }
# kt_slice ROW1 ROW2 COL1 [COL2]: that block of the pane, by characters.
kt_slice() {
  kt_text | python3 -c 'import sys
r1, r2, c1 = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
c2 = int(sys.argv[4]) if len(sys.argv) > 4 else 10**6
lines = sys.stdin.read().split("\n")
for r in range(r1, r2 + 1):
    print((lines[r - 1] if r - 1 < len(lines) else "")[c1 - 1:c2])' "$@"
}
kt_cell() { kt_capture | python3 "$KT_LIB_DIR/cells.py" "$@"; }
kt_cursor() { tmux -L "$KT_SOCK" display -p -t kt '#{cursor_y} #{cursor_x} #{cursor_flag}'; }
kt_resize() { tmux -L "$KT_SOCK" resize-window -t kt -x "$1" -y "$2"; }

# kt_wait_text TEXT [SECONDS]: until the pane shows TEXT (a fixed string).
kt_wait_text() {
  local want=$1 limit=${2:-10}
  for _ in $(seq 1 $((limit * 20))); do
    kt_text | grep -qF -- "$want" && return 0
    sleep 0.05
  done
  kt_fail "never showed: $want"
}

# kt_wait_gone TEXT [SECONDS]: until the pane no longer shows TEXT.
kt_wait_gone() {
  local want=$1 limit=${2:-10}
  for _ in $(seq 1 $((limit * 20))); do
    kt_text | grep -qF -- "$want" || return 0
    sleep 0.05
  done
  kt_fail "still shows: $want"
}

# kt_wait_exit [SECONDS]: prints the exit status as the shell saw it
# (128 + n for signal n).
kt_wait_exit() {
  local limit=${1:-20}
  for _ in $(seq 1 $((limit * 20))); do
    if [ -f "$KT_DIR/status" ]; then
      cat "$KT_DIR/status"
      return 0
    fi
    sleep 0.05
  done
  kt_fail "the binary did not end within ${limit}s"
}

kt_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# ppoll's number on this machine, for reading /proc/PID/syscall.
kt_ppoll_nr() {
  case $(uname -m) in
    x86_64) echo 271 ;;
    aarch64 | riscv64 | loongarch64) echo 73 ;;
    i?86) echo 309 ;;
    arm*) echo 336 ;;
    *) echo "" ;;
  esac
}

# kt_wait_key [SECONDS]: until the binary waits for a key with no deadline
# (blocked in ppoll without a timeout), so the next key is taken and not
# dropped by a timed delay, however slow the machine is. Fails when the
# binary ends first. Where the kernel does not show a process's system call,
# it falls back to waiting out a short delay.
kt_wait_key() {
  kt_wait_key_or_end "$@" || kt_fail "the binary ended while it should wait for a key"
}

# The same, but returns 1 when the binary ends first.
kt_wait_key_or_end() {
  local limit=${1:-20} nr pid call
  nr=$(kt_ppoll_nr)
  for _ in $(seq 1 $((limit * 20))); do
    [ -f "$KT_DIR/status" ] && return 1
    # Looked up each time: a wrapper may still be about to exec the binary.
    pid=$(ps -o pid= --ppid "$KT_PANE_PID" | head -n1 | tr -d ' ')
    if [ -n "$pid" ] && [ -n "$nr" ] && call=$(cat /proc/"$pid"/syscall 2>/dev/null); then
      # shellcheck disable=SC2086 # the fields of the call, split
      set -- $call
      [ "$1" = "$nr" ] && [ "${4:-}" = 0x0 ] && return 0
    elif [ -n "$pid" ] && [ -d /proc/"$pid" ]; then
      echo "note: cannot see the binary's system call; waiting 1.5 s instead" >&2
      sleep 1.5
      [ -f "$KT_DIR/status" ] && return 1
      return 0
    fi
    sleep 0.05
  done
  kt_fail "the binary never waited for a key"
}

# With KT_JOBS=1: until the wrapper has seen the binary stop.
kt_wait_stopped() {
  for _ in $(seq 1 100); do
    [ -e "$KT_DIR/stopped" ] && return 0
    sleep 0.05
  done
  kt_fail "the binary did not stop"
}
kt_fg() { touch "$KT_DIR/resume"; }

# The pane tty's settings now, read from outside.
kt_stty_now() { stty -g <"$KT_TTY"; }

kt_stty_same() {
  [ "$(cat "$KT_DIR/stty.before")" = "$(cat "$KT_DIR/stty.after")" ] ||
    kt_fail "tty settings changed: $(cat "$KT_DIR/stty.before") -> $(cat "$KT_DIR/stty.after")"
}

# After the end: a paste reaches the tty without bracket markers, so the
# program switched bracketed paste off again (the tty echoes what arrives).
kt_paste_mode_off() {
  tmux -L "$KT_SOCK" set-buffer -b kt "pasted"
  tmux -L "$KT_SOCK" paste-buffer -p -b kt -t kt
  kt_wait_text "pasted" 5
  kt_text | grep -qF "200~" && kt_fail "bracketed paste is still on"
  return 0
}

kt_expect_eq() {
  [ "$1" = "$2" ] || kt_fail "${3:-value}: got '$1', want '$2'"
}

# Two A presses end both title pauses and stay queued: the first picks the
# ASCII tour in the menu, the second turns its first page.
kt_tour_second_page() {
  kt_wait_text "▌▌▌"
  kt_keys A
  kt_wait_text "PINE AND FLINT SOFTWARE"
  kt_keys A
}

# Past the title screens to a full-screen box of 219 under its save menu.
kt_full_box() {
  kt_wait_text "▌▌▌"
  kt_keys x
  kt_wait_text "PINE AND FLINT SOFTWARE"
  kt_keys x
  kt_wait_text "SELECT AN OPTION BY PRESSING ITS LETTER"
  kt_keys b
  kt_wait_text "SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX"
  kt_keys 2 1 9 Enter
  kt_wait_text "PICK A NUMBER"
}

# The same, and choice 1 in the save menu.
kt_save_full_box() {
  kt_full_box
  kt_keys 1 Enter
}
