#!/usr/bin/env bash
# Installs the Debian packages that a build needs, if missing.
#
# usage: deps.sh [--dry-run] [run|test]
#   run   what building and starting the program needs (`make run`)
#   test  that and everything the tests, the package and the tools need
#         (`make test`, `make package`); the default
#   --dry-run  only prints what it would install
set -euo pipefail

run_packages=(cmake ninja-build g++)

test_packages=(
  # the unit and end-to-end tests and the benchmarks
  pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux python3
  # the manual page check, the Debian package and the screenshot tool
  man-db groff-base build-essential dpkg-dev debhelper lintian libpng-dev zlib1g-dev console-data
  # the fuzzers and the clang build; g++ brings the sanitizer runtimes
  clang libclang-rt-14-dev
  # the end-to-end tests that slow a save down, and run it as an ordinary user
  strace util-linux
  # the browser edition and its tests in Chromium
  emscripten chromium nodejs
)
# npm comes with some builds of nodejs and as a package of its own in Debian's.
command -v npm >/dev/null || test_packages+=(npm)

dry_run=0
if [ "${1:-}" = --dry-run ]; then
  dry_run=1
  shift
fi
case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: deps.sh [--dry-run] [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  [ $dry_run -eq 1 ] && echo "Nothing to install"
  exit 0
fi
if [ $dry_run -eq 1 ]; then
  echo "Would install: ${missing[*]}"
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Please install: ${missing[*]}" >&2
  exit 1
fi
