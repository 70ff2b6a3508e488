#!/usr/bin/env bash
# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
# The end-to-end and browser tests drive the plain binary or the page and do
# not run twice, nor does the package, which builds from the sources.
#
# usage: test_sanitize.sh BUILD_DIR [JOBS]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
jobs=${2:-$(nproc 2>/dev/null || echo 2)}

cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELTUN_WERROR=ON -DKELTUN_SANITIZE=ON \
  -DKELTUN_BENCH=OFF
cmake --build "$dir" -j "$jobs"
cd "$dir"
source "$src/scripts/sanitizer_options.sh" tests/keltun_host_tests --gtest_filter=-
ctest --output-on-failure -j "$jobs" -LE '^(e2e|browser|package)$'
