#!/usr/bin/env bash
# The browser edition's tests in Chromium, on a page that `make web` built.
# Skipped (77) where the page, Chromium or the test packages are missing,
# unless KELTUN_BROWSER_REQUIRED is set (as `make test-web` does).
#
# usage: browser_check.sh PAGE
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
page=${KELTUN_WEB_PAGE:-$1}
missing() {
  echo "$*"
  [ -n "${KELTUN_BROWSER_REQUIRED:-}" ] && exit 1
  exit 77
}
[ -f "$page" ] || missing "no page at $page (make web builds it)"
test_page=${KELTUN_WEB_TEST_PAGE:-$src/build-web/web/test-page/index.html}
[ -f "$test_page" ] || missing "no test page at $test_page (make web builds it)"
[ -x "${KELTUN_CHROMIUM:-/usr/bin/chromium}" ] || missing "chromium is not installed"
command -v node >/dev/null || missing "node is not installed"
[ -d "$src/web/node_modules/playwright-core" ] || missing "playwright-core is not installed (npm ci in web/)"
cd "$src/web"
KELTUN_WEB_PAGE=$page KELTUN_WEB_TEST_PAGE=$test_page exec node --test tests/*.test.mjs
