#!/usr/bin/env python3
"""The screenshot comparison against pictures made here: a screen drawn in
the VGA font itself passes, in cells of another size too; one with blanks,
boxes of missing glyphs or a glyph in the wrong place fails at those cells."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyphs  # noqa: E402

BG, FG = (0, 0, 0), (0xAA, 0xAA, 0xAA)


def draw(golden, font, cw=9, ch=16, cell=None):
    """A picture of the golden screen in the VGA font, in cw x ch cells
    (8 or 9 wide, or twice that: the ninth column repeats the eighth); `cell(r, c, ch)` may give another bitmap (or None: blank)."""
    text, _, _ = golden
    w, h = cw * glyphs.COLS, ch * glyphs.ROWS
    px = bytearray(bytes(BG) * (w * h))
    for r in range(glyphs.ROWS):
        for c in range(glyphs.COLS):
            bitmap = font.get(text[r][c])
            if cell:
                bitmap = cell(r, c, text[r][c], bitmap)
            if not bitmap:
                continue
            for y in range(ch):
                for x in range(cw):
                    # A ninth column repeats the eighth, as the VGA's does for lines.
                    bx = min(x // (ch // 16), 7)
                    if (bitmap[y * 16 // ch] >> (7 - bx)) & 1:
                        i = ((r * ch + y) * w + c * cw + x) * 3
                        px[i:i + 3] = bytes(FG)
    return glyphs.Picture(b"P6 %d %d 255\n" % (w, h) + bytes(px)), (0, 0, cw, ch)


BOX = bytes([0xFF] + [0x81] * 14 + [0xFF])  # what a terminal shows for a glyph it lacks


class Compare(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        try:
            cls.font = glyphs.load_font()
        except OSError:
            raise unittest.SkipTest("console-data's VGA font is not installed")
        cls.tour = glyphs.load_golden("ascii-tour-2")
        # One colour pair, as the pictures here have.
        cls.tour = (cls.tour[0], ["A" * glyphs.COLS] * glyphs.ROWS, cls.tour[2])

    def test_the_vga_font_itself_passes_in_cells_of_other_sizes(self):
        for cw, ch in ((8, 16), (9, 16), (18, 32)):
            with self.subTest(cell=f"{cw}x{ch}"):
                pic, geo = draw(self.tour, self.font, cw, ch)
                self.assertEqual(glyphs.compare(pic, geo, self.tour, self.font), [])

    def test_faults_fail_at_their_cells(self):
        shaded = "░▒▓█▄▌▐▀═║╔╗╚╝─│┼"
        cases = [
            ("blank", shaded, lambda b: None),
            ("a box of a missing glyph", shaded, lambda b: BOX),
            # Those that are not their own mirror.
            ("upside down", "▄▀╔╗╚╝┌┐└┘╦╩┬┴", lambda b: b[::-1]),
        ]
        for name, chars, fault in cases:
            with self.subTest(name):
                pic, geo = draw(self.tour, self.font, cell=lambda r, c, ch, b: fault(b) if ch in chars else b)
                faults = glyphs.compare(pic, geo, self.tour, self.font)
                want = {(r, c) for r in range(glyphs.ROWS) for c in range(glyphs.COLS) if self.tour[0][r][c] in chars}
                self.assertEqual({(r, c) for r, c, _, _ in faults}, want)
        with self.subTest("ink on a blank cell"):
            pic, geo = draw(self.tour, self.font, cell=lambda r, c, ch, b: BOX if (r, c) == (3, 40) else b)
            self.assertEqual([(r, c) for r, c, _, _ in glyphs.compare(pic, geo, self.tour, self.font)], [(3, 40)])

    def test_the_cells_are_found_from_the_save_menus_box(self):
        golden = glyphs.load_golden("full-screen-save-menu")
        text, colours, _ = golden
        for x0, y0, cw, ch in ((2, 2, 6, 13), (4, 55, 8, 17)):
            w, h = x0 + cw * glyphs.COLS + 7, y0 + ch * (glyphs.ROWS + 1) + 3
            px = bytearray(bytes((200, 200, 200)) * (w * h))
            for r in range(glyphs.ROWS):
                for c in range(glyphs.COLS):
                    if text[r][c] == "█":
                        for y in range(ch):
                            i = ((y0 + r * ch + y) * w + x0 + c * cw) * 3
                            px[i:i + 3 * cw] = bytes((0x55, 0xFF, 0x55)) * cw
            pic = glyphs.Picture(b"P6 %d %d 255\n" % (w, h) + bytes(px))
            self.assertEqual(glyphs.geometry(pic), (x0, y0, cw, ch))


if __name__ == "__main__":
    unittest.main()
