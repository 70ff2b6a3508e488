#!/usr/bin/env bash
# Builds the Debian package with dpkg-buildpackage from a copy of the sources,
# so that neither the work tree nor its parent directory (where
# dpkg-buildpackage leaves its results) is touched, then checks it with
# lintian: any error or warning fails.
#
# usage: package.sh OUT_DIR [JOBS]    the .deb, .buildinfo and .changes land in OUT_DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
export PATH=$PATH:/usr/sbin:/sbin

version=$(cd "$src" && dpkg-parsechangelog -S Version)
stage=$out/package-src
rm -rf "$stage"
mkdir -p "$stage/keltun-$version"
# The tracked and new files as they are now, without build trees.
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard) |
    (cd "$src" && while IFS= read -r -d '' f; do [ -f "$f" ] && printf '%s\0' "$f"; done) |
    tar -C "$src" --null -T - -cf - | tar -C "$stage/keltun-$version" -xf -
else
  tar -C "$src" --exclude=./build --exclude='./build-*' --exclude='./obj-*' -cf - . |
    tar -C "$stage/keltun-$version" -xf -
fi

(cd "$stage/keltun-$version" && dpkg-buildpackage -us -uc -b -j"$jobs") >"$out/dpkg-buildpackage.log" 2>&1 || {
  tail -n 40 "$out/dpkg-buildpackage.log"
  echo "dpkg-buildpackage failed (the whole log: $out/dpkg-buildpackage.log)" >&2
  exit 1
}
arch=$(dpkg --print-architecture)
base=keltun_${version}_$arch
# The package, its debug symbols, and the records of the build.
find "$stage" -maxdepth 1 -type f -name 'keltun*' -exec mv -f {} "$out/" \;
rm -rf "$stage"

if command -v lintian >/dev/null; then
  # lintian wants no root; the unprivileged user then needs to read the files.
  lint=(lintian)
  if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && setpriv --reuid=nobody --regid=nogroup --clear-groups \
      test -r "$out/$base.changes" 2>/dev/null; then
    lint=(env HOME=/tmp setpriv --reuid=nobody --regid=nogroup --clear-groups lintian)
  fi
  if ! "${lint[@]}" --fail-on error,warning "$out/$base.changes" >"$out/lintian.log" 2>&1; then
    cat "$out/lintian.log"
    echo "lintian finds errors or warnings in $out/$base.deb" >&2
    exit 1
  fi
  echo "lintian: passed ($(grep -c . "$out/lintian.log") info notes)"
else
  echo "lintian is not installed (scripts/deps.sh installs it): the package is not checked"
fi
echo "$out/$base.deb"
