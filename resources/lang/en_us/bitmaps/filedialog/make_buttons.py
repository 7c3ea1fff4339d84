#!/usr/bin/env python3
# Draws the file dialog's tool-button strips: four 24 x 24 cells (normal,
# pressed, under the pointer, disabled) for each button, and two 12 x 24
# cells (enabled, disabled) for each drop-down arrow. Run in this folder.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from bmpfile import write_bmp  # noqa: E402

CELL_BACK = [(212, 208, 200), (168, 168, 168), (232, 232, 250), (220, 220, 220)]
INK = (0, 0, 0)
DISABLED_INK = (150, 150, 150)
DARK = (96, 96, 96)
LIGHT = (255, 255, 255)


def folder(x, y):
    return (4 <= x <= 19 and 5 <= y <= 15) or (4 <= x <= 10 and 15 <= y <= 17)


def arrow_left(x, y):
    return (7 <= x <= 18 and 11 <= y <= 12) or (x >= 5 and abs(y - 11.5) <= (x - 4) and x <= 10)


def glyphs():
    return {
        5004: lambda x, y: folder(x, y) and not (8 <= x <= 15 and 8 <= y <= 12),
        5015: arrow_left,
        5017: lambda x, y: arrow_left(23 - x, y),
        5000: lambda x, y: arrow_left(23 - y, x),
        5001: lambda x, y: (4 <= x <= 19 and 7 <= y <= 16) and not (6 <= x <= 17 and 9 <= y <= 14) or (15 <= x <= 16 and 11 <= y <= 12),
        5002: lambda x, y: (6 <= x <= 17 and 4 <= y <= 12) or (y >= 12 and abs(x - 11.5) <= 19 - y),
        5003: lambda x, y: folder(x, y) and not ((11 <= x <= 12 and 7 <= y <= 13) or (9 <= x <= 14 and 9 <= y <= 10)),
        4996: lambda x, y: any(a <= x <= a + 5 and b <= y <= b + 5 for a in (5, 13) for b in (5, 13)),
        4997: lambda x, y: 4 <= x <= 19 and y in (5, 6, 10, 11, 15, 16),
        4998: lambda x, y: (4 <= x <= 19 and 5 <= y <= 18) and not (11 <= x <= 18 and 6 <= y <= 17) or (13 <= x <= 16 and 8 <= y <= 12),
        4995: lambda x, y: any(a <= x <= a + 2 and b <= y <= b + 2 for a in (5, 10, 15) for b in (6, 11, 16)),
    }


def button(glyph):
    def pixel(x, y):
        cell, cx = divmod(x, 24)
        gx, gy = (cx - 1, y + 1) if cell == 1 else (cx, y)  # pressed: glyph moves down right
        if cx in (0, 23) or y in (0, 23):
            if cell == 1:
                return DARK if (cx == 0 or y == 23) else LIGHT
            if cell == 2:
                return LIGHT if (cx == 0 or y == 23) else DARK
        if glyph(gx, gy):
            return DISABLED_INK if cell == 3 else INK
        return CELL_BACK[cell]
    return pixel


def drop_arrow(x, y):
    cell, cx = divmod(x, 12)
    if 9 <= y <= 13 and abs(cx - 5.5) <= y - 8.5:
        return DISABLED_INK if cell else INK
    return CELL_BACK[0] if cell == 0 else CELL_BACK[3]


for ident, glyph in glyphs().items():
    write_bmp("button%d.bmp" % ident, 96, 24, button(glyph))
for ident in (5016, 5018):
    write_bmp("arrow%d.bmp" % ident, 24, 24, drop_arrow)
