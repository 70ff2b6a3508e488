#!/usr/bin/env bash
# --help and --version answer without a terminal (any use of one would fail
# here, with no controlling terminal); every other argument is refused.
# shellcheck disable=SC2317 # the *_ok checks are called by name
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# What standard output must hold, as a whole.
usage_ok() { head -1 "$1" | grep -qx 'Usage: keltun \[--help | --version\]' && [ "$(wc -l <"$1")" -ge 2 ]; }
version_ok() { [ "$(wc -l <"$1")" = 1 ] && grep -qxE 'keltun [0-9]+\.[0-9]+\.[0-9]+' "$1"; }
empty_ok() { [ ! -s "$1" ]; }

# exit status, standard output, arguments (shell words)
while read -r status out args; do
  eval "set -- $args"
  setsid -w "$bin" "$@" </dev/null >"$tmp/out" 2>"$tmp/err"
  got=$?
  what="keltun $args"
  : >"$tmp/want_err"
  [ "$status" = 2 ] && echo "keltun: takes no arguments (try --help)" >"$tmp/want_err"
  [ "$got" = "$status" ] || fail "$what: exit status $got, want $status"
  "${out}_ok" "$tmp/out" || fail "$what: standard output: $(cat "$tmp/out")"
  cmp -s "$tmp/err" "$tmp/want_err" || fail "$what: standard error: $(cat "$tmp/err")"
done <<'CASES'
0 usage   --help
0 version --version
2 empty   -h
2 empty   -V
2 empty   --HELP
2 empty   --help=1
2 empty   --
2 empty   -
2 empty   ''
2 empty   TESTBOX.BAS
2 empty   --help --version
2 empty   --version x
CASES

# A failed write is not a success.
setsid -w "$bin" --version </dev/null >/dev/full 2>"$tmp/err"
got=$?
[ "$got" = 1 ] || fail "--version to a full disk: exit status $got, want 1"
grep -q '^keltun: cannot write to standard output' "$tmp/err" || fail "--version to a full disk: $(cat "$tmp/err")"

[ $failed = 0 ] && echo PASS
exit $failed
