#!/usr/bin/env bash
# The manual page: formats without a warning, and man shows what a user looks for.
set -euo pipefail
page=$1

# The page is dated and versioned as the release that debian/changelog
# records last, so that neither is left behind when a release is made.
changelog=$(dirname "$0")/../debian/changelog
release=$(sed -nE '1s/^keltun \(([^)]+)\).*/\1/p' "$changelog")
released=$(date -u -d "$(sed -nE '0,/^ -- /s/^ -- .*>  (.*)$/\1/p' "$changelog")" +%F)
th=$(grep -m1 '^\.TH ' "$page")
if [ "$th" != ".TH KELTUN 1 $released \"keltun $release\" \"User Commands\"" ]; then
  echo "the page says: $th"
  echo "debian/changelog's last release: $release of $released"
  exit 1
fi
if ! command -v man >/dev/null || ! command -v groff >/dev/null; then
  echo "man or groff missing (scripts/deps.sh installs man-db and groff-base)"
  exit 77
fi

# A plain ASCII terminal as well as a UTF-8 one.
warnings=$(groff -man -ww -z -Tascii "$page" 2>&1; groff -man -ww -z -Tutf8 "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warns:"
  echo "$warnings"
  exit 1
fi

export LC_ALL=C.UTF-8 MANWIDTH=80
text=$(man -l "$page" 2>&1)
# Phrases are looked for in one long line, unhyphenated.
flat=$(MANROFFOPT=-rHY=0 man -l "$page" 2>&1 | tr -s ' \n' '  ')
failed=0
expect() {
  if ! grep -qF -- "$1" <<<"$flat"; then
    echo "missing from the formatted page: $1"
    failed=1
  fi
}
for section in NAME SYNOPSIS DESCRIPTION OPTIONS SCREENS KEYS FILES "EXIT STATUS" DIAGNOSTICS ENVIRONMENT NOTES EXAMPLES; do
  expect "$section"
done
# Each screen, the six main-menu options, the line editor keys, the file and
# the terminals.
for phrase in "Title screens" "Main menu" "ASCII tour" "Character close-up" "Border suggestions" \
    "Full-screen box" "Located box" "Roll-your-own menu" "Roll-your-own boxes" "Special box gallery" \
    "Special box designs A to L" "Save menu" "Redo menu" "Closing screen" \
    "ASCII TOUR" "FULL SCREEN BOXES" "LOCATED BOXES" "SPECIAL BOXES" "ROLL YOUR OWN BOX" "EXIT VORPA" \
    "Ctrl+Left (Ctrl+B)" "Ctrl+Right (Ctrl+F)" "Home (Ctrl+K)" "End (Ctrl+N)" "Ctrl+End (Ctrl+E)" \
    "Esc (Ctrl+U)" "Ins (Ctrl+R)" "Tab (Ctrl+I)" "Backspace (Ctrl+H)" "*Break*" \
    "TESTBOX.BAS" "carriage return and line feed" "code page 437" "COLORTERM" "kitty keyboard protocol" \
    "tmux" "no options" "keltun [--help | --version]" "keltun: takes no arguments (try --help)"; do
  expect "$phrase"
done
# Every line fits the 80 columns it was formatted for.
while IFS= read -r line; do
  if [ ${#line} -gt 80 ]; then
    echo "wider than 80 columns: $line"
    failed=1
  fi
done <<<"$text"
exit $failed
