#!/usr/bin/env bash
# The style that the build checks: clang-format (.clang-format) over every
# C++ file in git, ShellCheck (.shellcheckrc) over every shell script in git,
# pyflakes over every Python file in git, ESLint (web/eslint.config.js) over
# the page, its tests, the bench and the build's scripts, clang-tidy
# (.clang-tidy, every finding an error) over each of the repository's sources
# in the build's compile_commands.json, and one tier label on every ctest
# test.
#
# usage: lint.sh [BUILD_DIR] [JOBS]
#        lint.sh --format      formats every C++ file in place instead
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --format ]; then
  cd "$src"
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
  exit 0
fi
build=$(cd "${1:-build}" && pwd)
jobs=${2:-$(nproc)}
cd "$src"

status=0
mapfile -t files < <(git ls-files '*.cpp' '*.h')
echo "clang-format: ${#files[@]} files"
clang-format --dry-run -Werror "${files[@]}" || status=1

mapfile -t scripts < <(git ls-files '*.sh')
command -v shellcheck >/dev/null || { echo "shellcheck is not installed (scripts/deps.sh installs it)"; exit 1; }
echo "shellcheck: ${#scripts[@]} files"
shellcheck -x "${scripts[@]}" || status=1

mapfile -t pythons < <(git ls-files '*.py')
pyflakes=$(command -v pyflakes3 || command -v pyflakes || true)
[ -n "$pyflakes" ] || { echo "pyflakes is not installed (pyflakes3, scripts/deps.sh installs it)"; exit 1; }
echo "pyflakes: ${#pythons[@]} files"
"$pyflakes" "${pythons[@]}" || status=1

# ESLint from web/package-lock.json, installed there as the browser tests do.
command -v npm >/dev/null || { echo "npm is not installed (scripts/deps.sh installs it)"; exit 1; }
(cd web && { [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund --silent; })
echo "eslint: web/"
(cd web && node_modules/.bin/eslint --max-warnings 0 .) || status=1

[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure the build first"; exit 1; }
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
[ -n "$tidy" ] || { echo "run-clang-tidy is not installed (clang-tidy, scripts/deps.sh installs it)"; exit 1; }
start=$SECONDS
# Sources of this tree only, not what the build generates or fetches.
# Every finding counts, though the settings leave warnings as warnings.
if "$tidy" -p "$build" -j "$jobs" -quiet "^$src/(?!build)" >"$build/clang-tidy.log" 2>&1 &&
  ! grep -qE '(warning|error):' "$build/clang-tidy.log"; then
  echo "clang-tidy: clean ($((SECONDS - start)) s)"
else
  sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E '(warning|error):' | sort -u
  echo "clang-tidy: findings above ($((SECONDS - start)) s; the whole log is $build/clang-tidy.log)"
  status=1
fi

unlabelled=$(cd "$build" && ctest -N -LE '^(unit|golden|e2e|browser|package|soak)$' | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -n "$unlabelled" ]; then
  echo "tests without a tier label:"
  echo "$unlabelled"
  status=1
fi
exit $status
