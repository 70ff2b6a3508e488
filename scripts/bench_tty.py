#!/usr/bin/env python3
"""Measures KELTUN in a pseudo-terminal, as a user's terminal sees it.

    scripts/bench_tty.py [BINARY] [--idle SECONDS] [--runs N]

Reports:
  start-up      spawn to the first complete frame (median of N runs; target < 20 ms)
  latency       key press to the frame that answers it, in the line editor
                (median and p99; target median < 1 ms)
  idle          wake-ups per second and CPU while the main menu waits
                (targets: 0 wake-ups, < 0.1 % of a core)
  bytes         bytes written per transition against the UTF-8 bytes of the
                cells that changed (target <= 1.5x)

The terminal here answers the device-attributes query like a real one and
keeps a small screen model of what the program draws, to count changed cells.
"""
import argparse
import fcntl
import os
import pty
import re
import select
import signal
import shutil
import statistics
import struct
import sys
import tempfile
import termios
import time

ROWS, COLS = 25, 80
CSI = re.compile(rb"\x1b\[([<=>?]?)([0-9;:]*)([ $]?)([@-~])")


class Screen:
    """Just enough of a terminal for what the renderer sends."""

    def __init__(self):
        self.cells = [[(" ", 0) for _ in range(COLS)] for _ in range(ROWS)]
        self.row = self.col = 0
        self.pen = 0
        self.pending = b""

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                m = CSI.match(data, i)
                if not m:
                    if len(data) - i < 32:
                        self.pending = data[i:]
                        return
                    i += 1
                    continue
                self.csi(m.group(1), m.group(2), m.group(3), m.group(4))
                i = m.end()
            elif b == 0x0D:
                self.col = 0
                i += 1
            elif b == 0x0A:
                self.row = min(self.row + 1, ROWS - 1)
                i += 1
            elif b < 0x20:
                i += 1
            else:
                n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                if i + n > len(data):
                    self.pending = data[i:]
                    return
                glyph = data[i:i + n].decode("utf-8", "replace")
                if self.row < ROWS and self.col < COLS:
                    self.cells[self.row][self.col] = (glyph, self.pen)
                self.col += 1
                i += n

    def csi(self, priv, params, inter, final):
        if priv or inter:
            return
        nums = [int(p) if p else 0 for p in params.decode().split(";")] if params else []
        if final == b"H":
            r = nums[0] if nums and nums[0] else 1
            c = nums[1] if len(nums) > 1 and nums[1] else 1
            self.row, self.col = r - 1, c - 1
        elif final == b"C":
            self.col += nums[0] if nums and nums[0] else 1
        elif final == b"J":
            self.cells = [[(" ", 0) for _ in range(COLS)] for _ in range(ROWS)]
        elif final == b"m":
            self.pen = hash((self.pen, params))  # any change of pen counts

    def snapshot(self):
        return [row[:] for row in self.cells]


class Terminal:
    def __init__(self, binary, cwd=None):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if cwd:
                os.chdir(cwd)  # where a save writes TESTBOX.BAS
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
            os.environ["TERM"] = "xterm-256color"
            os.environ.pop("COLORTERM", None)
            os.execv(binary, [binary])
        self.screen = Screen()
        self.written = 0

    def read(self, timeout):
        """Bytes that arrive within timeout seconds, answering queries."""
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return b""
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return b""
        if b"\x1b[c" in data:
            os.write(self.fd, b"\x1b[?62;22c")
        self.written += len(data)
        self.screen.feed(data)
        return data

    def settle(self, quiet=0.3, limit=30.0):
        """Reads until nothing arrives for `quiet` seconds; returns the bytes."""
        out = b""
        end = time.time() + limit
        while time.time() < end:
            data = self.read(quiet)
            if not data:
                break
            out += data
        return out

    def wait_for(self, text, limit=30.0):
        end = time.time() + limit
        while time.time() < end:
            if text in self.text():
                return True
            self.read(0.05)
        return False

    def text(self):
        return "\n".join("".join(g for g, _ in row) for row in self.screen.cells)

    def send(self, data):
        os.write(self.fd, data)

    def close(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.settle(0.1, 2)
        except OSError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def cpu_ns(pid):
    try:
        with open(f"/proc/{pid}/schedstat") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) * 1_000_000_000 // os.sysconf("SC_CLK_TCK")


def switches(pid):
    total = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def changed_bytes(before, after):
    cells = 0
    size = 0
    for r in range(ROWS):
        for c in range(COLS):
            if before[r][c] != after[r][c]:
                cells += 1
                size += len(after[r][c][0].encode())
    return cells, size


def transition(term, keys, quiet=0.3, wait_text=None, limit=10.0):
    """Sends keys, follows every frame until quiet; bytes and changed cells."""
    before = term.screen.snapshot()
    start = term.written
    term.send(keys)
    cells = size = 0
    end = time.time() + limit
    seen = wait_text is None
    while time.time() < end:
        data = term.read(quiet)
        if not data:
            if seen:
                break
            continue
        now = term.screen.snapshot()
        c, s = changed_bytes(before, now)
        cells += c
        size += s
        before = now
        if wait_text and wait_text in term.text():
            seen = True
    return term.written - start, cells, size, seen


def startup(binary, runs):
    times = []
    for _ in range(runs):
        t0 = time.perf_counter()
        term = Terminal(binary)
        got = b""
        last = None
        while True:
            data = term.read(0.002 if got else 5)
            if not data:
                if "▌" in term.text():
                    break
                if not got:
                    break
                continue
            got += data
            last = time.perf_counter()
        if last is not None:
            times.append((last - t0) * 1000)
        term.close()
    return times


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary", nargs="?", default="build/keltun")
    ap.add_argument("--idle", type=float, default=10.0, help="seconds of idle measurement")
    ap.add_argument("--runs", type=int, default=20, help="start-ups to time")
    ap.add_argument("--keys", type=int, default=200, help="key presses to time")
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)

    times = startup(binary, args.runs)
    print(f"start-up to first complete frame: median {statistics.median(times):.2f} ms, "
          f"max {max(times):.2f} ms over {len(times)} runs (target < 20 ms)")

    term = Terminal(binary)
    if not term.wait_for("▌▌▌", 10):
        sys.exit("no title screen")
    # Two presses end the two title pauses; both stay queued for the menu,
    # which answers each as a wrong key for two seconds.
    term.send(b"x")
    term.wait_for("PINE AND FLINT", 5)
    term.send(b"x")
    term.wait_for("M E N U", 5)
    time.sleep(4.5)
    term.settle(0.3)

    pid = term.pid
    s0, c0 = switches(pid), cpu_ns(pid)
    end = time.time() + args.idle
    while time.time() < end:
        term.read(end - time.time())
    s1, c1 = switches(pid), cpu_ns(pid)
    print(f"main menu waiting {args.idle:.0f} s: {(s1 - s0) / args.idle:.2f} wake-ups/s, "
          f"CPU {(c1 - c0) / 1e9 / args.idle * 100:.4f} % of a core "
          f"({(c1 - c0) / 1e6:.3f} ms in all)")

    rows = []
    written, cells, size, _ = transition(term, b"q", quiet=2.6, wait_text="WRONG KEY")
    rows.append(("main menu -> wrong key and back", written, cells, size))
    written, cells, size, _ = transition(term, b"A")
    rows.append(("main menu -> ASCII tour", written, cells, size))

    # Latency in the close-up's line editor: each key is echoed at once.
    term.send(b"x")
    term.settle(0.3)
    term.send(b"z")
    if not term.wait_for("CLOSE-UP LOOK?", 5):
        sys.exit("no close-up prompt")
    term.settle(0.2)
    lat = []
    for i in range(args.keys):
        key = b"1" if i % 2 == 0 else b"\x7f"
        t0 = time.perf_counter()
        term.send(key)
        if term.read(2.0):
            lat.append((time.perf_counter() - t0) * 1000)
        term.settle(0.005)
    lat.sort()
    p99 = lat[min(len(lat) - 1, int(len(lat) * 0.99))]
    print(f"key to frame (line editor, {len(lat)} keys): median {statistics.median(lat):.3f} ms, "
          f"p99 {p99:.3f} ms (target median < 1 ms)")
    term.send(b"\x03")  # Ctrl+C: *Break*, the end
    term.settle(0.3, 3)
    term.close()

    # The box builder and its save panel, where those screens exist.
    work = tempfile.mkdtemp(prefix="keltun-bench-")
    term = Terminal(binary, cwd=work)
    term.wait_for("▌▌▌", 10)
    term.send(b"x")
    term.wait_for("PINE AND FLINT", 5)
    term.send(b"x")
    term.wait_for("M E N U", 5)
    time.sleep(4.5)
    term.settle(0.3)
    term.send(b"B")
    if term.wait_for("SELECT ANY ASCII CHARACTER", 5):
        term.settle(0.3)
        written, cells, size, seen = transition(term, b"219\r", quiet=0.5, wait_text="PICK A NUMBER")
        rows.append(("full-screen box drawing, with the save panel over it", written if seen else None, cells, size))
        written, cells, size, seen = transition(term, b"1\r", quiet=0.5, wait_text="M E N U", limit=10)
        rows.append(("save panel: 1, ... SAVING BOX, back to the menu", written if seen else None, cells, size))
    else:
        rows.append(("full-screen box drawing", None, 0, 0))
        rows.append(("save panel", None, 0, 0))
    term.close()
    shutil.rmtree(work, ignore_errors=True)

    # The first main menu, after the second title screen's full 10 s pause:
    # no key, so no wrong-key message is drawn with it.
    term = Terminal(binary)
    if term.wait_for("PINE AND FLINT", 15):
        term.settle(0.3)
        written, cells, size, seen = transition(term, b"", quiet=0.5, wait_text="M E N U", limit=15)
        rows.insert(0, ("second title screen -> first main menu", written if seen else None, cells, size))
    term.close()

    print("bytes per transition (written / UTF-8 bytes of changed cells; target <= 1.5x):")
    for name, written, cells, size in rows:
        if written is None or size == 0:
            print(f"  {name}: not measured (screen not built yet)")
        else:
            print(f"  {name}: {written} bytes for {cells} changed cells of {size} bytes = {written / size:.2f}x")


if __name__ == "__main__":
    main()
