#!/usr/bin/env bash
# An allocation that fails (an LD_PRELOAD shim) while the terminal is opened,
# just after it is put in raw mode, and once the program reads the terminal:
# each ends with one line on standard error and exit status 1, and the
# terminal is given back as it was, with the cursor shown, keypad modes and
# bracketed paste off.
source "$(dirname "$0")/lib.sh"
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }
command -v cc >/dev/null || { echo "no C compiler for the fault shim: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/keltun-oom.XXXXXX")
trap 'kt_cleanup; rm -rf "$work"' EXIT
cc -shared -fPIC -o "$work/fail_calls.so" "$(dirname "$0")/shim/fail_calls.c" -ldl ||
  kt_fail "the fault shim does not build"
bin=$(readlink -f "$1")

# One row: the call after which the next allocation fails | what the
# terminal then went through ("untouched": the program never wrote to it).
rows=(
  "tcgetattr|untouched"
  "tcsetattr|set up"
  "read|set up"
)

for row in "${rows[@]}"; do
  IFS='|' read -r after how <<<"$row"
  # KT_ONLY=CALL runs only that row, while working on one.
  [ -n "${KT_ONLY:-}" ] && [ "$after" != "$KT_ONLY" ] && continue
  echo "--- malloc fails after $after"
  top="$work/$after"
  mkdir -p "$top"
  cat >"$top/keltun" <<EOF
#!/bin/sh
export KELTUN_FAIL=malloc KELTUN_FAIL_AFTER=$after LD_PRELOAD="$work/fail_calls.so"
exec "$bin" 2>"$top/stderr"
EOF
  chmod 755 "$top/keltun"
  kt_start "$top/keltun"
  trap 'kt_cleanup; rm -rf "$work"' EXIT
  kt_expect_eq "$(kt_wait_exit 10)" "1" "$after: exit status"
  kt_expect_eq "$(cat "$top/stderr")" "keltun: out of memory" "$after: standard error"
  kt_expect_eq "$(wc -l <"$top/stderr")" "1" "$after: lines on standard error"
  kt_stty_same
  if [ "$how" = untouched ]; then
    kt_expect_eq "$(kt_text | tr -d ' \n')" "" "$after: the screen"
  fi
  kt_expect_eq "$(tmux -L "$KT_SOCK" display -p -t kt '#{cursor_flag} #{keypad_flag} #{keypad_cursor_flag}')" \
    "1 0 0" "$after: cursor shown, keypad modes off"
  kt_paste_mode_off
  kt_cleanup
done
echo PASS
