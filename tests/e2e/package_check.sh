#!/usr/bin/env bash
# The Debian package: `cpack` builds it from the build tree; it must declare
# its dependencies and install and remove cleanly with dpkg. A scratch root
# stands in for the system, and the installed program is run in tmux from
# its first title screen to the closing line.
#
# usage: package_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
export PATH=$PATH:/usr/sbin:/sbin  # dpkg looks for ldconfig and friends
for tool in cpack dpkg dpkg-deb tmux; do
  command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
done

tmp=$(mktemp -d)
sock=keltun-package-$$
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# Build the package.
(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack"; }
debs=("$tmp"/out/keltun_*.deb)
[ -f "${debs[0]}" ] || fail "no keltun_*.deb"
deb=${debs[0]}

# Its control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = keltun ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Section)" ] || fail "no Section"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for lib in libc6 libstdc++6; do
  tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$lib" || fail "Depends lacks $lib: $depends"
done
# Every declared dependency is met on this machine, so a real install works.
declare -A relation=([">="]=ge [">>"]=gt ["="]=eq ["<="]=le ["<<"]=lt)
IFS=',' read -ra deps <<<"$depends"
for d in "${deps[@]}"; do
  d=${d# }
  name=${d%% *}
  have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || fail "dependency $name is not installed here"
  if [[ $d =~ \((\>=|\>\>|=|\<=|\<\<)\ ([^\)]+)\) ]]; then
    dpkg --compare-versions "$have" "${relation[${BASH_REMATCH[1]}]}" "${BASH_REMATCH[2]}" ||
      fail "$name $have does not satisfy $d"
  fi
done

# Its files: the program, its manual page and its README, nothing else.
dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/files"
for f in ./usr/bin/keltun ./usr/share/man/man1/keltun.1.gz; do
  grep -qx "$f" "$tmp/files" || fail "the package lacks $f"
done
if grep -vE '^\./usr/((bin|share|share/man|share/man/man1|share/doc|share/doc/keltun)/)?$|^\./usr/bin/keltun$|^\./usr/share/man/man1/keltun\.1\.gz$|^\./usr/share/doc/keltun/[^/]+$' \
    "$tmp/files"; then
  fail "files the package should not hold (above)"
fi

# Install it into a scratch root.
root=$tmp/root
mkdir -p "$root"/var/lib/dpkg/{info,updates,triggers} "$root"/var/log
touch "$root"/var/lib/dpkg/{status,available}
dpkg_root() { dpkg --root="$root" --log=/dev/null --force-not-root "$@"; }
# The scratch root has no libc6 of its own; the machine's was checked above.
dpkg_root --force-depends -i "$deb" >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg -i"; }
dpkg_root -s keltun | grep -qx "Status: install ok installed" || fail "not installed after dpkg -i"
bin=$root/usr/bin/keltun
[ -x "$bin" ] || fail "no $bin"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/keltun.1.gz" 2>/dev/null | grep -q "TESTBOX.BAS" ||
  fail "the installed manual page does not show"

# Run the installed program in an 80x25 terminal, in a subshell so that the
# removal below is checked whatever the run gives.
smoke=0
(
  mkdir "$tmp/work"
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -c "$tmp/work" \
    "'$bin'; echo \$? >'$tmp/status'; sleep 600"
  screen_text() { tmux -L "$sock" capture-pane -p; }
  wait_for() {  # TEXT [SECONDS]
    local deadline=$((SECONDS + ${2:-10}))
    while [ $SECONDS -lt $deadline ]; do
      screen_text | grep -qF -- "$1" && return 0
      [ -s "$tmp/status" ] && break
      sleep 0.1
    done
    echo "--- screen:"
    screen_text
    if [ -s "$tmp/status" ] && screen_text | grep -q "not built yet"; then
      echo "SKIP: the program's terminal host is not built yet"
      exit 77
    fi
    fail "waited for: $1"
  }
  keys() { tmux -L "$sock" send-keys "$@"; }

  wait_for "▌▌▌"                     # the name in block letters
  keys Space                         # ends the first title screen, and stays queued
  wait_for "John 3:16"
  keys Space                         # ends the second
  wait_for "WRONG KEY PRESSED -- TRY AGAIN"   # the main menu reads the queued keys
  wait_for "SELECT AN OPTION BY PRESSING ITS LETTER" 10
  screen_text | grep -qF "K E L T U N  M E N U  O P T I O N S" || fail "no main menu title"
  sleep 2.5                          # the second queued Space shows the message once more
  wait_for "SELECT AN OPTION BY PRESSING ITS LETTER"
  keys f
  wait_for "Thanks for using KELTUN"
  keys Space
  wait_for "KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU"
  for _ in $(seq 50); do [ -s "$tmp/status" ] && break; sleep 0.1; done
  [ -s "$tmp/status" ] || fail "still running 5 seconds after the closing line"
  [ "$(cat "$tmp/status")" = 0 ] || fail "exit status $(cat "$tmp/status")"
) || smoke=$?
[ $smoke -eq 0 ] || [ $smoke -eq 77 ] || exit $smoke

# Remove it: nothing of it is left.
dpkg_root -r keltun >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg -r"; }
if dpkg_root -s keltun 2>/dev/null | grep -q "Status: install ok"; then fail "still installed after dpkg -r"; fi
left=$(find "$root" -path "$root/var" -prune -o -print | grep -vx "$root" || true)
[ -z "$left" ] || fail "left behind after dpkg -r: $left"
echo "package ok: $(basename "$deb"), Depends: $depends"
exit $smoke
