"""What a terminal's screenshot shows, cell by cell, against a golden screen.

Each cell's pixels are read as ink: how far each is from the background
that the cell's colour pair shows in this terminal towards its text colour,
0 to 1. Then, against the VGA font's glyph for the cell's character:

  * a blank cell must show no ink, any other some;
  * a box line (codes 179-218) must reach the edges of the cell that the
    VGA glyph reaches, and not the others; a shade or block (176-178,
    219-223) must fill each half and its middle about as the VGA glyph does.

A blank, or the box a terminal draws for a glyph its font lacks, fails;
another font's strokes, thicker, thinner or a little off the VGA's place,
pass.
"""
import gzip
import os
import re

FONT = "/usr/share/consolefonts/default8x16.psf.gz"
GOLDEN_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden")
ROWS, COLS = 25, 80
LINES = range(179, 219)  # box lines; 176-178 shades, 219-223 blocks
SHAPED = range(176, 224)


class Picture:
    """An RGB screenshot (binary PPM)."""

    def __init__(self, ppm):
        fields = ppm.split(maxsplit=4)
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError("unexpected screenshot format")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.px = fields[4]

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return self.px[i], self.px[i + 1], self.px[i + 2]


def load_font(path=FONT):
    """Unicode character -> 16 rows of 8 bits, from a PSF1 or PSF2 font with its table."""
    with gzip.open(path) if path.endswith(".gz") else open(path, "rb") as f:
        data = f.read()
    glyphs = {}
    if data[:2] == b"\x36\x04":
        mode, size = data[2], data[3]
        count = 512 if mode & 1 else 256
        start = 4
        table = start + count * size
        if not mode & 2:
            raise ValueError("the font has no Unicode table")
        at = table
        for g in range(count):
            bitmap = data[start + g * size:start + (g + 1) * size]
            in_seq = False
            while True:
                u = int.from_bytes(data[at:at + 2], "little")
                at += 2
                if u == 0xFFFF:
                    break
                if u == 0xFFFE:
                    in_seq = True
                elif not in_seq:
                    glyphs.setdefault(chr(u), bitmap)
    elif data[:4] == b"\x72\xb5\x4a\x86":
        header, flags, count, size, height, width = (int.from_bytes(data[i:i + 4], "little")
                                                     for i in range(8, 32, 4))
        if width != 8 or not flags & 1:
            raise ValueError("not an 8-wide font with a Unicode table")
        at = header + count * size
        for g in range(count):
            bitmap = data[header + g * size:header + (g + 1) * size]
            end = data.index(b"\xff", at)
            entry = data[at:end].split(b"\xfe")[0]
            at = end + 1
            for ch in entry.decode("utf-8", "replace"):
                glyphs.setdefault(ch, bitmap)
    else:
        raise ValueError("not a PSF font")
    return glyphs


def load_golden(name):
    """The golden screen's 25 rows of characters and of colour letters, and
    the cells not to compare."""
    with open(os.path.join(GOLDEN_DIR, name + ".txt"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    text = [line[1:-1] for line in lines if line.startswith("|")]
    # A cursor that shows may blink over its cell: that one is not compared.
    cursor = re.search(r"^# cursor (\d+),(\d+) shown", lines[1])
    unseen = {(int(cursor[1]) - 1, int(cursor[2]) - 1)} if cursor else set()
    at = lines.index("# colours:") + 1
    while lines[at].startswith("#"):
        at += 1
    colours = lines[at:at + ROWS]
    if len(text) != ROWS or len(colours) != ROWS or any(len(r) != COLS for r in text + colours):
        raise ValueError(f"golden screen {name} is not 80 x 25")
    return text, colours, unseen


def features(ink, w, h, code):
    """A cell's coarse shape, from its ink(x, y) in 0..1: for a box line,
    the ink along each edge (which arms it has; a quarter of the cell deep,
    as a font's line may stop short of the edge); for a shade or block, its
    halves and its middle third."""
    def mean(x0, x1, y0, y1):
        return sum(ink(x, y) for y in range(y0, y1) for x in range(x0, x1)) / max((x1 - x0) * (y1 - y0), 1)
    sw, sh = max(1, w // 5), max(1, h // 4)
    if code in LINES:
        return [mean(0, w, 0, sh), mean(0, w, h - sh, h), mean(0, sw, 0, h), mean(w - sw, w, 0, h)]
    return [mean(0, w, 0, h // 2), mean(0, w, h - h // 2, h), mean(0, w // 2, 0, h), mean(w - w // 2, w, 0, h),
            mean(w // 3, w - w // 3, h // 3, h - h // 3)]


def vga_features(bitmap, code):
    return features(lambda x, y: (bitmap[y] >> (7 - x)) & 1, 8, 16, code)


def shaped_like(want, got, code):
    """Ink where the VGA glyph has some, not much more, and none where it
    has none. A VGA block's edge row or column past the half counts as
    none. A box line's glyph may sit lower or higher in a font's cell, so
    its top and bottom edges may take a little ink where the VGA has none;
    its left and right edges, where every font's line meets the next cell's,
    may not."""
    def alike(i, w, g):
        if code not in LINES and w < 0.15:
            w = 0
        if w == 0:
            return g <= 0.35 if code not in LINES or i < 2 else g < 0.15
        return g > max(0.02, w / 5) and g - w <= (0.35 if code in LINES else 0.55)
    return all(alike(i, w, g) for i, (w, g) in enumerate(zip(want, got)))


def distance(a, b):
    return abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2])


def find_screen(pic, is_background):
    """The bounding box of the pixels that `is_background` takes: the
    screen's 80 x 25 cells when every cell has that background."""
    runs = []  # runs of rows that have some, each [first y, last y, xs]
    step = 2
    for y in range(0, pic.height, step):
        row = [x for x in range(0, pic.width, step) if is_background(pic.at(x, y))]
        if len(row) > 5:
            if runs and runs[-1][1] >= y - 3 * step:  # a font's blocks may leave a line between rows
                runs[-1][1] = y
                runs[-1][2] += [row[0], row[-1]]
            else:
                runs.append([y, y, [row[0], row[-1]]])
    if not runs:
        return None
    # The tallest: a status line of the same colour (tmux's) is apart.
    y0, y1, xs = max(runs, key=lambda r: r[1] - r[0])
    x0, x1 = min(xs), max(xs)
    # To the exact edges from the coarse box.
    while x0 > 0 and is_background(pic.at(x0 - 1, (y0 + y1) // 2)):
        x0 -= 1
    while x1 + 1 < pic.width and is_background(pic.at(x1 + 1, (y0 + y1) // 2)):
        x1 += 1
    while y0 > 0 and is_background(pic.at((x0 + x1) // 2, y0 - 1)):
        y0 -= 1
    while y1 + 1 < pic.height and is_background(pic.at((x0 + x1) // 2, y1 + 1)):
        y1 += 1
    return x0, y0, x1 + 1 - x0, y1 + 1 - y0


def greenish(p):
    return p[1] > 120 and p[1] > p[0] + 50 and p[1] > p[2] + 50


def geometry(pic):
    """Where the cells are, from the save menu's full-screen box: light
    green blocks over all 80 columns of rows 1 to 23. A font's block may
    fall short of its cell by a pixel or two: the cells are the nearest
    whole size, centred on it. (x, y, cell width, cell height), or a reason."""
    box = find_screen(pic, greenish)
    if box is None:
        return ("no green full-screen box of blocks (█) on the save menu: not drawn, or no save menu (a key of "
                "the typed answer read wrong)")
    x, y, w, h = box
    cw, ch = round(w / COLS), round(h / 23)
    if cw < 4 or ch < 8 or abs(cw * COLS - w) > COLS // 4 or abs(ch * 23 - h) > ch // 2:
        return (f"{w} x {h} pixels of green, not the save menu's full-screen box of blocks (█) over 80 x 23 cells: "
                "not drawn, or no save menu (a key of the typed answer read wrong)")
    x, y = x - (cw * COLS - w) // 2, y - (ch * 23 - h) // 2
    if x < 0 or y < 0 or x + cw * COLS > pic.width or y + ch * ROWS > pic.height:
        return f"the screen's {cw} x {ch} pixel cells at {x}, {y} do not fit the window"
    return x, y, cw, ch


def mode(colours):
    counts = {}
    for c in colours:
        counts[c] = counts.get(c, 0) + 1
    return max(counts, key=counts.get)


def compare(pic, geo, golden, font):
    """The cells that do not show what they must; empty when all do."""
    x0, y0, cw, ch = geo
    text, colours, unseen = golden
    # Each colour pair's background and text colour as this terminal shows them.
    pens = {}

    def pixels(cells):
        cells = cells[::max(len(cells) // 200, 1)]
        return [pic.at(x0 + c * cw + dx, y0 + r * ch + dy) for r, c in cells for dy in range(ch) for dx in range(cw)]
    for letter in set("".join(colours)):
        cells = [(r, c) for r in range(ROWS) for c in range(COLS) if colours[r][c] == letter]
        blank = [(r, c) for r, c in cells if text[r][c] == " " and (r, c) not in unseen]
        inked = pixels([rc for rc in cells if rc not in blank])
        bg = mode(pixels(blank) if blank else inked)
        far = max((distance(p, bg) for p in inked), default=0)
        fg = mode([p for p in inked if distance(p, bg) > far * 0.6]) if far > 60 else None
        pens[letter] = (bg, fg)
    faults = []
    for r in range(ROWS):
        for c in range(COLS):
            if (r, c) in unseen:
                continue
            ch_ = text[r][c]
            bg, fg = pens[colours[r][c]]
            bitmap = font.get(ch_)
            blank = ch_ == " " or (bitmap is not None and not any(bitmap))
            if fg is None:
                if not blank:
                    faults.append((r, c, ch_, "no ink anywhere in its colours"))
                continue
            span = distance(fg, bg)
            cx, cy = x0 + c * cw, y0 + r * ch

            def ink(x, y):
                return min(distance(pic.at(cx + x, cy + y), bg) / span, 1.0)
            code = ord(cp437_of(ch_))
            if blank or code not in SHAPED:
                # Presence only, in the cell's inner part: a smoothed edge
                # from the next cell may reach the outer pixels.
                inner = sum(ink(x, y) for y in range(1, ch - 1) for x in range(1, cw - 1)) / ((ch - 2) * (cw - 2))
                if blank and inner > 0.06:
                    faults.append((r, c, ch_, "ink on a blank cell"))
                elif not blank and sum(ink(x, y) > 0.5 for y in range(1, ch - 1) for x in range(1, cw - 1)) < 2:
                    faults.append((r, c, ch_, "blank"))
                continue
            want = vga_features(bitmap, code)
            got = features(ink, cw, ch, code)
            if not shaped_like(want, got, code):
                faults.append((r, c, ch_, "not its shape (" + " ".join(f"{g:.2f}" for g in got) + " where the VGA "
                               "glyph has " + " ".join(f"{w:.2f}" for w in want) + ")"))
    return faults


_CP437 = {}


def cp437_of(ch):
    """The code page 437 code of a character, as a one-character string."""
    if not _CP437:
        for code in range(256):
            _CP437[bytes([code]).decode("cp437")] = chr(code)
        # Python's cp437 has the control codes where the PC shows glyphs.
        for code, u in enumerate("\0☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"):
            _CP437[u] = chr(code)
        _CP437["⌂"] = chr(127)
    return _CP437.get(ch, "\0")


def describe(faults, limit=4):
    shown = "; ".join(f"row {r + 1} col {c + 1} {ch!r}: {why}" for r, c, ch, why in faults[:limit])
    more = f" (and {len(faults) - limit} more)" if len(faults) > limit else ""
    return f"{len(faults)} cells wrong: {shown}{more}"
