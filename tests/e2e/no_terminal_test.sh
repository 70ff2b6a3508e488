#!/usr/bin/env bash
# With no terminal at all: one clear line on standard error, exit status 1.
set -u
err=$(mktemp)
trap 'rm -f "$err"' EXIT
setsid -w "$1" </dev/null >/dev/null 2>"$err"
status=$?
[ "$status" = 1 ] || { echo "FAIL: exit status $status, want 1"; exit 1; }
[ "$(wc -l <"$err")" = 1 ] || { echo "FAIL: want one line, got:"; cat "$err"; exit 1; }
grep -q '^keltun: needs a terminal' "$err" || { echo "FAIL: unclear message:"; cat "$err"; exit 1; }
echo PASS
