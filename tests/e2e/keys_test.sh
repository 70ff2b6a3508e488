#!/usr/bin/env bash
# Keys through tmux into the line editor of the character close-up: editing
# keys, a lone Esc, a bracketed paste, and Ctrl+C, which ends the run.
source "$(dirname "$0")/lib.sh"
kt_start "$1"

kt_tour_second_page

prompt="PICK ASCII CHARACTER FOR CLOSE-UP LOOK? "
kt_keys z
kt_wait_text "$prompt"
kt_expect_eq "$(kt_cursor | cut -d' ' -f3)" "1" "cursor shown while typing"
# 1 x 9, Left, Backspace (drops the x), Home, Insert, 2: the entry is 219.
kt_keys 1 x 9 Left BSpace Home IC 2
kt_wait_text "${prompt}219"
kt_keys Enter
kt_wait_text "█  █  █"
kt_row 8 | grep -qF "219" || kt_fail "close-up of 219: $(kt_row 8)"
kt_expect_eq "$(kt_cursor | cut -d' ' -f3)" "0" "cursor hidden after the entry"

# A lone Esc erases the entry; it must not swallow the next key as Alt.
kt_keys z
kt_wait_text "$prompt"
kt_keys 5 5
kt_wait_text "${prompt}55"
kt_keys Escape
kt_wait_gone "${prompt}55"  # the Esc was taken alone, so it cannot join the next key
kt_keys 6 5 Enter
kt_wait_text "A  A  A"

# A paste arrives as typed characters, without its markers.
kt_keys z
kt_wait_text "$prompt"
tmux -L "$KT_SOCK" set-buffer -b kt "66"
tmux -L "$KT_SOCK" paste-buffer -p -b kt -t kt
kt_wait_text "${prompt}66"
kt_keys Enter
kt_wait_text "B  B  B"

# Ctrl+C is a key, not a signal: *Break* and a clean end.
kt_keys z
kt_wait_text "$prompt"
kt_keys 1 2 C-c
kt_wait_text "*Break*"
kt_expect_eq "$(kt_wait_exit)" "0" "exit status after Ctrl+C"
kt_stty_same
kt_paste_mode_off
echo PASS
