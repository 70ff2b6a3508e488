#!/usr/bin/env bash
# A paste whose end marker never comes (a cut connection, a broken
# multiplexer) must not lock the keyboard: once its bytes stop for a second,
# what came is one paste and the keys after it are keys, Ctrl+C included.
source "$(dirname "$0")/lib.sh"
kt_start "$1"

# The start of a bracketed paste and its text, with no end after it.
kt_unended_paste() {
  kt_keys -H 1b 5b 32 30 30 7e
  kt_literal "$1"
}

# CPU time the binary has used, in clock ticks (utime + stime).
kt_cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

kt_wait_text "▌▌▌"
kt_keys x
kt_wait_text "PINE AND FLINT SOFTWARE"
kt_keys x
kt_wait_text "SELECT AN OPTION BY PRESSING ITS LETTER"
kt_keys a
kt_wait_key
kt_keys a  # the second page
kt_wait_text "Z or z for Zoom feature"
kt_wait_key
kt_keys z
prompt="PICK ASCII CHARACTER FOR CLOSE-UP LOOK? "
kt_wait_text "$prompt"
kt_wait_key

pid=$(kt_pid)
before=$(kt_cpu_ticks "$pid")
kt_unended_paste 6
kt_wait_text "${prompt}6" 5
# The paste has ended once the editor waits for a key with no deadline.
kt_wait_key 10
used=$(($(kt_cpu_ticks "$pid") - before))
echo "CPU while the paste went quiet: $used ticks" >&2
[ "$used" -lt 20 ] || kt_fail "the wait for the paste's end used $used ticks of CPU"
kt_keys 5 Enter
kt_wait_text "A  A  A" 5

# In a typed answer after an unended paste, Ctrl+C ends the run.
kt_wait_key
kt_keys z
kt_wait_text "$prompt"
kt_wait_key
kt_unended_paste 1
kt_wait_text "${prompt}1" 5
kt_wait_key 10
kt_keys C-c
kt_expect_eq "$(kt_wait_exit)" "0" "exit status after Ctrl+C"

kt_stty_same
echo PASS
