#!/usr/bin/env bash
# The browser tests in Debian's Chromium, driven by playwright-core from npm,
# against the page that scripts/web.sh builds: the `browser` tier of the
# native build, which must then run rather than skip.
#
# usage: test_web.sh BUILD WEB_BUILD WEB_OUT [JOBS]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v emcmake >/dev/null || [ ! -x /usr/bin/chromium ] || ! command -v npm >/dev/null; then
  # CI (KELTUN_CI set) runs every tier: a missing tool fails it there.
  if [ -n "${KELTUN_CI:-}" ]; then
    echo "emscripten, chromium or npm is not installed: under KELTUN_CI the browser tests must run (scripts/deps.sh installs them)" >&2
    exit 1
  fi
  echo "emscripten, chromium or npm is not installed: browser tests skipped (scripts/deps.sh installs them)"
  exit 0
fi
bash "$src/scripts/web.sh" "$@"
page=$(cd "$3" && pwd)/index.html
test_page=$(cd "$2" && pwd)/web/test-page/index.html
(cd "$src/web" && { [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund; })
cd "$1"
KELTUN_BROWSER_REQUIRED=1 KELTUN_WEB_PAGE=$page KELTUN_WEB_TEST_PAGE=$test_page ctest --output-on-failure -L '^browser$'
