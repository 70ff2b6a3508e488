#!/usr/bin/env bash
# A paste of 100,000 characters is one unit: at the main menu it is one wrong
# key, in a typed answer it fills the entry; either way the next key typed
# is answered at once.
source "$(dirname "$0")/lib.sh"
kt_start "$1"

python3 -c 'import sys; sys.stdout.write("z" * 100000)' >"$KT_DIR/menu.paste"
python3 -c 'import sys; sys.stdout.write("1" * 100000)' >"$KT_DIR/entry.paste"

# kt_answered_within MS TEXT KEY...: sends the keys and fails unless TEXT shows
# within MS milliseconds.
kt_answered_within() {
  local limit=$1 want=$2 start took
  shift 2
  start=$(kt_now_ms)
  kt_keys "$@"
  kt_wait_text "$want" 5
  took=$(($(kt_now_ms) - start))
  echo "answered in ${took} ms" >&2
  [ "$took" -lt "$limit" ] || kt_fail "took ${took} ms to answer after the paste"
}

kt_wait_text "▌▌▌"
kt_keys x
kt_wait_text "PINE AND FLINT SOFTWARE"
kt_keys x
kt_wait_text "SELECT AN OPTION BY PRESSING ITS LETTER"
kt_wait_key

tmux -L "$KT_SOCK" load-buffer -b kt "$KT_DIR/menu.paste"
tmux -L "$KT_SOCK" paste-buffer -p -b kt -t kt
# One wrong key for the whole paste, and a key during its message is taken.
kt_wait_text "WRONG KEY PRESSED -- TRY AGAIN" 10
kt_answered_within 1000 "ASCII CANDIDATES FOR BOX MATERIALS" a

kt_wait_key
kt_keys a  # the second page
kt_wait_key
kt_wait_text "Z or z for Zoom feature"
kt_keys z
prompt="PICK ASCII CHARACTER FOR CLOSE-UP LOOK? "
kt_wait_text "$prompt"
kt_wait_key
tmux -L "$KT_SOCK" load-buffer -b kt "$KT_DIR/entry.paste"
tmux -L "$KT_SOCK" paste-buffer -p -b kt -t kt
kt_wait_text "${prompt}1111111111" 10
# The entry holds 255 of them: 3 full rows and the start of a fourth.
kt_wait_key
# Ctrl+U erases the entry (an Esc would join the 6 as Alt+6).
kt_answered_within 1000 "A  A  A" C-u 6 5 Enter

# Ctrl+C in an entry ends the run.
kt_wait_key
kt_keys z
kt_wait_text "$prompt"
kt_keys C-c
kt_expect_eq "$(kt_wait_exit)" "0" "exit status after Ctrl+C"

kt_stty_same
echo PASS
