#!/usr/bin/env bash
# SIGTSTP gives the terminal back and stops; SIGCONT takes it again and
# repaints. Resizing repaints; too small a terminal shows a notice until it
# grows; a larger one shows the screen at the top left.
source "$(dirname "$0")/lib.sh"
KT_JOBS=1 kt_start "$1"
kt_wait_text "▌▌▌"
pid=$(kt_pid)
raw=$(kt_stty_now)

kill -s TSTP "$pid"
kt_wait_stopped
kt_expect_eq "$(awk '{ print $3 }' /proc/"$pid"/stat)" "T" "stopped"
kt_expect_eq "$(kt_stty_now)" "$(cat "$KT_DIR/stty.before")" "tty settings while stopped"
kt_expect_eq "$(kt_cursor | cut -d' ' -f3)" "1" "cursor visible while stopped"

# Someone else draws on the terminal meanwhile.
printf '\033[2J\033[Hscribbled while stopped' >"$KT_TTY"
kt_fg  # the shell continues it in the foreground
kt_wait_gone "scribbled while stopped"
kt_wait_text "▌▌▌"
kt_expect_eq "$(kt_stty_now)" "$raw" "raw mode again"
kt_expect_eq "$(kt_cursor | cut -d' ' -f3)" "0" "cursor hidden again"

kt_resize 60 20
kt_wait_text "KELTUN needs a terminal of at least 80 x 25."
kt_wait_text "This one is 60 x 20: please make it larger."
kt_resize 100 30
kt_wait_gone "KELTUN needs a terminal"
kt_wait_text "▌▌▌"
kt_expect_eq "$(kt_slice 2 2 1 4)" " ▌▌▌" "screen at the top left"
kt_expect_eq "$(kt_slice 26 30 1 | tr -d ' \n')" "" "rows below the screen"
kt_expect_eq "$(kt_slice 1 25 81 | tr -d ' \n')" "" "columns right of the screen"

# Keys still work after all that: on to the second title.
kt_keys x
kt_wait_text "PINE AND FLINT SOFTWARE"
kill -s TERM "$pid"
kt_expect_eq "$(kt_wait_exit)" "143" "status after SIGTERM"
kt_stty_same
echo PASS
