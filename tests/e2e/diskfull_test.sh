#!/usr/bin/env bash
# Saving a box onto a full disk in a real terminal: the report at the cursor,
# "Hit any key to return to system", exit status 1 after a key, and the box
# saved before still in TESTBOX.BAS. Needs root to mount a small tmpfs.
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] || { echo "needs root to mount a tmpfs: skipped"; exit 77; }
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/keltun-disk.XXXXXX")
disk="$work/disk"
mkdir "$disk"
if ! mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null; then
  rmdir "$disk" "$work"
  echo "cannot mount a tmpfs here: skipped"
  exit 77
fi
unmount() { umount -l "$disk" 2>/dev/null; rm -rf "$work"; }

printf 'CLS\r\nPRINT "OLD"\r\n' >"$work/old.bas"
cp "$work/old.bas" "$disk/TESTBOX.BAS"
head -c 1048576 /dev/zero >"$disk/filler" 2>/dev/null || true  # stops when the disk is full
# The binary, started in the full directory; with an argument, its
# standard output goes to that file.
cat >"$work/keltun" <<WRAP
#!/bin/sh
cd "$disk" || exit 99
[ -n "\${REDIRECT:-}" ] && exec "$(readlink -f "$1")" >"\$REDIRECT"
exec "$(readlink -f "$1")"
WRAP
chmod +x "$work/keltun"

# Title screens, the full-screen box of 219, and choice 1 in the save menu.
save_a_box() {
  kt_wait_text "▌▌▌"
  kt_wait_text "PINE AND FLINT SOFTWARE" 15  # the first title's own pause
  kt_keys b                                  # ends the second and stays queued
  kt_wait_text "SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX"
  kt_literal 219
  kt_keys Enter
  kt_wait_text "PICK A NUMBER"
  kt_literal 1
  saved_at=$(kt_now_ms)
  kt_keys Enter
}

kt_start "$work/keltun"
trap 'kt_cleanup; unmount' EXIT

save_a_box
kt_wait_text "Hit any key to return to system"
report="Disk full in line 0 of module KELTUN   at address 1E5B:04D0"
# "... SAVING BOX" leaves the cursor on row 14: a line end, the report on
# row 15, an empty line end, the prompt on row 17.
kt_expect_eq "$(kt_row 15 | cut -c1-${#report})" "$report" "report row"
kt_expect_eq "$(kt_row 17 | cut -c1-31)" "Hit any key to return to system" "prompt row"
# A key during the short delay is dropped with the typed-ahead ones; only a
# key pressed after it ends the run. The delay cannot end before the two
# seconds of "... SAVING BOX" and its own second have passed since the
# Enter, so a key sent well inside that time surely falls in it.
kt_keys x
inside=0
[ $(($(kt_now_ms) - saved_at)) -lt 2700 ] && inside=1
if kt_wait_key_or_end; then
  kt_keys y
elif [ $inside = 1 ]; then
  kt_fail "a key pressed during the delay ended the run"
else
  echo "note: too slow to press a key surely inside the delay; that check is not made" >&2
fi
kt_expect_eq "$(kt_wait_exit)" "1" "exit status"
kt_stty_same
cmp -s "$disk/TESTBOX.BAS" "$work/old.bas" || kt_fail "the earlier file changed: $(od -c "$disk/TESTBOX.BAS")"
# shellcheck disable=SC2012 # names made by the test, none with a blank
kt_expect_eq "$(ls -A "$disk" | tr '\n' ' ')" "TESTBOX.BAS filler " "files on the disk"

# Standard output redirected to a file: the report goes there as plain text
# and the run ends at once, with no key wait.
kt_cleanup
export REDIRECT="$work/out.txt"
kt_start "$work/keltun"
trap 'kt_cleanup; unmount' EXIT
save_a_box
kt_expect_eq "$(kt_wait_exit 10)" "1" "exit status with output redirected"
printf '\n%s\n' "$report" >"$work/want.txt"
cmp -s "$work/out.txt" "$work/want.txt" || kt_fail "redirected report: $(od -c "$work/out.txt")"
kt_text | grep -qF "Hit any key" && kt_fail "asked for a key with output redirected"
cmp -s "$disk/TESTBOX.BAS" "$work/old.bas" || kt_fail "the earlier file changed"
echo PASS
