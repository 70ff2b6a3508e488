#!/usr/bin/env bash
# A terminal too small for the screen, at 20x5 and at 60x20: the notice says
# what the program needs and how to quit, fits, and holds every key back.
# Keys that would draw a box and save it change nothing once the terminal is
# large again; Ctrl+C on the notice ends the run at once, terminal restored.
source "$(dirname "$0")/lib.sh"

# Until the binary has read every byte typed so far and rung the bell.
wait_dropped() {
  for _ in $(seq 1 200); do
    if [ "$(tmux -L "$KT_SOCK" display -p -t kt '#{window_bell_flag}')" = 1 ] &&
      python3 - "$KT_TTY" <<'PY'; then
import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
queued = struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]
sys.exit(0 if queued == 0 else 1)
PY
      return 0
    fi
    sleep 0.05
  done
  kt_fail "the typed keys were not dropped with a bell"
}

for size in "20 5" "60 20"; do
  read -r cols rows <<<"$size"

  # Blind keys: B, code 219, save choice 1, and F for the exit.
  kt_start "$1" "$cols" "$rows"
  tmux -L "$KT_SOCK" set-option -g monitor-bell on >/dev/null
  kt_wait_text "Ctrl+C quits."
  kt_text | grep -qE "80 x 25|80x25" || kt_fail "${size}: the notice does not say the size it needs"
  # One write, so that all of it has arrived once the first key rings.
  kt_literal $'b219\r1\rf'
  wait_dropped
  kt_resize 80 25
  # Still the title sequence, which ran on by its own clock.
  kt_wait_gone "Ctrl+C quits."
  kt_text | grep -qF "SELECT ANY ASCII CHARACTER" && kt_fail "${size}: a blind key opened the box builder"
  kt_text | grep -qF "PICK A NUMBER" && kt_fail "${size}: a blind key drew a box"
  [ -e "$KT_DIR/TESTBOX.BAS" ] && kt_fail "${size}: a blind key saved a box"
  [ -f "$KT_DIR/status" ] && kt_fail "${size}: a blind key ended the run"
  # The program takes keys again.
  kt_keys x
  kt_wait_text "PINE AND FLINT SOFTWARE"
  kt_keys x
  kt_wait_text "SELECT AN OPTION BY PRESSING ITS LETTER"
  kt_keys f
  kt_wait_text "Thanks for using KELTUN"
  kt_keys x
  kt_wait_text "KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU"
  kt_keys x
  kt_expect_eq "$(kt_wait_exit)" "0" "${size}: exit status after growing"
  kt_stty_same
  [ -e "$KT_DIR/TESTBOX.BAS" ] && kt_fail "${size}: TESTBOX.BAS was written"
  kt_cleanup
  KT_SOCK='' KT_DIR=''

  # Ctrl+C on the notice.
  kt_start "$1" "$cols" "$rows"
  kt_wait_text "Ctrl+C quits."
  kt_keys C-c
  kt_expect_eq "$(kt_wait_exit 10)" "130" "${size}: exit status after Ctrl+C"
  kt_stty_same
  kt_expect_eq "$(kt_cursor | cut -d' ' -f3)" "1" "${size}: cursor visible after Ctrl+C"
  kt_text | grep -qF "Ctrl+C quits." && kt_fail "${size}: the notice outlived the program"
  kt_paste_mode_off
  kt_cleanup
  KT_SOCK='' KT_DIR=''

  # A signal on the notice: the notice goes with the program.
  kt_start "$1" "$cols" "$rows"
  kt_wait_text "Ctrl+C quits."
  kill -TERM "$(kt_pid)"
  kt_expect_eq "$(kt_wait_exit 10)" "143" "${size}: exit status after SIGTERM"
  kt_stty_same
  kt_text | grep -qF "Ctrl+C quits." && kt_fail "${size}: the notice outlived a signal exit"
  kt_cleanup
  KT_SOCK='' KT_DIR=''
done
echo PASS
