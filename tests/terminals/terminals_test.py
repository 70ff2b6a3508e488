#!/usr/bin/env python3
"""KELTUN in real terminal emulators, on an X server of its own (Xvfb).

    terminals_test.py KELTUN [TERMINAL ...]

Each installed terminal of TERMINALS (all of them by default) is started with
its default settings, an empty HOME and 80x25 cells, runs KELTUN in a
directory of its own, and is typed at with xdotool as a user would type:

  * A typed answer that only the right keys turn into 219: Insert, Delete,
    Ctrl+End, keypad Del, Alt+5, Alt+x and keypad 5 (which must not type), ended with
    keypad Enter, then the save menu's 1 and keypad Enter, then F to leave.
    The saved TESTBOX.BAS must be the full-screen box's bytes exactly, and
    the exit status 0.
  * While the answer waits, the cursor must show over the black cells: in
    the terminals that draw it in a colour of their own (urxvt, mlterm) some
    pixels take the light grey that KELTUN asks for.
  * While the answer waits, whether the cursor blinks (a few screenshots).
  * The screen itself: the main menu and the ASCII tour's second page,
    screenshot and compared cell by cell with their golden screens (box
    lines, shades and blocks by their coarse shape; glyphs.py), and the size
    notice, with the window made too small, readable (contrast 4.5:1).
  * After the end the terminal is as it was: the tty settings, the cursor
    keys in their normal form (keypad-transmit mode off), Alt as the caller
    had it, and no grey cursor left behind.
  * README.md's table of terminals says what was seen: its version, and the
    cursor that does not blink or stays grey where it does.

Runs three at a time (KELTUN_TERMINALS_JOBS), each on an X server of its
own. Prints one line per terminal with its version and time, and the ones it
skipped. Exits 77 when there is no Xvfb or xdotool, or no terminal to try;
with KELTUN_CI=1 (the CI) nothing may be skipped, and a skip fails.
"""
import concurrent.futures
import fcntl
import os
import queue
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

import glyphs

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
    # Headless, on a session bus of its own.
    "gnome-terminal": lambda cmd: ["dbus-run-session", "--", "gnome-terminal", "--wait", "--title", "keltun",
                                   "--geometry=80x25", "--"] + cmd,
    # Its own size (110x28), and qterminal's (58x17), which is made larger.
    "konsole": lambda cmd: ["konsole", "-e"] + cmd,
    "qterminal": lambda cmd: ["qterminal", "-e", " ".join(cmd)],
    # In xterm; tmux's status line takes a row. Its one setting is the one
    # that lets KELTUN ask xterm for Alt as Esc (README.md's row says so):
    # without it Alt+5 types µ.
    "tmux": lambda cmd: ["xterm", "-T", "keltun", "-geometry", "80x26", "-e", "tmux", "-f", "/dev/null",
                         "start-server", ";", "set", "-g", "allow-passthrough", "on", ";", "new-session"] + cmd,
    "screen": lambda cmd: ["xterm", "-T", "keltun", "-geometry", "80x25", "-e", "screen"] + cmd,
}
# What each needs installed, where that is more than its first word.
NEEDS = {"gnome-terminal": ["dbus-run-session", "gnome-terminal"], "tmux": ["xterm", "tmux"],
         "screen": ["xterm", "screen"]}
# Its Debian package(s), for the version; the README's name for its row.
PACKAGES = {"xterm": ["xterm"], "st": ["stterm"], "urxvt": ["rxvt-unicode"], "alacritty": ["alacritty"],
            "kitty": ["kitty"], "mlterm": ["mlterm"], "gnome-terminal": ["gnome-terminal", "libvte-2.91-0"],
            "konsole": ["konsole"], "qterminal": ["qterminal"], "tmux": ["tmux"], "screen": ["screen"]}
README_ROW = {"xterm": "xterm", "st": "st", "urxvt": "rxvt-unicode", "alacritty": "Alacritty", "kitty": "kitty",
              "mlterm": "mlterm", "gnome-terminal": "GNOME Terminal (VTE)", "konsole": "Konsole",
              "qterminal": "qterminal", "tmux": "tmux in xterm", "screen": "GNU screen in xterm"}
README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
# Where the window is found by its class: the title is not theirs to keep.
WINDOW_CLASS = {"gnome-terminal": "gnome-terminal", "konsole": "konsole", "qterminal": "qterminal"}
# Where the cursor is drawn in a colour of the terminal's own, which is black
# in their default black-on-white: only KELTUN's colour makes it show.
OWN_CURSOR_COLOUR = {"urxvt", "mlterm"}
# urxvt 9.30 knows no OSC 112 and does not answer OSC 12 ?, so the cursor
# colour cannot be given back.
CURSOR_COLOUR_STAYS = {"urxvt"}
# Those that send Alt as the 8th bit (UTF-8) unless asked otherwise.
EIGHT_BIT_META = {"xterm", "mlterm", "tmux", "screen"}
# The README's words for what the test sees.
SAYS_NO_BLINK = "does not blink"
# Alacritty stops blinking 5 s after the last key (its blink_timeout); on a
# loaded machine the watch can begin after that, so what it sees proves
# nothing either way.
BLINK_TIMES_OUT = {"alacritty"}
SAYS_STAYS_GREY = "stays light grey"
MIN_CONTRAST = 4.5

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
    "1",             # 21      (overwrite again: Ctrl+End ends insert mode)
    "KP_Begin",      # keypad 5, NumLock off: no key (qterminal: ESC [ O E, once 21E9)
    "x",             # 21x
    "Left",          # on the x
    "KP_Delete",     # 21      (mlterm: SS3 n, its only form)
    "9",             # 219
    "KP_Enter",      # ends it (alacritty: LF)
]
SAVE = ["1", "KP_Enter"]  # save, and back to the main menu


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


def screenshot(env, window):
    return subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=env, check=True,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30).stdout


def grey_run_now(env, window):
    """The longest row of pixels in KELTUN's cursor grey in the window. A
    cursor is a solid bar of a cell's width; the glyphs' smoothed edges give
    a stray pixel of that grey here and there, never a row of them."""
    data = screenshot(env, window)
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


def blinks(env, window):
    """Whether anything in the window changes in 1.6 s while KELTUN waits
    for a key: only the cursor can."""
    first = screenshot(env, window)
    end = time.monotonic() + 1.6
    while time.monotonic() < end:
        time.sleep(0.2)
        if screenshot(env, window) != first:
            return True
    return False


def pty_size(pid):
    """KELTUN's terminal's rows and columns, as it sees them."""
    try:
        fd = os.open(f"/proc/{pid}/fd/1", os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    except OSError:
        return 0, 0
    try:
        rows, cols = struct.unpack("hhhh", fcntl.ioctl(fd, termios.TIOCGWINSZ, b"\0" * 8))[:2]
    finally:
        os.close(fd)
    return rows, cols


def window_size(env, window):
    out = run(["xdotool", "getwindowgeometry", "--shell", window], env=env).decode()
    fields = dict(line.split("=", 1) for line in out.split())
    return int(fields["WIDTH"]), int(fields["HEIGHT"])


def resize(env, window, width, height, pid, fits):
    """The window made width x height pixels, until KELTUN's terminal is
    as large as `fits` wants, and the screen repainted."""
    phase(f"window {width} x {height}")
    run(["xdotool", "windowsize", "--sync", window, str(width), str(height)], env=env)
    wait_until(f"the terminal did not take the size {width} x {height} px", 10, lambda: fits(*pty_size(pid)))
    time.sleep(0.3)


def luminance(rgb):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def notice_colours(pic, geo):
    """The size notice's background and text colours, in the cells the
    screen had (the window is smaller, the cells the same): the commonest
    pair of a cell's own background and ink among the cells with text."""
    x0, y0, cw, ch = geo
    pairs = []
    for y in range(y0, pic.height - ch + 1, ch):
        for x in range(x0, pic.width - cw + 1, cw):
            px = [pic.at(x + dx, y + dy) for dy in range(ch) for dx in range(cw)]
            bg = glyphs.mode(px)
            far = [p for p in px if glyphs.distance(p, bg) > 100]
            if len(far) >= 3:
                pairs.append((bg, glyphs.mode(far)))
    return glyphs.mode(pairs) if pairs else None


def hex_colour(rgb):
    return "#%02X%02X%02X" % rgb


def settled_screenshot(env, window):
    """A screenshot once the terminal has drawn all it will: some paint
    a while after the program has written (Konsole)."""
    shot = screenshot(env, window)
    for _ in range(6):
        time.sleep(0.1)
        again = screenshot(env, window)
        if again == shot:
            break
        shot = again
    return shot


def check_screen(env, window, golden, font, geo, name):
    phase(f"compare with {golden}")
    shot = settled_screenshot(env, window)
    if os.environ.get("KELTUN_TERMINALS_SHOTS"):
        with open(os.path.join(os.environ["KELTUN_TERMINALS_SHOTS"], f"{name}.{golden}.ppm"), "wb") as f:
            f.write(shot)
    pic = glyphs.Picture(shot)
    faults = glyphs.compare(pic, geo, glyphs.load_golden(golden), font)
    if faults:
        raise Failure(f"the {golden} screen does not show right: " + glyphs.describe(faults))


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


def find_window(name, env):
    how = ["--class", WINDOW_CLASS[name]] if name in WINDOW_CLASS else ["--name", "keltun"]
    return run(["xdotool", "search", "--sync", "--onlyvisible"] + how, env=env).split()[0].decode()


def wait_for_key(pid, what):
    """KELTUN waiting for a key with no timeout, after the key just typed."""
    time.sleep(0.15)
    wait_until(what, 20, lambda: waiting(pid, untimed=True))


def try_terminal(name, keltun, display, font):
    """Runs the checks in one terminal: what it saw, or a Failure."""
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
        # tmux's and screen's sockets, in the run's own directory
        "TMUX_TMPDIR": work,
        "SCREENDIR": os.path.join(work, "screen"),
    }
    os.mkdir(env["SCREENDIR"], 0o700)
    term = subprocess.Popen(TERMINALS[name](["sh", wrapper]), env=env, cwd=work,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    seen = {"notes": [], "blinks": True, "stays grey": False}
    notes = seen["notes"]
    try:
        wait_until("the terminal did not start KELTUN", 30, lambda: keltun_pid(work) is not None)
        pid = keltun_pid(work)
        window = find_window(name, env)
        run(["xdotool", "windowfocus", "--sync", window], env=env)
        run(["xdotool", "mousemove", "--window", window, "10", "10"], env=env)
        # qterminal's default size is too small: larger, as a user would make it.
        wait_until("the terminal never gave its size", 10, lambda: pty_size(pid)[0] > 0)
        rows, cols = pty_size(pid)
        if rows < glyphs.ROWS or cols < glyphs.COLS:
            width, height = window_size(env, window)
            resize(env, window, width * 84 // cols, height * 27 // rows, pid,
                   lambda r, c: r >= glyphs.ROWS and c >= glyphs.COLS)
            notes.append(f"its {cols}x{rows} made larger")
        wait_until("KELTUN never waited", 20, lambda: waiting(pid, untimed=False))
        # A key ends each title screen; both stay queued: B picks the
        # full-screen box and 9 starts its typed answer.
        keys(env, ["b"])
        time.sleep(0.3)
        keys(env, ["9"])
        wait_until("the typed answer never waited for a key", 30, lambda: waiting(pid, untimed=True))
        if name in OWN_CURSOR_COLOUR and not grey_cursor(env, window):
            raise Failure("the cursor cannot be seen on the black cells (no pixel of its grey)")
        phase("blinks?")
        seen["blinks"] = blinks(env, window)
        keys(env, ANSWER)
        wait_until("the save menu never waited for its answer", 20, lambda: waiting(pid, untimed=True))

        # The screen as it shows: the save menu's full-screen box gives the
        # cells' place.
        shot = settled_screenshot(env, window)
        if os.environ.get("KELTUN_TERMINALS_SHOTS"):
            with open(os.path.join(os.environ["KELTUN_TERMINALS_SHOTS"], name + ".ppm"), "wb") as f:
                f.write(shot)
        pic = glyphs.Picture(shot)
        geo = glyphs.geometry(pic)
        if isinstance(geo, str):
            raise Failure(geo)
        faults = glyphs.compare(pic, geo, glyphs.load_golden("full-screen-save-menu"), font)
        if faults:
            raise Failure("the save menu does not show right: " + glyphs.describe(faults))
        keys(env, SAVE)
        saved = os.path.join(run_dir, "TESTBOX.BAS")
        wait_until("no TESTBOX.BAS: a key of the typed answer was read wrong", 20, lambda: os.path.exists(saved))
        wait_for_key(pid, "the main menu never waited for a key")

        check_screen(env, window, "full-screen-saved", font, geo, name)
        keys(env, ["a"])
        wait_for_key(pid, "the ASCII tour never waited for a key")
        keys(env, ["space"])
        wait_for_key(pid, "the ASCII tour's second page never waited for a key")
        check_screen(env, window, "ascii-tour-2", font, geo, name)
        keys(env, ["m"])
        wait_for_key(pid, "the main menu never came back")
        # The size notice, readable in a window made too small (after the
        # screens: the terminal's cells may move when its window does).
        width, height = window_size(env, window)
        resize(env, window, width // 2, height // 2, pid, lambda r, c: r < glyphs.ROWS or c < glyphs.COLS)
        colours = notice_colours(glyphs.Picture(screenshot(env, window)), geo)
        if colours is None:
            raise Failure("no size notice in a window too small")
        ratio = contrast(*colours)
        if ratio < MIN_CONTRAST:
            raise Failure(f"the size notice is {hex_colour(colours[1])} on {hex_colour(colours[0])}, "
                          f"{ratio:.1f}:1")
        notes.append(f"notice {hex_colour(colours[1])} on {hex_colour(colours[0])}")
        resize(env, window, width, height, pid, lambda r, c: r >= glyphs.ROWS and c >= glyphs.COLS)
        keys(env, ["f"])
        # On the farewell's 15 seconds: a key cuts them short, and the
        # closing line's 2 seconds run out.
        wait_until("the farewell never paused", 20, lambda: waiting(pid, untimed=False))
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
            seen["stays grey"] = True
        time.sleep(0.2)
        keys(env, ["Up", "alt+x", "q"])
        wait_until("the keys after the end did not arrive", 10, lambda: os.path.exists(os.path.join(work, "after")))
        with open(os.path.join(work, "after"), "rb") as f:
            after = f.read()
        want = b"\x1b[A" + (b"\xc3\xb8" if name in EIGHT_BIT_META else b"\x1bx") + b"q"
        if after != want:
            raise Failure(f"after the end the terminal sends {after!r} for Up, Alt+x, q; before it sent {want!r}")
        return seen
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
        pid = keltun_pid(work)
        if pid is not None:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if name == "screen":
            subprocess.run(["screen", "-X", "quit"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=10)
        if name == "tmux":
            subprocess.run(["tmux", "kill-server"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=10)
        shutil.rmtree(work, ignore_errors=True)


def version(name):
    """The installed version(s), as Debian numbers them, without epoch or revision."""
    found = []
    for package in PACKAGES[name]:
        try:
            v = run(["dpkg-query", "-W", "-f=${Version}", package]).decode()
        except (OSError, subprocess.SubprocessError):
            return None
        found.append(re.sub(r"-[^-]*$", "", v.split(":")[-1]))
    return found


def readme_rows():
    with open(README, encoding="utf-8") as f:
        text = f.read()
    rows = {}
    for line in text[text.index("### Terminals tried"):].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if line.startswith("| ") and len(cells) == 4:
            rows[cells[0]] = cells
    return rows


def readme_faults(name, versions, seen, rows):
    """Where README.md's row for the terminal differs from what was seen."""
    row = rows.get(README_ROW[name])
    if row is None:
        return [f"no row {README_ROW[name]!r}"]
    faults = []
    said = re.findall(r"\d+(?:\.\d+)*", row[1])
    if versions is not None and (len(said) != len(versions) or not all(
            v.startswith(s) and not v[len(s):len(s) + 1].isdigit() for s, v in zip(said, versions))):
        faults.append(f"its version is {row[1]!r}, this is {' '.join(versions)}")
    for fact, words in ((not seen["blinks"], SAYS_NO_BLINK), (seen["stays grey"], SAYS_STAYS_GREY)):
        if words == SAYS_NO_BLINK and name in BLINK_TIMES_OUT:
            continue
        if fact != (words in row[2]):
            faults.append(f"it says {words!r}" if not fact else f"it does not say {words!r}")
    return faults


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    keltun = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:] or list(TERMINALS)
    ci = os.environ.get("KELTUN_CI") == "1"
    skip = 1 if ci else 77  # in CI a skip is a failure
    missing_tools = [t for t in ("Xvfb", "xdotool", "import", "dpkg-query") if shutil.which(t) is None]
    if missing_tools:
        print(f"terminals: {', '.join(missing_tools)} not installed, every terminal skipped (scripts/deps.sh test installs them)")
        return skip
    if PPOLL is None:
        print("terminals: cannot read a process's system call on this machine, every terminal skipped")
        return skip
    try:
        font = glyphs.load_font()
    except (OSError, ValueError) as e:
        print(f"terminals: no VGA font to compare the screen with ({e}), every terminal skipped "
              "(scripts/deps.sh test installs console-data)")
        return skip
    present = [t for t in wanted if all(shutil.which(b) for b in NEEDS.get(t, TERMINALS[t](["x"])[:1]))]
    skipped = [t for t in wanted if t not in present]
    if skipped:
        print(f"terminals: skipped, not installed: {' '.join(skipped)}" + (" (not allowed in CI)" if ci else ""))
    if not present:
        return skip
    rows = readme_rows()
    # A few at a time, each on an X server of its own: most of a run is
    # waiting for KELTUN's pauses.
    jobs = max(1, int(os.environ.get("KELTUN_TERMINALS_JOBS", "3")))
    servers = queue.Queue()
    started = []

    def one(name):
        """The terminal's lines of output, and whether it failed."""
        try:
            xvfb, display = servers.get_nowait()
        except queue.Empty:
            xvfb, display = start_xvfb()
            started.append(xvfb)
        began = time.monotonic()
        versions = version(name)
        label = f"{name} {versions[0]}" + (f" ({versions[1]})" if len(versions) > 1 else "") if versions else name
        try:
            seen = try_terminal(name, keltun, display, font)
        except (Failure, subprocess.SubprocessError) as e:
            return [f"terminals: {label} FAIL: {e} ({time.monotonic() - began:.1f} s)"], True
        finally:
            servers.put((xvfb, display))
        notes = list(seen["notes"])
        if not seen["blinks"]:
            notes.append("the cursor was not seen blinking (it stops 5 s after a key)" if name in BLINK_TIMES_OUT
                         else "the cursor does not blink")
        if seen["stays grey"]:
            notes.append("the cursor stays grey after the end: no reset, and it does not say its colour")
        lines = [f"terminals: {label} ok ({time.monotonic() - began:.1f} s)" + "".join(f"; {n}" for n in notes)]
        faults = readme_faults(name, versions, seen, rows)
        lines += [f"terminals: {name} FAIL: README.md's row: {fault}" for fault in faults]
        return lines, bool(faults)

    failed = False
    try:
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for lines, fault in pool.map(one, present):
                print("\n".join(lines), flush=True)
                failed |= fault
    finally:
        for xvfb in started:
            xvfb.terminate()
            xvfb.wait()
    return 1 if failed or (skipped and ci) else 0


if __name__ == "__main__":
    sys.exit(main())
