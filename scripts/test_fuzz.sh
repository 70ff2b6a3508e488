#!/usr/bin/env bash
# Each fuzzer for a fixed time, only where clang's libFuzzer is installed
# (scripts/deps.sh test installs it).
#
# usage: test_fuzz.sh BUILD_DIR [JOBS] [SECONDS]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
seconds=${3:-60}

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "clang's libFuzzer is not installed: fuzzing skipped"
  exit 0
fi

cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELTUN_WERROR=ON \
  -DKELTUN_FUZZ=ON -DKELTUN_TESTS=OFF -DKELTUN_BENCH=OFF -DKELTUN_FUZZ_SECONDS="$seconds"
cmake --build "$dir" -j "$jobs"
cd "$dir"
source "$src/scripts/sanitizer_options.sh" fuzz/fuzz_entry -runs=0
ctest --output-on-failure -j "$jobs" -R '^fuzz[.]'
for log in fuzz/logs/*.log; do
  echo "$(basename "$log" .log): $(grep -h '^stat::number_of_executed_units' "$log")"
done
