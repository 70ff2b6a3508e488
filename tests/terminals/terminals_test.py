#!/usr/bin/env python3
"""KELTUN in real terminal emulators, on an X server of its own (Xvfb).

    terminals_test.py KELTUN [TERMINAL ...]

Each installed terminal of TERMINALS (all of them by default) is started with
its default settings, an empty HOME and 80x25 cells, runs KELTUN in a
directory of its own, and is typed at with xdotool as a user would type:

  * A typed answer that only the right keys turn into 219: Insert, Delete,
    Ctrl+End, keypad Del, Alt+5 and Alt+x (which must not type), ended with
    keypad Enter, then the save menu's 1 and keypad Enter, then F to leave.
    The saved TESTBOX.BAS must be the full-screen box's bytes exactly, and
    the exit status 0.
  * While the answer waits, the cursor must show over the black cells: in
    the terminals that draw it in a colour of their own (urxvt, mlterm) some
    pixels take the light grey that KELTUN asks for.
  * After the end the terminal is as it was: the tty settings, the cursor
    keys in their normal form (keypad-transmit mode off), Alt as the caller
    had it, and no grey cursor left behind.

Prints one line per terminal with its time, and the ones it skipped. Exits 77
when there is no Xvfb or xdotool, or no terminal to try; with KELTUN_CI set,
anything not installed fails instead.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# CI runs every tier: there a terminal or tool that is not installed fails.
CI = bool(os.environ.get("KELTUN_CI"))
GREY = (0xAA, 0xAA, 0xAA)
MIN_CURSOR_RUN = 5  # pixels; a cell is 6 or more wide
# The saved file that the keys below must produce: the full-screen box of 219.
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden", "full-screen-saved.bas")

# How each terminal is started: its binary, then the arguments for a title,
# 80x25 cells and a command. Nothing else is set: default settings.
TERMINALS = {
    "xterm": lambda cmd: ["xterm", "-T", "keltun", "-geometry", "80x25", "-e"] + cmd,
    "st": lambda cmd: ["st", "-t", "keltun", "-g", "80x25", "-e"] + cmd,
    "urxvt": lambda cmd: ["urxvt", "-title", "keltun", "-geometry", "80x25", "-e"] + cmd,
    "alacritty": lambda cmd: ["alacritty", "-t", "keltun", "-o", "window.dimensions.columns=80",
                              "-o", "window.dimensions.lines=25", "-e"] + cmd,
    "kitty": lambda cmd: ["kitty", "-T", "keltun", "-o", "initial_window_width=80c",
                          "-o", "initial_window_height=25c", "-o", "remember_window_size=no"] + cmd,
    "mlterm": lambda cmd: ["mlterm", "-T", "keltun", "-g", "80x25", "-e"] + cmd,
}
# Where the cursor is drawn in a colour of the terminal's own, which is black
# in their default black-on-white: only KELTUN's colour makes it show.
OWN_CURSOR_COLOUR = {"urxvt", "mlterm"}
# urxvt 9.30 knows no OSC 112 and does not answer OSC 12 ?, so the cursor
# colour cannot be given back.
CURSOR_COLOUR_STAYS = {"urxvt"}
# Those that send Alt as the 8th bit (UTF-8) unless asked otherwise.
EIGHT_BIT_META = {"xterm", "mlterm"}

PPOLL = {"x86_64": 271, "aarch64": 73, "riscv64": 73, "i686": 309}.get(os.uname().machine)

# The typed answer, key by key (xdotool names), after the 9 that the second
# title screen's key leaves queued: each key's result if it is read right.
ANSWER = [
    "9", "9",        # 999
    "Home",          # at the start
    "Delete",        # 99      (st: CSI P, not F1)
    "Insert",        # insert mode (st: CSI 4h)
    "2",             # 299
    "ctrl+End",      # 2       (st: CSI J)
    "alt+5",         # a bell  (8-bit meta: µ, and the answer is refused)
    "alt+x",         # a bell
    "1", "x",        # 21x     (overwrite again: Ctrl+End ends insert mode)
    "Left",          # on the x
    "KP_Delete",     # 21      (mlterm: SS3 n, its only form)
    "9",             # 219
    "KP_Enter",      # ends it (alacritty: LF)
]
AFTER = ["1", "KP_Enter", "f"]  # save, and leave from the main menu


# Run in the terminal once KELTUN has ended: the bytes of the next keys.
AFTER_END = """import os, select, sys, termios, tty
old = termios.tcgetattr(0)
tty.setraw(0)
got = b""
open(sys.argv[1] + ".ready", "w").close()
while not got.endswith(b"q"):
    if select.select([0], [], [], 10)[0] == []:
        break
    got += os.read(0, 64)
termios.tcsetattr(0, termios.TCSANOW, old)
open(sys.argv[1] + ".new", "wb").write(got)
os.rename(sys.argv[1] + ".new", sys.argv[1])
"""


class Failure(Exception):
    pass


def run(args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30,
                          **kw).stdout


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=[w], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        display = f.readline().strip()
    if not display:
        xvfb.kill()
        raise Failure("Xvfb did not start")
    return xvfb, ":" + display


def grey_run_now(env, window):
    """The longest row of pixels in KELTUN's cursor grey in the window. A
    cursor is a solid bar of a cell's width; the glyphs' smoothed edges give
    a stray pixel of that grey here and there, never a row of them."""
    data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=env, check=True,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30).stdout
    # P6: magic, width, height, maximum, then the pixels.
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise Failure("unexpected screenshot format")
    width = int(fields[1])
    px = fields[4]
    grey = bytes(GREY)
    best = run = 0
    for i in range(0, len(px) - 2, 3):
        if i // 3 % width == 0:
            run = 0
        run = run + 1 if px[i:i + 3] == grey else 0
        best = max(best, run)
    return best


def grey_cursor(env, window, tries=8):
    """Whether one of a few screenshots shows a cursor in KELTUN's grey: it
    blinks, so one of them catches it on."""
    for _ in range(tries):
        if grey_run_now(env, window) >= MIN_CURSOR_RUN:
            return True
        time.sleep(0.15)
    return False


def keltun_pid(parent_dir):
    try:
        with open(os.path.join(parent_dir, "pid")) as f:
            return int(f.read())
    except (OSError, ValueError):
        return None


def waiting(pid, untimed):
    """Whether the process is blocked in ppoll (with no timeout, if asked)."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            call = f.read().split()
    except PermissionError:
        # Hidden from us (ptrace rules): a pause long enough on any machine.
        time.sleep(1.5)
        return True
    except OSError:
        return False
    return bool(call) and call[0] == str(PPOLL) and (not untimed or call[3] == "0x0")


def wait_until(what, limit, test):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if test():
            return
        time.sleep(0.05)
    raise Failure(what)


def phase(what):
    if os.environ.get("KELTUN_TERMINALS_TRACE"):
        print(f"  {time.monotonic():.2f} {what}", flush=True)


def keys(env, names):
    phase(" ".join(names))
    for k in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", k], env=env, check=True, timeout=30)
        time.sleep(0.08)


def try_terminal(name, keltun, display):
    work = tempfile.mkdtemp(prefix=f"keltun-{name}.")
    home = os.path.join(work, "home")
    run_dir = os.path.join(work, "run")
    os.mkdir(home)
    os.mkdir(run_dir)
    # The wrapper: the tty's settings before and after, KELTUN's status, then
    # what the terminal sends for a few keys once KELTUN has gone.
    with open(os.path.join(work, "after.py"), "w") as f:
        f.write(AFTER_END)
    wrapper = os.path.join(work, "run.sh")
    with open(wrapper, "w") as f:
        f.write(f"""cd "{run_dir}"
stty -g >"{work}/stty.before"
sh -c 'echo $$ >"$1"; exec "$0"' "{keltun}" "{work}/pid"
status=$?
stty -g >"{work}/stty.after"
echo $status >"{work}/status.new"
mv "{work}/status.new" "{work}/status"
python3 "{work}/after.py" "{work}/after"
""")
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "DISPLAY": display,
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        # kitty and alacritty draw with OpenGL: Mesa's software renderer.
        "LIBGL_ALWAYS_SOFTWARE": "1",
        "XDG_RUNTIME_DIR": work,
    }
    term = subprocess.Popen(TERMINALS[name](["sh", wrapper]), env=env, cwd=work,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    notes = []
    try:
        wait_until("the terminal did not start KELTUN", 30, lambda: keltun_pid(work) is not None)
        pid = keltun_pid(work)
        window = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "keltun"], env=env).split()[0].decode()
        run(["xdotool", "windowfocus", "--sync", window], env=env)
        run(["xdotool", "mousemove", "--window", window, "10", "10"], env=env)
        wait_until("KELTUN never waited", 20, lambda: waiting(pid, untimed=False))
        # A key ends each title screen; both stay queued: B picks the
        # full-screen box and 9 starts its typed answer.
        keys(env, ["b"])
        time.sleep(0.3)
        keys(env, ["9"])
        wait_until("the typed answer never waited for a key", 30, lambda: waiting(pid, untimed=True))
        if name in OWN_CURSOR_COLOUR and not grey_cursor(env, window):
            raise Failure("the cursor cannot be seen on the black cells (no pixel of its grey)")
        keys(env, ANSWER)
        wait_until("the save menu never waited for its answer", 20, lambda: waiting(pid, untimed=True))
        keys(env, AFTER)
        saved = os.path.join(run_dir, "TESTBOX.BAS")
        # Saved, and on the farewell's 15 seconds: a key cuts them short, and
        # the closing line's 2 seconds run out.
        wait_until("no TESTBOX.BAS: a key of the typed answer was read wrong", 20,
                   lambda: os.path.exists(saved) and waiting(pid, untimed=False))
        keys(env, ["space"])
        wait_until("KELTUN did not end", 30, lambda: os.path.exists(os.path.join(work, "status")))
        with open(os.path.join(work, "status")) as f:
            status = f.read().strip()
        if status != "0":
            raise Failure(f"exit status {status}")
        with open(saved, "rb") as f, open(GOLDEN, "rb") as g:
            if f.read() != g.read():
                raise Failure("TESTBOX.BAS is not the box of 219: a key of the typed answer was read wrong")
        with open(os.path.join(work, "stty.before")) as b, open(os.path.join(work, "stty.after")) as a:
            before, after = b.read().strip(), a.read().strip()
            if before != after:
                raise Failure(f"the tty settings were not given back: {before} -> {after}")

        # The terminal after the end.
        wait_until("the check after the end did not start", 10,
                   lambda: os.path.exists(os.path.join(work, "after.ready")))
        if name in OWN_CURSOR_COLOUR and grey_cursor(env, window, tries=4):
            if name not in CURSOR_COLOUR_STAYS:
                raise Failure("the grey cursor colour was left set")
            notes.append("the cursor stays grey after the end: no reset, and it does not say its colour")
        time.sleep(0.2)
        keys(env, ["Up", "alt+x", "q"])
        wait_until("the keys after the end did not arrive", 10, lambda: os.path.exists(os.path.join(work, "after")))
        with open(os.path.join(work, "after"), "rb") as f:
            after = f.read()
        want = b"\x1b[A" + (b"\xc3\xb8" if name in EIGHT_BIT_META else b"\x1bx") + b"q"
        if after != want:
            raise Failure(f"after the end the terminal sends {after!r} for Up, Alt+x, q; before it sent {want!r}")
        return notes
    finally:
        try:
            os.killpg(term.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            term.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(term.pid, signal.SIGKILL)
            term.wait()
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    keltun = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:] or list(TERMINALS)
    missing_tools = [t for t in ("Xvfb", "xdotool", "import") if shutil.which(t) is None]
    if missing_tools:
        print(f"terminals: {', '.join(missing_tools)} not installed, every terminal skipped (scripts/deps.sh test installs them)")
        return 1 if CI else 77
    if PPOLL is None:
        print("terminals: cannot read a process's system call on this machine, every terminal skipped")
        return 77
    present = [t for t in wanted if shutil.which(TERMINALS[t](["x"])[0])]
    skipped = [t for t in wanted if t not in present]
    if skipped:
        print(f"terminals: skipped, not installed: {' '.join(skipped)}")
        if CI:
            print("terminals: FAIL: under KELTUN_CI every terminal must run")
            return 1
    if not present:
        return 77
    xvfb, display = start_xvfb()
    failed = []
    try:
        for name in present:
            began = time.monotonic()
            try:
                notes = try_terminal(name, keltun, display)
                note = "".join(f"; {n}" for n in notes)
                print(f"terminals: {name} ok ({time.monotonic() - began:.1f} s){note}", flush=True)
            except (Failure, subprocess.SubprocessError) as e:
                print(f"terminals: {name} FAIL: {e} ({time.monotonic() - began:.1f} s)", flush=True)
                failed.append(name)
    finally:
        xvfb.terminate()
        xvfb.wait()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
