#!/usr/bin/env bash
# Saving a box from a working directory that was deleted under the program,
# in a real terminal: "Path not found" at the cursor, "Hit any key to return
# to system", exit status 1 after a key, and the terminal as it was.
source "$(dirname "$0")/lib.sh"
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/keltun-gone.XXXXXX")
# The binary starts in a directory that is gone by the time it saves.
cat >"$work/keltun" <<WRAP
#!/bin/sh
mkdir "$work/gone" && cd "$work/gone" && rmdir "$work/gone" || exit 99
exec "$(readlink -f "$1")"
WRAP
chmod +x "$work/keltun"

kt_start "$work/keltun"
trap 'kt_cleanup; rm -rf "$work"' EXIT

kt_wait_text "PINE AND FLINT SOFTWARE" 15
kt_keys b
kt_wait_text "SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX"
kt_literal 219
kt_keys Enter
kt_wait_text "PICK A NUMBER"
kt_literal 1
kt_keys Enter
kt_wait_text "Hit any key to return to system"
kt_text | grep -qE '^Path not found in line 0 of module KELTUN   at address [0-9A-F]{4}:[0-9A-F]{4}' ||
  kt_fail "no Path not found report"
kt_wait_key  # past the short delay in which keys are dropped
kt_keys y
kt_expect_eq "$(kt_wait_exit)" "1" "exit status"
kt_stty_same
kt_paste_mode_off
[ -e "$work/gone" ] && kt_fail "the directory came back"
echo PASS
