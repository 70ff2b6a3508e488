#!/usr/bin/env bash
# Saving over whatever stands at TESTBOX.BAS, in a real terminal, where only
# a real process can show it: a failing write under a file size limit
# (ulimit -f 0, which raises SIGXFSZ), directories and files that refuse an
# ordinary user (root ignores permission bits, so such rows run the binary as
# nobody through setpriv), ACLs and extended attributes, huge files under a
# memory limit, faults injected into fsync, into the restore's writes and
# into the copy of an attribute (an LD_PRELOAD shim), an in-place save whose
# put-back meets a byte-exact size limit or writes that keep failing, calls
# interrupted by a signal, the temporary file's mode as created, a device
# name swapped for a symlink and a FIFO or for another device's node on the
# same inode, closed standard descriptors and a blocked signal mask. Afterwards the contents, mode, owner and links are what they should
# be, and no temporary .TESTBOX.BAS.* is left anywhere.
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

# One row: name | who runs the binary | how it runs | the report.
# "saved" means no report: the save went through; "either" that a race
# decides. How it runs is "none" or a comma-separated list of:
#   fsize        ulimit -f 0          fsize1   ulimit -f 1 (512 bytes)
#   fsize60      a limit of exactly 60 bytes (prlimit)
#   vmem         ulimit -v 3000000    closed   descriptors 0, 1 and 2 closed
#   blocked      SIGWINCH and SIGCONT blocked by the caller
#   fail:CALLS   the shim fails these calls (fsync, pwrite, write@N from the
#                Nth write to a file on, fsetxattr; reuse swaps the device)
#   eintr:CALLS  the shim interrupts each of these calls once (EINTR)
#   log          the shim logs the temporary file's mode to $top/log
rows=(
  "regular|me|fsize|Disk full"
  "suid_link|me|fsize|Disk full"
  "hard_link|me|fsize|Disk full"
  "other_owner|root|fsize|Disk full"
  "readonly_dir|user|none|saved"
  "readonly_dir|user|fsize|Disk full"
  "sticky_dir|user|none|saved"
  "sticky_dir|user|fsize|Disk full"
  "acl_xattr|me|none|saved"
  "acl_xattr|me|fail:fsetxattr|saved"
  "huge_sparse_link|me|vmem|saved"
  "big_link|me|fsize1,fail:fsync|Device I/O error"
  "restore_fails|me|fail:fsync:pwrite|Device I/O error"
  "exact_limit|me|fsize60|Disk full"
  "exact_limit_stuck|me|fsize60,fail:pwrite|Disk full"
  "grown_link|me|fail:write@2:pwrite|Device I/O error"
  "regular|me|eintr:fsync|saved"
  "long_link|me|eintr:fsync:ftruncate:write:pwrite:pread|saved"
  "temp_mode|me|log|saved"
  "temp_owner|root|log|saved"
  "device_reuse|root|fail:reuse|Path/File access error"
  "device_swap|root|none|either"
  "write_only|user|none|Permission denied"
  "regular|me|fsize,closed|Disk full"
  "regular|me|blocked|saved"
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

# An access ACL (the group bits of 660 are its mask) and a user attribute.
setup_acl_xattr() {
  cp "$work/old.bas" "$d/TESTBOX.BAS"
  chmod 0660 "$d/TESTBOX.BAS"
  setfacl -m "u:nobody:rw-,g::r--,m::rw-" "$d/TESTBOX.BAS" || return 1
  setfattr -n user.keltun -v kept "$d/TESTBOX.BAS" || return 1
  getfacl -cp "$d/TESTBOX.BAS" >"$top/acl.before"
}
check_acl_xattr() {
  want_bytes "$d/TESTBOX.BAS" "$1"
  kt_expect_eq "$(stat -c '%F %a %h' "$d/TESTBOX.BAS")" "regular file 660 1" "kind, mode, links"
  kt_expect_eq "$(getfacl -cp "$d/TESTBOX.BAS")" "$(cat "$top/acl.before")" "the ACL"
  kt_expect_eq "$(getfattr --absolute-names --only-values -n user.keltun "$d/TESTBOX.BAS")" "kept" "the user attribute"
}

# 8 GiB, sparse, hard-linked: rewritten in place in a few KB of memory.
setup_huge_sparse_link() {
  cp "$work/old.bas" "$d/TESTBOX.BAS"
  truncate -s 8G "$d/TESTBOX.BAS"
  ln "$d/TESTBOX.BAS" "$o/twin"
}
check_huge_sparse_link() {
  if [ "$1" = saved ]; then want_bytes "$o/twin" saved; else kt_expect_eq "$(stat -c %s "$o/twin")" 8589934592 "size"; fi
  kt_expect_eq "$(stat -c '%i %h' "$d/TESTBOX.BAS")" "$(stat -c '%i 2' "$o/twin")" "inode, links"
}

# TESTBOX.BAS as a copy of $1, hard-linked from $o/twin.
linked_copy() { cp "$1" "$d/TESTBOX.BAS" && ln "$d/TESTBOX.BAS" "$o/twin"; }
# The twin holds the bytes of $1 and is still TESTBOX.BAS.
twin_holds() {
  cmp -s "$o/twin" "$1" || kt_fail "$name: not $(basename "$1"): $(stat -c %s "$o/twin") bytes, $(head -c 40 "$o/twin" | od -An -c | head -2)"
  kt_expect_eq "$(stat -c '%i %h' "$d/TESTBOX.BAS")" "$(stat -c '%i 2' "$o/twin")" "inode, links"
}

# 10 MB, hard-linked, a 512-byte size limit and fsync failing: putting back
# the few bytes the save overwrote stays within the limit.
setup_big_link() {
  python3 -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1], "rb").read() + b"REM" * 3495254 + b"\r\n")' \
    "$work/old.bas" >"$top/big.bas"
  linked_copy "$top/big.bas"
}
check_big_link() { twin_holds "$top/big.bas"; }

# fsync fails and so do the restore's writes: the save goes forward, and the
# new file stands whole (not its bytes over the old file's tail).
setup_restore_fails() {
  { cat "$work/old.bas"; printf 'REM %0400d\r\n' 0; } >"$top/long.bas"
  linked_copy "$top/long.bas"
}
check_restore_fails() { twin_holds "$work/new.bas"; }

# 17,000 bytes, hard-linked, and a file size limit of exactly 60 bytes: the
# save's first 60 bytes go in, the 61st is refused, and those 60 are put back.
setup_exact_limit() {
  python3 -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1], "rb").read().ljust(16998, b"R") + b"\r\n")' \
    "$work/old.bas" >"$top/17000.bas"
  linked_copy "$top/17000.bas"
}
check_exact_limit() { twin_holds "$top/17000.bas"; }

# The same, and the writes that would put the 60 bytes back fail too, as do
# those that would finish the new file: neither can be had, and the program
# says so below its report.
setup_exact_limit_stuck() { setup_exact_limit; }
check_exact_limit_stuck() {
  head -c 60 "$o/twin" >"$top/first60"
  head -c 60 "$work/new.bas" | cmp -s - "$top/first60" || kt_fail "exact_limit_stuck: not the new first 60 bytes: $(od -An -c "$top/first60")"
  kt_text | grep -qF "keltun: TESTBOX.BAS is damaged" || kt_fail "exact_limit_stuck: the damage is not told"
}

# Five bytes, hard-linked; the growth is written, then every write fails:
# cutting the growth off alone puts the old file back.
setup_grown_link() { printf 'OLD\r\n' >"$top/five.bas"; linked_copy "$top/five.bas"; }
check_grown_link() { twin_holds "$top/five.bas"; }

# Longer than the save and hard-linked, so that it is cut in place.
setup_long_link() { setup_restore_fails; }
check_long_link() { check_restore_fails "$1"; }

# The temporary file is its owner's alone until it has the old file's mode
# and owner, and has them before its first byte.
setup_temp_mode() { cp "$work/old.bas" "$d/TESTBOX.BAS"; chmod 0640 "$d/TESTBOX.BAS"; }
check_temp_mode() {
  want_bytes "$d/TESTBOX.BAS" "$1"
  kt_expect_eq "$(cat "$top/log")" "created 600 $(id -u):$(id -g)
written 640 $(id -u):$(id -g)" "the temporary file's mode"
}
setup_temp_owner() { setup_temp_mode && chown 4321:4322 "$d/TESTBOX.BAS"; }
check_temp_owner() {
  want_bytes "$d/TESTBOX.BAS" "$1"
  kt_expect_eq "$(cat "$top/log")" "created 600 $(id -u):$(id -g)
written 640 4321:4322" "the temporary file's mode and owner"
}

# /dev/null's numbers at TESTBOX.BAS, replaced between the look and the open
# by /dev/full's node on the same inode: only the device numbers tell.
setup_device_reuse() {
  mknod "$d/TESTBOX.BAS" c 1 3 || return 1
  : 2>/dev/null >"$d/TESTBOX.BAS" || return 1  # a file system mounted nodev
}
check_device_reuse() {
  kt_expect_eq "$(stat -c '%F %t:%T' "$d/TESTBOX.BAS")" "character special file 1:7" "the node swapped in"
}

# A device node whose name a loop swaps with a symlink to another file and
# with a FIFO: the save writes to the device or is refused; the other file
# is never written untruncated, and the FIFO never holds the save up.
setup_device_swap() {
  mknod "$d/TESTBOX.BAS" c 1 3 || return 1
  cp "$work/old.bas" "$o/victim"
  ln -s ../other/victim "$d/link"
  mkfifo "$d/fifo"
  python3 - "$d" "$top/stop" <<'PY' &
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
d, stop = sys.argv[1], sys.argv[2]
bas = os.path.join(d, "TESTBOX.BAS").encode()
while not os.path.exists(stop) and os.path.isdir(d):  # a failed run removes d
    for other in (b"link", b"fifo"):
        for _ in range(2):  # RENAME_EXCHANGE, and back
            libc.renameat2(-100, bas, -100, os.path.join(d.encode(), other), 2)
PY
  swapper=$!
}
check_device_swap() {
  touch "$top/stop"
  wait "$swapper"
  local now
  now=$(od -c "$o/victim")
  cmp -s "$o/victim" "$work/old.bas" || cmp -s "$o/victim" "$work/new.bas" ||
    kt_fail "device_swap: the other file holds a mix: $now"
  kt_expect_eq "$(stat -c '%F' "$d/TESTBOX.BAS" "$d/link" "$d/fifo" | sort | tr '\n' ' ')" \
    "character special file fifo symbolic link " "the three names"
}

# Another user's file that may be written but not read: in place there is
# no way back after a failure, so it is refused.
setup_write_only() { cp "$work/old.bas" "$d/TESTBOX.BAS"; chmod 0602 "$d/TESTBOX.BAS"; }
check_write_only() {
  want_bytes "$d/TESTBOX.BAS" "$1"
  kt_expect_eq "$(stat -c '%u %a %h' "$d/TESTBOX.BAS")" "0 602 1" "owner, mode, links"
}

# With SIGWINCH and SIGCONT blocked by the caller: the size notice still
# comes and goes, and a continued program still repaints what another
# process wrote over its screen.
while_blocked() {
  local pid
  pid=$(ps -o pid= --ppid "$KT_PANE_PID" | head -n1 | tr -d ' ')
  grep -E '^SigBlk' "/proc/$pid/status" | grep -qE '^SigBlk:\s*0+$' ||
    kt_fail "signals still blocked: $(grep -E '^SigBlk' "/proc/$pid/status")"
  kt_resize 60 20
  kt_wait_text "Ctrl+C quits."
  kt_resize 80 25
  kt_wait_gone "Ctrl+C quits."
  kt_wait_text "Thanks for using KELTUN"
  printf 'SCRIBBLED OVER THE SCREEN' >"$KT_TTY"
  kt_wait_text "SCRIBBLED OVER THE SCREEN"
  kill -STOP "$pid"
  kill -CONT "$pid"
  kt_wait_gone "SCRIBBLED OVER THE SCREEN"
}

want_bytes() {
  local want="$work/old.bas"
  [ "$2" = saved ] && want="$work/new.bas"
  cmp -s "$1" "$want" || kt_fail "$1 holds: $(od -c "$1" | head -5)"
}

shim=""
if command -v cc >/dev/null; then
  cc -shared -fPIC -o "$work/fail_calls.so" "$(dirname "$0")/shim/fail_calls.c" -ldl && shim="$work/fail_calls.so"
fi

ran=0
for row in "${rows[@]}"; do
  IFS='|' read -r name who how report <<<"$row"
  # KT_ONLY=NAME runs only the rows of that name, while working on one.
  [ -n "${KT_ONLY:-}" ] && [ "$name" != "$KT_ONLY" ] && continue
  runner=()
  prelude=()
  redirect=""
  fail=""
  eintr=""
  log=""
  for part in ${how//,/ }; do
    case $part in
      none) ;;
      fsize) prelude+=("ulimit -f 0") ;;
      fsize1) prelude+=("ulimit -f 1") ;;
      fsize60) runner+=(prlimit --fsize=60:60); command -v prlimit >/dev/null || runner=(none) ;;
      vmem) prelude+=("ulimit -v 3000000") ;;
      closed) redirect="<&- >&- 2>&-" ;;
      blocked) runner+=(python3 -c "'import os, signal, sys; signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGWINCH, signal.SIGCONT]); os.execv(sys.argv[1], sys.argv[1:])'") ;;
      fail:*) fail=${part#fail:}; fail=${fail//:/,} ;;
      eintr:*) eintr=${part#eintr:}; eintr=${eintr//:/,} ;;
      log) log=1 ;;
    esac
  done
  if [ "${runner[*]}" = none ]; then
    echo "$name: prlimit is missing: skipped"
    continue
  fi
  if [ -n "$fail$eintr$log" ] && [ -z "$shim" ]; then
    echo "$name: no C compiler for the fault shim: skipped"
    continue
  fi
  case $who in
    root)
      [ $root = 1 ] || { echo "$name: needs root to give a file to another user or make a device node: skipped"; continue; } ;;
    user)
      if [ $root = 1 ]; then
        command -v setpriv >/dev/null || { echo "$name: setpriv is missing: skipped"; continue; }
        runner+=(setpriv "--reuid=$nobody" "--regid=$nobody" --clear-groups)
      elif [ "$name" = sticky_dir ] || [ "$name" = write_only ]; then
        echo "$name: needs root to own a file the test user may not rename over or read: skipped"
        continue
      fi ;;
  esac
  outcome=failed
  [ "$report" = saved ] && outcome=saved
  echo "--- $name, runs with: $how, expected: $report"
  top="$work/$name-${how//[,:]/-}"
  d="$top/dir" o="$top/other"
  mkdir -p "$d" "$o"
  chmod 755 "$top" "$o"
  if ! "setup_$name"; then
    echo "$name: cannot be set up here (no ACLs, attributes or device nodes): skipped"
    continue
  fi
  {
    echo "#!/bin/sh"
    echo "cd \"$d\" || exit 99"
    for line in "${prelude[@]}"; do echo "$line"; done
    [ -n "$fail$eintr$log" ] && echo "export LD_PRELOAD=\"$shim\""
    [ -n "$fail" ] && echo "export KELTUN_FAIL=$fail"
    [ -n "$eintr" ] && echo "export KELTUN_EINTR=$eintr"
    [ -n "$log" ] && echo "export KELTUN_LOG=\"$top/log\""
    echo "exec ${runner[*]} \"$bin\" $redirect"
  } >"$top/keltun"
  chmod 755 "$top/keltun"
  kt_start "$top/keltun"
  trap 'kt_cleanup; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
  kt_save_full_box
  # F cuts the message's pause short, and the main menu takes it after a save.
  kt_wait_text "... SAVING BOX"
  kt_keys f
  if [ "$report" = either ]; then
    for _ in $(seq 1 200); do
      kt_text | grep -qF "Thanks for using KELTUN" && break
      kt_text | grep -qF "Hit any key to return to system" && break
      sleep 0.05
    done
    kt_text | grep -qF "Thanks for using KELTUN" && outcome=saved
    echo "    (the save was $outcome)"
  fi
  if [ "$outcome" = saved ]; then
    kt_wait_text "Thanks for using KELTUN"
    [ "$how" = blocked ] && while_blocked
    kt_keys x
    kt_wait_text "KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU"
    kt_keys x
    kt_expect_eq "$(kt_wait_exit)" "0" "$name: exit status"
  else
    kt_wait_text "Hit any key to return to system"
    [ "$report" = either ] ||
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
  KT_SOCK='' KT_DIR=''
  ran=$((ran + 1))
done
echo "PASS ($ran runs)"
