#!/usr/bin/env bash
# keltun-vgafont: 256 glyphs of 16 rows from the 8x16 console font; a font of
# another size is refused with a reason.
set -u
tool=$1
fonts=/usr/share/consolefonts
[ -f "$fonts/default8x16.psf.gz" ] || { echo "console-data is not installed: skipped"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$tool" "$fonts/default8x16.psf.gz" "$out/font.js" || fail "the 8x16 font was refused"
glyphs=$(sed -n 's/^export const KELTUN_VGA_FONT = "\(.*\)";$/\1/p' "$out/font.js" | base64 -d | wc -c)
[ "$glyphs" = 4096 ] || fail "glyph table of $glyphs bytes, want 256 x 16"
# Code 219 (the full block) is 16 rows of 0xFF, at its code page 437 place.
full=$(sed -n 's/^export const KELTUN_VGA_FONT = "\(.*\)";$/\1/p' "$out/font.js" | base64 -d |
  od -An -v -tx1 -j $((219 * 16)) -N 16 | tr -d ' \n')
[ "$full" = "$(printf 'ff%.0s' {1..16})" ] || fail "code 219 is $full"

if [ -f "$fonts/default8x9.psf.gz" ]; then
  msg=$("$tool" "$fonts/default8x9.psf.gz" "$out/small.js" 2>&1) && fail "an 8x9 font was taken"
  [[ "$msg" == *"not 8x16"* ]] || fail "reason: $msg"
  [ ! -e "$out/small.js" ] || fail "wrote a table for the wrong font"
fi
"$tool" 2>/dev/null && fail "no arguments were taken"
echo PASS
