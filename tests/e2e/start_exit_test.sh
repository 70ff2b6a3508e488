#!/usr/bin/env bash
# The whole run in a real terminal: title screens in their glyphs and colours,
# the main menu, F to leave; the terminal is given back exactly as it was,
# with the closing line still in view and the cursor below it.
source "$(dirname "$0")/lib.sh"
kt_start "$1"

kt_wait_text "▌▌▌"
[ "$(kt_stty_now)" != "$(cat "$KT_DIR/stty.before")" ] || kt_fail "the terminal is not in raw mode"
# First title: ▌ and its spaces in black on light grey (background 15 shows as 7).
kt_expect_eq "$(kt_cell 2 2)" "▌ 0 7 0" "title cell 2,2"
kt_expect_eq "$(kt_cell 2 5)" "  0 7 0" "title cell 2,5"
kt_expect_eq "$(kt_cursor | cut -d' ' -f3)" "0" "cursor hidden during the title"

kt_keys x
kt_wait_text "PINE AND FLINT SOFTWARE"
kt_expect_eq "$(kt_cell 1 18 2)" "$(printf '┼ 10 0 0\n  10 0 0')" "crosses"
line=$(kt_text | grep -n "AND {}" | cut -d: -f1)
[ -n "$line" ] || kt_fail "second title banner missing"
# The banner in yellow on red.
col=$(kt_row "$line" | awk '{ print index($0, "AND") }')
kt_expect_eq "$(kt_cell "$line" "$col")" "A 14 4 0" "banner colour"

kt_keys x
kt_wait_text "M E N U  O P T I O N S"
# The frame in the colours the title left: light grey on red.
kt_expect_eq "$(kt_cell 4 1)" "╔ 7 4 0" "menu frame"
kt_expect_eq "$(kt_cell 8 15)" "A 7 0 0" "menu option"
kt_expect_eq "$(kt_cell 3 22 2)" "$(printf "K 15 0 0\n  15 0 0")" "menu title"
kt_expect_eq "$(kt_cell 3 60)" "  7 4 0" "row 3 past the title keeps the entry colours"
# Both x presses stayed queued as keys: two wrong keys, two seconds each.
kt_wait_gone "WRONG KEY PRESSED -- TRY AGAIN" 10
kt_wait_text "SELECT AN OPTION BY PRESSING ITS LETTER"
kt_expect_eq "$(kt_cell 17 23)" "S 15 0 0" "prompt colour"
kt_keys q
kt_wait_text "WRONG KEY PRESSED -- TRY AGAIN"
kt_keys F
kt_wait_text "Thanks for using KELTUN"
kt_expect_eq "$(kt_cell 2 20)" "☼ 10 0 0" "farewell frame, in the colours the menu left"
kt_keys x
kt_wait_text "KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU"
kt_expect_eq "$(kt_wait_exit)" "0" "exit status"
kt_stty_same

sleep 0.3  # anything the terminal still answered would show up now
kt_expect_eq "$(kt_row 10)" "              KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU" "row 10"
kt_expect_eq "$(kt_cursor)" "10 0 1" "cursor at row 11, column 1, visible"
others=$(kt_text | sed '10d' | tr -d ' \n')
kt_expect_eq "$others" "" "the rest of the screen"
kt_paste_mode_off
echo PASS
