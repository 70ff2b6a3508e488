#!/usr/bin/env bash
# Builds the Debian packages (source and binary) with dpkg-buildpackage from
# the sources of the commit checked out, HEAD, so that nothing uncommitted
# gets in and neither the work tree nor its parent directory (where
# dpkg-buildpackage leaves its results) is touched; then checks them with
# lintian: any error or warning fails. Outside a git checkout, the tree is
# taken as it is.
#
# usage: package.sh OUT_DIR [JOBS]    the .deb, .dsc, .changes and the rest land in OUT_DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
export PATH=$PATH:/usr/sbin:/sbin

stage=$out/package-src
rm -rf "$stage"
mkdir -p "$stage/tree"
if git -C "$src" rev-parse --verify -q HEAD >/dev/null; then
  if [ -n "$(git -C "$src" status --porcelain --untracked-files=normal)" ]; then
    echo "The work tree has uncommitted changes; the package is built from HEAD," \
      "$(git -C "$src" rev-parse --short HEAD), without them."
  fi
  git -C "$src" archive --format=tar HEAD | tar -C "$stage/tree" -xf -
else
  tar -C "$src" --exclude=./build --exclude='./build-*' --exclude='./obj-*' -cf - . | tar -C "$stage/tree" -xf -
fi
version=$(dpkg-parsechangelog -l "$stage/tree/debian/changelog" -S Version)
mv "$stage/tree" "$stage/keltun-$version"

(cd "$stage/keltun-$version" && dpkg-buildpackage -us -uc -j"$jobs") >"$out/dpkg-buildpackage.log" 2>&1 || {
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
  # lintian's own word on running as root is no note on the package.
  echo "lintian: passed ($(grep -v 'running with root privileges' "$out/lintian.log" | grep -c .) notes)"
else
  echo "lintian is not installed (scripts/deps.sh installs it): the package is not checked"
fi
echo "$out/$base.deb"
