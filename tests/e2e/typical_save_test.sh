#!/usr/bin/env bash
# The road of a typical save: the title screens, B, code 219, save, and the
# file on disk; the main menu then comes back yellow on black.
source "$(dirname "$0")/lib.sh"
kt_start "$1"  # runs in $KT_DIR, where the file is saved

kt_full_box
kt_expect_eq "$(kt_row 1)" "$(printf '█%.0s' {1..80})" "top band of the box"
kt_keys 1 Enter
kt_wait_text "... SAVING BOX"
kt_wait_text "K E L T U N  M E N U  O P T I O N S" 5
# The frame in yellow (14) on black: the save menu's colours.
kt_expect_eq "$(kt_cell 4 1)" "╔ 14 0 0" "main menu frame colour after a save"

expected=$(printf 'CLS\r\nPRINT STRING$(160, 219 )\r\nFOR I%% = 3 TO 21\r\nPRINT STRING$(6, 219 ); SPACE$(68); STRING$(6, 219 )\r\nNEXT\r\nPRINT STRING$(160, 219 )\r\n' | od -c)
kt_expect_eq "$(od -c <"$KT_DIR/TESTBOX.BAS")" "$expected" "TESTBOX.BAS bytes"

kt_keys f
kt_wait_text "Thanks for using KELTUN"
kt_keys x
kt_wait_text "KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU"
kt_keys x
kt_expect_eq "$(kt_wait_exit)" "0" "exit status"
kt_stty_same
echo PASS
