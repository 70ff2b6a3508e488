#!/usr/bin/env bash
# Runs one time-boxed fuzzer and keeps its whole log; on a fault shows the
# log's end, where the report and the saved input are named.
set -uo pipefail
log=$1
shift
mkdir -p "$(dirname "$log")"
if "$@" >"$log" 2>&1; then
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log"
  exit 0
fi
tail -n 80 "$log"
exit 1
