#!/usr/bin/env bash
# A signal that ends the program in the middle of a save, while the written
# temporary file waits for a slow fsync (held back by strace): the program
# dies of that signal, the terminal is restored, the temporary file is gone
# and the earlier TESTBOX.BAS is whole. The signals come in two groups: the
# ones a terminal program is used to (TERM, HUP, INT, QUIT), and the ones it
# has no use for but that would still end it (USR1, USR2, ALRM, XCPU).
source "$(dirname "$0")/lib.sh"
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }
command -v strace >/dev/null || { echo "strace is not installed (scripts/deps.sh installs it): skipped"; exit 77; }

bin=$(readlink -f "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/keltun-sig.XXXXXX")
trap 'kt_cleanup; rm -rf "$work"' EXIT
printf 'CLS\r\nPRINT "OLD"\r\n' >"$work/old.bas"
# The size of the full-screen box of 219 as saved.
size=$(printf 'CLS\r\nPRINT STRING$(160, 219 )\r\nFOR I%% = 3 TO 21\r\nPRINT STRING$(6, 219 ); SPACE$(68); STRING$(6, 219 )\r\nNEXT\r\nPRINT STRING$(160, 219 )\r\n' | wc -c)

# Whether strace can trace here at all (some containers forbid ptrace).
strace -o /dev/null -e trace=none true 2>/dev/null || { echo "strace cannot trace here: skipped"; exit 77; }

for group in "TERM HUP INT QUIT" "USR1 USR2 ALRM XCPU"; do
  for sig in $group; do
    d="$work/$sig"
    mkdir "$d"
    cp "$work/old.bas" "$d/TESTBOX.BAS"
    cat >"$work/keltun-$sig" <<WRAP
#!/bin/sh
cd "$d" || exit 99
ulimit -c 0
exec strace -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=4000000 "$bin"
WRAP
    chmod +x "$work/keltun-$sig"
    kt_start "$work/keltun-$sig"
    trap 'kt_cleanup; rm -rf "$work"' EXIT
    kt_save_full_box
    # The whole box written to the temporary file: the save now waits in
    # fsync. The signal stays pending until the delay is over and arrives as
    # fsync returns, before the rename.
    temp=
    for _ in $(seq 1 200); do
      temp=$(find "$d" -name '.TESTBOX.BAS.*' -size "${size}c" | head -n1)
      [ -n "$temp" ] && break
      sleep 0.05
    done
    [ -n "$temp" ] || kt_fail "SIG$sig: the save never reached its fsync: $(ls -la "$d")"
    strace_pid=$(ps -o pid= --ppid "$KT_PANE_PID" | head -n1 | tr -d ' ')
    pid=$(ps -o pid= --ppid "$strace_pid" | head -n1 | tr -d ' ')
    [ "$(readlink -f /proc/"$pid"/exe)" = "$bin" ] || kt_fail "SIG$sig: cannot find the binary under strace"
    kill -s "$sig" "$pid"
    kt_expect_eq "$(kt_wait_exit 60)" "$((128 + $(kill -l "$sig")))" "status after SIG$sig"
    kt_stty_same
    kt_expect_eq "$(kt_cursor | cut -d' ' -f3)" "1" "cursor visible after SIG$sig"
    kt_expect_eq "$(ls -A "$d")" "TESTBOX.BAS" "files after SIG$sig"
    cmp -s "$d/TESTBOX.BAS" "$work/old.bas" || kt_fail "SIG$sig: the earlier file changed"
    kt_cleanup
    KT_SOCK='' KT_DIR=''
  done
done
echo PASS
