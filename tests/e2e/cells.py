#!/usr/bin/env python3
"""Reads `tmux capture-pane -e -p` on stdin and prints cells with colours.

    cells.py ROW COL [COUNT]   one line per cell: glyph fg bg blink

Rows and columns count from 1. Colours are given as CGA numbers 0-15 (blue 1,
red 4, brown 6, bright 8-15), translated from the terminal's ANSI ones; "d"
is the terminal's default.
"""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
CGA_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def parse(text):
    rows = []
    fg, bg, blink = "d", "d", 0
    for line in text.split("\n"):
        cells = []
        pos = 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                params = [int(p) if p else 0 for p in re.split("[;:]", m.group(1))] or [0]
                i = 0
                while i < len(params):
                    p = params[i]
                    if p == 0:
                        fg, bg, blink = "d", "d", 0
                    elif p == 5:
                        blink = 1
                    elif p == 25:
                        blink = 0
                    elif 30 <= p <= 37:
                        fg = CGA_OF_ANSI[p - 30]
                    elif 90 <= p <= 97:
                        fg = CGA_OF_ANSI[p - 90] + 8
                    elif p == 39:
                        fg = "d"
                    elif 40 <= p <= 47:
                        bg = CGA_OF_ANSI[p - 40]
                    elif 100 <= p <= 107:
                        bg = CGA_OF_ANSI[p - 100] + 8
                    elif p == 49:
                        bg = "d"
                    elif p in (38, 48) and i + 1 < len(params):
                        if params[i + 1] == 5 and i + 2 < len(params):
                            value = params[i + 2]
                            i += 2
                        else:
                            value = "rgb"
                            i += 4
                        if p == 38:
                            fg = value
                        else:
                            bg = value
                    i += 1
                pos = m.end()
                continue
            if line[pos] == "\x1b":  # some other sequence: skip it
                end = re.match(r"\x1b\[[0-9;?]*[A-Za-z]", line[pos:])
                pos += end.end() if end else 1
                continue
            cells.append((line[pos], fg, bg, blink))
            pos += 1
        rows.append(cells)
    return rows


def main():
    row, col = int(sys.argv[1]), int(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    rows = parse(sys.stdin.read())
    cells = rows[row - 1] if row - 1 < len(rows) else []
    for c in range(col, col + count):
        glyph, fg, bg, blink = cells[c - 1] if c - 1 < len(cells) else (" ", "d", "d", 0)
        print(glyph, fg, bg, blink)


if __name__ == "__main__":
    main()
