#!/usr/bin/env bash
# Saving over whatever stands at TESTBOX.BAS, in a real terminal, where only
# a real process can show it: a failing write under a file size limit
# (ulimit -f 0, which raises SIGXFSZ), and directories that refuse an
# ordinary user (root ignores permission bits, so such rows run the binary as
# nobody through setpriv). Afterwards the contents, mode, owner and links are
# what they should be, and no temporary .TESTBOX.BAS.* is left anywhere.
# What a save does to links, devices and owners without a limit is checked
# in-process (CodeFileKeeps in tests/codefile_test.cpp).
source "$(dirname "$0")/lib.sh"
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/keltun-keep.XXXXXX")
chmod 755 "$work"
trap 'kt_cleanup; rm -rf "$work"' EXIT
# A copy that nobody may run too, wherever the build lives (a root-only home).
bin="$work/keltun-bin"
cp "$(readlink -f "$1")" "$bin"
chmod 755 "$bin"
root=0
[ "$(id -u)" = 0 ] && root=1
nobody=65534

printf 'CLS\r\nPRINT "OLD"\r\n' >"$work/old.bas"
printf 'CLS\r\nPRINT STRING$(160, 219 )\r\nFOR I%% = 3 TO 21\r\nPRINT STRING$(6, 219 ); SPACE$(68); STRING$(6, 219 )\r\nNEXT\r\nPRINT STRING$(160, 219 )\r\n' >"$work/new.bas"

# One row: name | who runs the binary | size limit (none or fsize) | the report.
# "saved" means no report: the save went through.
rows=(
  "regular|me|fsize|Disk full"
  "suid_link|me|fsize|Disk full"
  "hard_link|me|fsize|Disk full"
  "other_owner|root|fsize|Disk full"
  "readonly_dir|user|none|saved"
  "readonly_dir|user|fsize|Disk full"
  "sticky_dir|user|none|saved"
  "sticky_dir|user|fsize|Disk full"
)

# Each row's setup in $d (where the program saves) and $o (another
# directory, for link targets), and its checks afterwards; $1 is "saved" or
# "failed".
setup_regular() { cp "$work/old.bas" "$d/TESTBOX.BAS"; chmod 0640 "$d/TESTBOX.BAS"; }
check_regular() {
  want_bytes "$d/TESTBOX.BAS" "$1"
  kt_expect_eq "$(stat -c '%F %a %h' "$d/TESTBOX.BAS")" "regular file 640 1" "kind, mode, links"
}

setup_suid_link() { cp "$work/old.bas" "$o/prog"; chmod 4755 "$o/prog"; ln -s ../other/prog "$d/TESTBOX.BAS"; }
check_suid_link() {
  kt_expect_eq "$(readlink "$d/TESTBOX.BAS")" "../other/prog" "the link"
  want_bytes "$o/prog" "$1"
  # Never a setuid bit on the saved file; a failed save changes nothing.
  kt_expect_eq "$(stat -c %a "$o/prog")" "$([ "$1" = saved ] && echo 755 || echo 4755)" "target's mode"
}

setup_hard_link() { cp "$work/old.bas" "$d/TESTBOX.BAS"; chmod 0644 "$d/TESTBOX.BAS"; ln "$d/TESTBOX.BAS" "$o/twin"; }
check_hard_link() {
  want_bytes "$o/twin" "$1"
  kt_expect_eq "$(stat -c '%i %h %a' "$d/TESTBOX.BAS")" "$(stat -c '%i 2 644' "$o/twin")" "inode, links, mode"
}

setup_other_owner() { cp "$work/old.bas" "$d/TESTBOX.BAS"; chmod 0640 "$d/TESTBOX.BAS"; chown 4321:4322 "$d/TESTBOX.BAS"; }
check_other_owner() {
  want_bytes "$d/TESTBOX.BAS" "$1"
  kt_expect_eq "$(stat -c '%u:%g %a %h' "$d/TESTBOX.BAS")" "4321:4322 640 1" "owner, mode, links"
}

# The directory takes no new file, the file itself is writable.
setup_readonly_dir() { cp "$work/old.bas" "$d/TESTBOX.BAS"; chmod 0666 "$d/TESTBOX.BAS"; chmod 0555 "$d"; }
check_readonly_dir() {
  want_bytes "$d/TESTBOX.BAS" "$1"
  kt_expect_eq "$(stat -c '%u %a %h' "$d/TESTBOX.BAS")" "$(id -u) 666 1" "owner, mode, links"
}

# Another user's world-writable file in a sticky directory, which would
# refuse the rename.
setup_sticky_dir() { cp "$work/old.bas" "$d/TESTBOX.BAS"; chmod 0666 "$d/TESTBOX.BAS"; chmod 1777 "$d"; }
check_sticky_dir() {
  want_bytes "$d/TESTBOX.BAS" "$1"
  kt_expect_eq "$(stat -c '%u %a %h' "$d/TESTBOX.BAS")" "$(id -u) 666 1" "owner, mode, links"
}

want_bytes() {
  local want="$work/old.bas"
  [ "$2" = saved ] && want="$work/new.bas"
  cmp -s "$1" "$want" || kt_fail "$1 holds: $(od -c "$1" | head -5)"
}

ran=0
for row in "${rows[@]}"; do
  IFS='|' read -r name who limit report <<<"$row"
  runner=()
  case $who in
    root)
      [ $root = 1 ] || { echo "$name: needs root to give a file to another user: skipped"; continue; } ;;
    user)
      if [ $root = 1 ]; then
        command -v setpriv >/dev/null || { echo "$name: setpriv is missing: skipped"; continue; }
        runner=(setpriv "--reuid=$nobody" "--regid=$nobody" --clear-groups)
      elif [ "$name" = sticky_dir ]; then
        echo "$name: needs root to own a file the test user may not rename over: skipped"
        continue
      fi ;;
  esac
  outcome=failed
  [ "$report" = saved ] && outcome=saved
  echo "--- $name, size limit: $limit, expected: $report"
  top="$work/$name-$limit"
  d="$top/dir" o="$top/other"
  mkdir -p "$d" "$o"
  chmod 755 "$top" "$o"
  "setup_$name"
  cat >"$top/keltun" <<WRAP
#!/bin/sh
cd "$d" || exit 99
$([ $limit = fsize ] && echo "ulimit -f 0")
exec ${runner[*]} "$bin"
WRAP
  chmod 755 "$top/keltun"
  kt_start "$top/keltun"
  trap 'kt_cleanup; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
  kt_save_full_box
  # F cuts the message's pause short, and the main menu takes it after a save.
  kt_wait_text "... SAVING BOX"
  kt_keys f
  if [ "$outcome" = saved ]; then
    kt_wait_text "Thanks for using KELTUN"
    kt_keys x
    kt_wait_text "KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU"
    kt_keys x
    kt_expect_eq "$(kt_wait_exit)" "0" "$name: exit status"
  else
    kt_wait_text "Hit any key to return to system"
    kt_text | grep -qF "$report in line 0 of module KELTUN" || kt_fail "$name: no report of $report"
    kt_wait_key
    kt_keys x
    kt_expect_eq "$(kt_wait_exit)" "1" "$name: exit status"
  fi
  kt_stty_same
  "check_$name" "$outcome"
  left=$(find "$top" -name '.TESTBOX.BAS.*')
  [ -z "$left" ] || kt_fail "$name: temporary file left: $left"
  chmod 755 "$d"
  kt_cleanup
  KT_SOCK= KT_DIR=
  ran=$((ran + 1))
done
echo "PASS ($ran runs)"
