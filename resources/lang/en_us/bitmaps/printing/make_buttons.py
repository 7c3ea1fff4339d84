#!/usr/bin/env python3
# Draws the print preview's print-type button strips: three 24 x 24 cells
# (released, pressed, under the pointer) for each button, a sheet of paper
# with the picture on it at its own size, filling the sheet, or shrunk to
# fit. Run in this folder.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from bmpfile import write_bmp  # noqa: E402

CELL_BACK = [(212, 208, 200), (168, 168, 168), (232, 232, 250)]
INK = (0, 0, 0)
PAPER = (255, 255, 255)
PICTURE = (40, 90, 170)
DARK = (96, 96, 96)
LIGHT = (255, 255, 255)


# The sheet: x 5 to 18, y 3 to 20, its edge in ink.
def sheet(x, y):
    return 5 <= x <= 18 and 3 <= y <= 20


def sheet_edge(x, y):
    return sheet(x, y) and (x in (5, 18) or y in (3, 20))


def pictures():
    return {
        5208: lambda x, y: 9 <= x <= 13 and 10 <= y <= 13,
        5209: lambda x, y: 7 <= x <= 16 and 8 <= y <= 15,
        5210: lambda x, y: (9 <= x <= 14 and 9 <= y <= 14) or (x, y) in ((7, 7), (16, 7), (7, 16), (16, 16),
                                                                          (8, 8), (15, 8), (8, 15), (15, 15)),
    }


def button(picture):
    def pixel(x, y):
        cell, cx = divmod(x, 24)
        gx, gy = (cx - 1, y + 1) if cell == 1 else (cx, y)  # pressed: the face moves down right
        if cx in (0, 23) or y in (0, 23):
            if cell == 1:
                return DARK if (cx == 0 or y == 23) else LIGHT
            return LIGHT if (cx == 0 or y == 23) else DARK
        if sheet_edge(gx, gy):
            return INK
        if picture(gx, gy):
            return PICTURE
        if sheet(gx, gy):
            return PAPER
        return CELL_BACK[cell]
    return pixel


for ident, picture in pictures().items():
    write_bmp("button%d.bmp" % ident, 72, 24, button(picture))
