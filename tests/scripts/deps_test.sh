#!/usr/bin/env bash
# scripts/deps.sh against a dpkg database of our own: what each profile asks
# for, and which status words count as installed.
#
# usage: deps_test.sh
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
command -v dpkg-query >/dev/null || { echo "no dpkg-query"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# status PACKAGE=STATUS...: the database holds these packages and no other
# (and man-db, whose triggers the waiting states name).
status() {
  rm -rf "$tmp/db" && mkdir -p "$tmp/db/info" "$tmp/db/updates"
  printf 'Package: man-db\nStatus: install ok installed\nArchitecture: all\nVersion: 1\n\n' >"$tmp/db/status"
  local entry name word
  for entry in "$@"; do
    name=${entry%%=*} word=${entry##* }
    printf 'Package: %s\nStatus: %s\nArchitecture: all\nVersion: 1\n' "$name" "${entry#*=}" >>"$tmp/db/status"
    case $word in
      triggers-pending) echo "Triggers-Pending: /usr/share/man" >>"$tmp/db/status" ;;
      triggers-awaited) echo "Triggers-Awaited: man-db" >>"$tmp/db/status" ;;
    esac
    echo >>"$tmp/db/status"
  done
}
mkdir -p "$tmp/bin"
printf '#!/bin/sh\nexec %s --admindir=%s "$@"\n' "$(command -v dpkg-query)" "$tmp/db" >"$tmp/bin/dpkg-query"
chmod +x "$tmp/bin/dpkg-query"
# wants PROFILE [ENV...]: the packages the dry run would install, one a line.
wants() {
  local profile=$1
  shift
  env PATH="$tmp/bin:$PATH" "$@" bash "$src/scripts/deps.sh" --dry-run "$profile" |
    sed -n "s/^$profile: would install //p" | tr ' ' '\n' | sort
}

status
for p in run build web package test; do wants $p >"$tmp/$p"; done
for p in run build web package; do
  [ -s "$tmp/$p" ] || fail "$p asks for nothing on an empty machine"
  extra=$(comm -23 "$tmp/$p" "$tmp/test")
  [ -z "$extra" ] || fail "$p asks for what test does not: $extra"
done
for p in build web; do
  extra=$(comm -23 "$tmp/run" "$tmp/$p")
  [ -z "$extra" ] || fail "$p lacks what run needs: $extra"
done
# Each target needs only its own: the browser build no test libraries, the
# package no browser.
for bad in libpng-dev libgtest-dev libbenchmark-dev chromium lintian; do
  ! grep -qx "$bad" "$tmp/web" || fail "web asks for $bad"
done
for bad in emscripten chromium libpng-dev libbenchmark-dev; do
  ! grep -qx "$bad" "$tmp/package" || fail "package asks for $bad"
done
! grep -qx libgtest-dev <(wants package DEB_BUILD_OPTIONS=nocheck) || fail "package asks for GoogleTest under nocheck"
grep -qx libgtest-dev "$tmp/package" || fail "package lacks GoogleTest, which its tests need"
! grep -qE '^libclang-rt-[0-9]+-dev$' "$tmp/test" || fail "clang's runtime is pinned to one release"

# Installed is dpkg's status word; a package waiting for its triggers is there.
for case in "installed:no" "triggers-pending:no" "triggers-awaited:no" "half-configured:yes" "unpacked:yes" \
    "config-files:yes" "not-installed:yes"; do
  word=${case%:*}
  status "cmake=install ok $word" "ninja-build=install ok installed" "g++=install ok installed"
  asked=$(wants run)
  if [ "${case#*:}" = yes ]; then
    [ "$asked" = cmake ] || fail "cmake in state $word: asked for '$asked', not cmake"
  else
    [ -z "$asked" ] || fail "cmake in state $word: asked for '$asked'"
  fi
done

status
env PATH="$tmp/bin:$PATH" bash "$src/scripts/deps.sh" --dry-run nonsense >/dev/null 2>&1 && fail "an unknown profile is taken"
[ $failed -eq 0 ] && echo "deps.sh: profiles and status words as they should be"
exit $failed
