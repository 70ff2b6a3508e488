#!/usr/bin/env bash
# The terminal goes away under the program (its pseudo-terminal is closed):
# it ends at once instead of spinning, with SIGHUP or, when SIGHUP is
# ignored (nohup), by reading the end of its input.
set -u
python3 - "$(readlink -f "$1")" <<'PY'
import fcntl, os, pty, signal, struct, sys, termios, time

binary = sys.argv[1]

def run(ignore_hup):
    pid, master = pty.fork()
    if pid == 0:
        if ignore_hup:
            signal.signal(signal.SIGHUP, signal.SIG_IGN)
        os.environ["TERM"] = "xterm-256color"
        os.execv(binary, [binary])
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen = b""
    deadline = time.time() + 10
    while "▌".encode() not in seen:
        if time.time() > deadline:
            sys.exit("FAIL: no first frame")
        seen += os.read(master, 65536)
    os.close(master)
    start = time.time()
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return status, time.time() - start
        if time.time() - start > 5:
            os.kill(pid, signal.SIGKILL)
            sys.exit("FAIL: still running 5 s after the terminal went away")
        time.sleep(0.01)

status, took = run(ignore_hup=False)
if not (os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGHUP):
    sys.exit(f"FAIL: want death by SIGHUP, got status {status:#x}")
status, took2 = run(ignore_hup=True)
if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 1):
    sys.exit(f"FAIL: want exit status 1 with SIGHUP ignored, got {status:#x}")
if max(took, took2) > 1.0:
    sys.exit(f"FAIL: took {took:.2f} s and {took2:.2f} s to end")
print(f"PASS (ended {took * 1000:.1f} ms and {took2 * 1000:.1f} ms after the hang-up)")
PY
