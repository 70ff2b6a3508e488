#!/usr/bin/env bash
# A close-up answer too large for a 16-bit code: the Overflow report at the
# cursor, "Hit any key to return to system", then status 1 after a key, with
# the terminal given back.
source "$(dirname "$0")/lib.sh"
kt_start "$1"

kt_tour_second_page
kt_wait_text "Z or z for Zoom feature"
kt_keys z
kt_wait_text "PICK ASCII CHARACTER FOR CLOSE-UP LOOK?"
kt_keys 9 9 9 9 9 Enter
kt_wait_text "Overflow in line 0 of module KELTUN   at address "
kt_wait_text "Hit any key to return to system"
# The report starts in column 1 and leaves the rest of the tour's row as it was.
report=$(kt_text | grep -F "Overflow in line 0")
[[ "$report" =~ ^Overflow\ in\ line\ 0\ of\ module\ KELTUN\ \ \ at\ address\ [0-9A-F]{4}:[0-9A-F]{4} ]] ||
  kt_fail "report line: $report"
# Keys in the report's short delay are dropped; press once it is over.
kt_wait_key
kt_keys q
kt_expect_eq "$(kt_wait_exit)" "1" "exit status after the report"
kt_stty_same
echo PASS
