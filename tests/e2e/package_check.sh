#!/usr/bin/env bash
# The Debian package, as `make package` builds it (scripts/package.sh, which
# also fails on any lintian error or warning): it must declare its
# dependencies and install and remove cleanly with dpkg. A scratch root stands
# in for the system, and the installed program is run in tmux from its first
# title screen to the closing line.
#
# usage: package_check.sh
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
export PATH=$PATH:/usr/sbin:/sbin  # dpkg looks for ldconfig and friends
for tool in dpkg-buildpackage dh dpkg dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "$tool missing (scripts/deps.sh installs it)"; exit 77; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# Build the package.
bash "$src/scripts/package.sh" "$tmp/out" 4 >"$tmp/package.log" 2>&1 || { cat "$tmp/package.log"; fail "package.sh"; }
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

# Its files: the program, its manual page, its README with the pictures it
# shows, the licence, the changelog and lintian's override, nothing else.
dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/files"
for f in ./usr/bin/keltun ./usr/share/man/man1/keltun.1.gz ./usr/share/doc/keltun/copyright \
    ./usr/share/doc/keltun/changelog.gz; do
  grep -qx "$f" "$tmp/files" || fail "the package lacks $f"
done
if grep -vE '^\./$|^\./usr/((bin|share|share/man|share/man/man1|share/doc|share/doc/keltun|share/doc/keltun/pictures|share/doc/keltun/pictures/[a-z]+|share/lintian|share/lintian/overrides)/)?$|^\./usr/bin/keltun$|^\./usr/share/man/man1/keltun\.1\.gz$|^\./usr/share/doc/keltun/[^/]+$|^\./usr/share/doc/keltun/pictures/[a-z]+/[^/]+\.png$|^\./usr/share/lintian/overrides/keltun$' \
    "$tmp/files"; then
  fail "files the package should not hold (above)"
fi
grep -qx ./usr/share/doc/keltun/LICENSE "$tmp/files" || fail "the package lacks the LICENSE that its README links"
# Expat for the code; the pictures, drawn with console-data's font, under its GPL-2.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/keltun/copyright)
grep -q '^License: Expat$' <<<"$copyright" || fail "no Expat licence in copyright"
while read -r dir; do
  awk -v dir="$dir" '/^Files:/ { covers = index($0, " " dir "*") > 0 } covers && /^License: GPL-2$/ { found = 1 }
      END { exit !found }' <<<"$copyright" || fail "copyright gives the pictures in $dir no GPL-2 stanza"
done < <(grep -oE '^\./usr/share/doc/keltun/pictures/[a-z]+/' "$tmp/files" | sort -u | sed 's|^\./usr/share/doc/keltun/||')

# Unpacked anywhere, it runs without a terminal.
dpkg-deb -x "$deb" "$tmp/unpacked"
version=$(setsid -w "$tmp/unpacked/usr/bin/keltun" --version </dev/null 2>&1) || fail "keltun --version: $version"
[ "$version" = "keltun $(dpkg-deb -f "$deb" Version)" ] || fail "keltun --version says $version"

# Every picture the installed README links to is installed beside it.
readme=$(find "$tmp/unpacked/usr/share/doc/keltun" -maxdepth 1 -name 'README.md*')
[ -n "$readme" ] || fail "no README"
pictures=$(zcat -f "$readme" | grep -oE '!\[[^]]*\]\([^)]+\)' | sed -E 's/.*\(([^)]+)\)/\1/' | sort -u)
[ -n "$pictures" ] || fail "the README links no pictures: the check above reads it wrongly"
for p in $pictures; do
  [ -f "$tmp/unpacked/usr/share/doc/keltun/$p" ] || fail "the installed README links $p, which is not installed"
done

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

# Run the installed program in an 80x25 terminal, from the first title screen
# to the closing line; in a subshell, whose exit removes its tmux server.
set +e
(
  set -e
  source "$(dirname "$0")/lib.sh"
  kt_start "$bin"
  kt_wait_text "▌▌▌"                # the name in block letters
  kt_keys Space                     # ends the first title screen, and stays queued
  kt_wait_text "John 3:16"
  kt_keys Space                     # ends the second
  kt_wait_text "K E L T U N  M E N U  O P T I O N S"
  kt_wait_text "WRONG KEY PRESSED -- TRY AGAIN"    # the menu reads the queued Spaces
  kt_wait_gone "WRONG KEY PRESSED -- TRY AGAIN" 10
  kt_keys f
  kt_wait_text "Thanks for using KELTUN"
  kt_keys Space
  kt_wait_text "KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU"
  kt_expect_eq "$(kt_wait_exit 10)" 0 "exit status"
  kt_stty_same
)
run=$?
set -e
[ $run -eq 0 ] || [ $run -eq 77 ] || exit $run

# Remove it: nothing of it is left.
dpkg_root -r keltun >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg -r"; }
if dpkg_root -s keltun 2>/dev/null | grep -q "Status: install ok"; then fail "still installed after dpkg -r"; fi
left=$(find "$root" -path "$root/var" -prune -o -print | grep -vx "$root" || true)
[ -z "$left" ] || fail "left behind after dpkg -r: $left"
echo "package ok: $(basename "$deb"), Depends: $depends"
exit $run  # 77 when tmux was missing for the run
