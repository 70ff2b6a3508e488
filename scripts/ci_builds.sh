#!/usr/bin/env bash
# Builds the way packagers and IDEs do, each in a build directory of its own,
# and fails on any warning in any log (CMake's or a compiler's), not only on
# those that -Werror would stop: plain CMake builds leave KELTUN_WERROR off.
#
# usage: ci_builds.sh OUT_DIR [JOBS]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
failed=0

# build NAME TARGET ENV... -- CMAKE_ARGS...: configures and builds one tree;
# TARGET "all" builds the binary and the tests, "keltun" the binary alone.
build() {
  local name=$1 target=$2
  shift 2
  local env=()
  while [ "$1" != -- ]; do
    env+=("$1")
    shift
  done
  shift
  local dir=$out/$name log=$out/$name.log
  rm -rf "$dir"
  local start=$SECONDS
  if ! env "${env[@]}" cmake -S "$src" -B "$dir" "$@" >"$log" 2>&1 ||
      ! env "${env[@]}" cmake --build "$dir" -j "$jobs" --target "$target" >>"$log" 2>&1; then
    echo "FAIL: $name: the build failed ($log):"
    tail -n 30 "$log"
    failed=1
    return
  fi
  if grep -nE '[Ww]arning' "$log"; then
    echo "FAIL: $name: warnings above ($log)"
    failed=1
    return
  fi
  echo "ok: $name, $target, $((SECONDS - start)) s"
}

# Debian's own flags, as a package build sets them, with hardening on.
dpkg_env=()
if command -v dpkg-buildflags >/dev/null; then
  flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
  # CMake reads no CPPFLAGS; debhelper hands them over in CXXFLAGS.
  dpkg_env=("CXXFLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" "LDFLAGS=$(flags LDFLAGS)")
fi

build release-gcc all CXX=g++ -- -DCMAKE_BUILD_TYPE=Release
build release-gcc-ninja keltun CXX=g++ -- -G Ninja -DCMAKE_BUILD_TYPE=Release
build release-clang all CXX=clang++ -- -G Ninja -DCMAKE_BUILD_TYPE=Release
if [ ${#dpkg_env[@]} -gt 0 ]; then
  build dpkg-buildflags all CXX=g++ "${dpkg_env[@]}" -- -DCMAKE_BUILD_TYPE=None
else
  echo "dpkg-buildflags missing (scripts/deps.sh installs dpkg-dev): that build skipped"
fi

# Installing the Release build: the program, its manual page, README and licence.
if [ -x "$out/release-gcc/keltun" ]; then
  root=$out/install-root
  rm -rf "$root"
  if cmake --install "$out/release-gcc" --prefix "$root/usr" >"$out/install.log" 2>&1 &&
      ! grep -nE '[Ww]arning' "$out/install.log"; then
    for f in usr/bin/keltun usr/share/man/man1/keltun.1.gz usr/share/doc/keltun/README.md \
        usr/share/doc/keltun/LICENSE; do
      [ -f "$root/$f" ] || { echo "FAIL: cmake --install left out $f"; failed=1; }
    done
    echo "ok: cmake --install, $(cd "$root" && find . -type f | wc -l) files"
  else
    echo "FAIL: cmake --install ($out/install.log):"
    cat "$out/install.log"
    failed=1
  fi
fi

# Without GoogleTest and Google Benchmark, configure says what it leaves out
# and goes on.
log=$out/no-test-libraries.log
rm -rf "$out/no-test-libraries"
if cmake -S "$src" -B "$out/no-test-libraries" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$log" 2>&1 &&
    grep -q "GoogleTest or GoogleMock not found: the unit tests are skipped" "$log" &&
    grep -q "Google Benchmark not found: the benchmarks are skipped" "$log"; then
  echo "ok: configure without the test libraries"
else
  echo "FAIL: configure without the test libraries ($log):"
  cat "$log"
  failed=1
fi

# The browser edition's font tool needs zlib alone: `make web` installs no libpng.
log=$out/no-libpng.log
rm -rf "$out/no-libpng"
if cmake -S "$src" -B "$out/no-libpng" -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DKELTUN_TESTS=OFF -DKELTUN_BENCH=OFF \
    >"$log" 2>&1 && cmake --build "$out/no-libpng" -j "$jobs" --target keltun-vgafont >>"$log" 2>&1; then
  echo "ok: keltun-vgafont without libpng"
else
  echo "FAIL: keltun-vgafont without libpng ($log):"
  tail -n 30 "$log"
  failed=1
fi

exit $failed
