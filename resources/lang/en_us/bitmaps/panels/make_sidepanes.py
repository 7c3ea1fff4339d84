#!/usr/bin/env python3
# Draws the side window's header pieces and the split window's bar and grip.
# A header is a left piece (20 x 20, an arrow: down while its pane shows,
# right while it is hidden), a second piece (20 x 20) and the rest of the
# bar (20 x 20, stretched sideways, so each row is one colour). The bar
# (10 x 10) is stretched over the split window's height, so each column is
# one colour; the grip is two end pieces (10 x 10, an arrow towards where a
# click moves the pane) around a middle of 10 x 40. Run in this folder.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from bmpfile import write_bmp  # noqa: E402

INK = (0, 0, 0)
LIGHT = (244, 244, 244)
SHADOW = (112, 112, 112)
PALE = (204, 204, 204)


def blend(a, b, t):
    return tuple(round(a[k] + (b[k] - a[k]) * t) for k in range(3))


# Shown headers are blue, hidden ones grey: light at the top, darker below.
SHOWN_TOP, SHOWN_BOTTOM = (176, 200, 240), (96, 132, 200)
HIDDEN_TOP, HIDDEN_BOTTOM = (232, 232, 232), (176, 176, 176)


def bar_row(y, shown):
    if y == 19:
        return LIGHT
    if y == 0:
        return SHADOW
    top, bottom = (SHOWN_TOP, SHOWN_BOTTOM) if shown else (HIDDEN_TOP, HIDDEN_BOTTOM)
    return blend(bottom, top, (y - 1) / 17.0)


def left_piece(shown):
    def pixel(x, y):
        # A triangle 9 pixels at its base around (10, 10).
        dx, dy = x - 10, y - 10
        if shown:
            inside = -4 <= dy <= 0 and abs(dx) <= 4 + dy
        else:
            inside = -2 <= dx <= 2 and abs(dy) <= 2 - dx
        if inside:
            return INK
        if x == 0:
            return LIGHT
        return bar_row(y, shown)
    return pixel


def second_piece(shown):
    def pixel(x, y):
        # A groove between the arrow and the title.
        if x == 3 and 4 <= y <= 15:
            return SHADOW
        if x == 4 and 4 <= y <= 15:
            return LIGHT
        return bar_row(y, shown)
    return pixel


def rest_piece(shown):
    return lambda x, y: bar_row(y, shown)


def split_bar(x, y):
    return {0: LIGHT, 1: (228, 228, 228), 8: (168, 168, 168), 9: SHADOW}.get(x, PALE)


def grip_end(pointing_right):
    def pixel(x, y):
        # A triangle 4 columns wide, 7 rows at its base.
        if 3 <= x <= 6:
            half = 6 - x if pointing_right else x - 3
            if abs(y - 5) <= half:
                return INK
        return split_bar(x, y)
    return pixel


def grip_middle(x, y):
    # Raised dots in two columns, every fourth row.
    if 2 <= y <= 37 and y % 4 == 2 and x in (3, 6):
        return LIGHT
    if 2 <= y <= 37 and y % 4 == 1 and x in (4, 7):
        return SHADOW
    return split_bar(x, y)


write_bmp("header6327.bmp", 20, 20, left_piece(True))
write_bmp("header6326.bmp", 20, 20, left_piece(False))
write_bmp("header6321.bmp", 20, 20, second_piece(True))
write_bmp("header6320.bmp", 20, 20, second_piece(False))
write_bmp("header6323.bmp", 20, 20, rest_piece(True))
write_bmp("header6322.bmp", 20, 20, rest_piece(False))
write_bmp("bar6328.bmp", 10, 10, split_bar)
# Open, a click collapses the pane to the right; collapsed, it comes back.
write_bmp("grip6332.bmp", 10, 10, grip_end(True))
write_bmp("grip6333.bmp", 10, 10, grip_end(False))
write_bmp("grip6334.bmp", 10, 40, grip_middle)
