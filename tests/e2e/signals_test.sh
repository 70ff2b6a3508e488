#!/usr/bin/env bash
# Signals from outside: each ends the program with its usual status, and the
# terminal comes back exactly as it was, cursor visible, screen kept: the
# signals a terminal program expects, and those it has no use for.
source "$(dirname "$0")/lib.sh"

for sig in TERM HUP INT QUIT SEGV ABRT USR1 USR2 ALRM VTALRM PROF XCPU RTMIN; do
  kt_start "$1"
  kt_wait_text "▌▌▌"
  pid=$(kt_pid)
  kill -s "$sig" "$pid"
  want=$((128 + $(kill -l "$sig")))
  kt_expect_eq "$(kt_wait_exit 10)" "$want" "status after SIG$sig"
  kt_stty_same
  kt_expect_eq "$(kt_cursor | cut -d' ' -f3)" "1" "cursor visible after SIG$sig"
  kt_text | grep -qF "▌▌▌" || kt_fail "the last screen is gone after SIG$sig"
  kt_paste_mode_off
  kt_cleanup
  KT_SOCK='' KT_DIR=''
done
echo PASS
