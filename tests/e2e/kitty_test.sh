#!/usr/bin/env bash
# A terminal with the kitty keyboard protocol and synchronized output (played
# here through a pseudo-terminal): KELTUN finds both from the answers to its
# queries, pushes its key flags, reads CSI u keys (a Shift alone ends a pause
# without leaving a key), wraps frames in mode 2026, and pops the flags at
# the end.
set -u
python3 - "$(readlink -f "$1")" <<'PY'
import fcntl, os, pty, select, struct, sys, termios, time

binary = sys.argv[1]
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.environ["TERM"] = "xterm-kitty"
    os.execv(binary, [binary])

out = b""

def pump(seconds):
    global out
    end = time.time() + seconds
    while time.time() < end:
        r, _, _ = select.select([fd], [], [], max(0.0, end - time.time()))
        if not r:
            return
        try:
            data = os.read(fd, 65536)
        except OSError:
            return
        if not data:
            return
        # Answer the queries the way kitty does.
        if b"\x1b[?u" in data:
            os.write(fd, b"\x1b[?0u")
        if b"\x1b[?2026$p" in data:
            os.write(fd, b"\x1b[?2026;2$y")
        if b"\x1b[c" in data:
            os.write(fd, b"\x1b[?62;22c")
        out += data

def wait_for(text, seconds=10):
    end = time.time() + seconds
    while text not in out:
        if time.time() > end:
            sys.exit(f"FAIL: never saw {text!r}")
        pump(0.05)

def fail(why):
    sys.exit("FAIL: " + why)

wait_for("▌▌▌".encode())
wait_for(b"\x1b[>31u")
shift_alone = b"\x1b[57441;2u\x1b[57441;1:3u"  # press, release
os.write(fd, shift_alone)
wait_for(b"PINE AND FLINT")
# The first frame goes before the answers; the next one knows mode 2026.
pushed = out.index(b"\x1b[>31u")
if b"\x1b[?2026h" in out[:pushed]:
    fail("synchronized output used before the terminal said it has it")
if b"\x1b[?2026h" not in out[pushed:out.index(b"PINE AND FLINT")]:
    fail("frames are not wrapped in synchronized output")
os.write(fd, shift_alone)
wait_for(b"M E N U")
pump(0.5)
if b"WRONG KEY" in out:
    fail("a Shift pressed alone was taken as a key")
os.write(fd, b"\x1b[102;2;70u\x1b[102;2:3u")  # Shift+F, typing F
wait_for(b"Thanks for using KELTUN")
os.write(fd, shift_alone)
wait_for(b"KELTUN HAS RETURNED CONTROL")
end = time.time() + 10
status = None
while time.time() < end:
    pump(0.05)
    done, st = os.waitpid(pid, os.WNOHANG)
    if done:
        status = st
        break
if status is None:
    fail("did not end")
pump(0.2)
if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0):
    fail(f"exit status {status:#x}")
tail = out.rsplit(b"KELTUN HAS RETURNED CONTROL", 1)[1]
for seq, what in ((b"\x1b[<u", "kitty flags popped"), (b"\x1b[?2004l", "paste mode off"),
                  (b"\x1b[?25h", "cursor shown"), (b"\x1b[11H", "cursor at row 11")):
    if seq not in tail:
        fail(f"at the end: {what} ({seq!r} missing from {tail!r})")
print("PASS")
PY
