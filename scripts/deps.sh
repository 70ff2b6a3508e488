#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, if missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux python3
  # the manual page check, the Debian package and the screenshot tool
  man-db groff-base dpkg-dev libpng-dev zlib1g-dev console-data
  # the fuzzers; g++ brings the sanitizer runtimes
  clang libclang-rt-14-dev
  # the end-to-end tests that slow a save down, and run it as an ordinary user
  strace util-linux
  # the browser edition and its tests in Chromium
  emscripten chromium nodejs)
# npm comes with some builds of nodejs and as a package of its own in Debian's.
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
