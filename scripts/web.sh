#!/usr/bin/env bash
# The browser edition: emscripten builds the libraries again in WEB_BUILD, the
# native build in BUILD converts the console font, and WEB_OUT ends up with
# one index.html that works from any static server or straight from disk.
#
# usage: web.sh BUILD WEB_BUILD WEB_OUT [JOBS]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$1
web_build=$2
mkdir -p "$3"
web_out=$(cd "$3" && pwd)
jobs=${4:-$(nproc 2>/dev/null || echo 2)}
# Debian's emcc finds its JavaScript modules only here.
export NODE_PATH=/usr/share/nodejs

# Configured again, so that a tree that `make run` made first finds zlib.
cmake -S "$src" -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target keltun-vgafont
command -v emcmake >/dev/null || { echo "emscripten is not installed (scripts/deps.sh web installs it)" >&2; exit 1; }
vgafont=$(cd "$build" && pwd)/tools/vgafont/keltun-vgafont
[ -f "$web_build/CMakeCache.txt" ] ||
  emcmake cmake -S "$src" -B "$web_build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DKELTUN_WERROR=ON \
    -DKELTUN_TESTS=OFF -DKELTUN_BENCH=OFF -DKELTUN_VGAFONT="$vgafont" -DKELTUN_WEB_OUT="$web_out"
cmake --build "$web_build" -j "$jobs"
