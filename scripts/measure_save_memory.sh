#!/usr/bin/env bash
# The memory an in-place save needs: a hard-linked TESTBOX.BAS of SIZE (1G
# by default, sparse) is saved over with a full-screen box, and the run's
# maximum resident set size is printed, as GNU time reports it.
#
#   scripts/measure_save_memory.sh build/keltun [SIZE]
set -u
bin=$(readlink -f "$1")
size=${2:-1G}
source "$(dirname "$0")/../tests/e2e/lib.sh"
command -v /usr/bin/time >/dev/null || { echo "needs GNU time (/usr/bin/time)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/keltun-memory.XXXXXX")
mkdir "$work/dir"
printf 'CLS\r\nPRINT "OLD"\r\n' >"$work/dir/TESTBOX.BAS"
truncate -s "$size" "$work/dir/TESTBOX.BAS"
ln "$work/dir/TESTBOX.BAS" "$work/twin"  # a hard link: saved in place
cat >"$work/run" <<WRAP
#!/bin/sh
cd "$work/dir" || exit 99
exec /usr/bin/time -v -o "$work/time.txt" "$bin"
WRAP
chmod 755 "$work/run"
kt_start "$work/run"
trap 'kt_cleanup; rm -rf "$work"' EXIT
kt_save_full_box
kt_wait_text "... SAVING BOX"
kt_keys f
kt_wait_text "Thanks for using KELTUN" 120
kt_keys x
kt_wait_text "KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU"
kt_keys x
kt_wait_exit 60 >/dev/null
echo "old file: $size; saved file: $(stat -c %s "$work/twin") bytes"
grep -E "Maximum resident set size" "$work/time.txt"
