#!/usr/bin/env python3
# Draws the layer list's bitmaps and the group dialog's two list icons. The
# icons of a row hold their two states side by side (40 or 10 pixels a
# state, 40 high); the name plate is a left end (16 x 40, the current item's
# and the others'), a middle that is stretched (8 x 40) and a right end
# (8 x 40). Run in this folder.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from bmpfile import write_bmp  # noqa: E402

PALE = (204, 204, 204)
INK = (0, 0, 0)
WHITE = (255, 255, 255)
BORDER = (112, 112, 112)
PLATE = (236, 236, 236)
CURRENT = (40, 96, 200)
PUPIL = (40, 40, 40)

# The plate's body runs over rows 4 to 35; its border is the row below and
# the row above.
PLATE_LOW, PLATE_HIGH = 4, 35


def eye(x, y, open_):
    # An almond of 28 x 14 around (20, 20); closed, only its lower lid.
    dx, dy = (x - 19.5) / 14.0, (y - 19.5) / 7.0
    inside = dx * dx + dy * dy <= 1.0
    edge = inside and dx * dx + dy * dy >= 0.62
    if not open_:
        return INK if edge and y <= 19 else PALE
    if (x - 19.5) ** 2 + (y - 19.5) ** 2 <= 12:
        return PUPIL
    if edge:
        return INK
    return WHITE if inside else PALE


def visibility(x, y):
    return eye(x % 40, y, x < 40)


def keep_alpha(x, y):
    # Set: a checked square of 8 x 8, the sign of transparent pixels.
    cx = x - 10
    if x < 10 or not (1 <= cx <= 8 and 16 <= y <= 23):
        return PALE
    return INK if ((cx - 1) // 2 + (y - 16) // 2) % 2 == 0 else WHITE


def link(x, y):
    # Linked: a chain of two rings.
    cx = x - 10
    if x < 10:
        return PALE
    for centre in (15.5, 24.5):
        d = ((cx - 4.5) / 3.5) ** 2 + ((y - centre) / 5.0) ** 2
        if 0.45 <= d <= 1.0:
            return INK
    return PALE


def plate_row(y, body):
    if y == PLATE_LOW - 1 or y == PLATE_HIGH + 1:
        return BORDER
    return body if PLATE_LOW <= y <= PLATE_HIGH else PALE


def left_end(current):
    def pixel(x, y):
        if x < 2 or not (PLATE_LOW - 1 <= y <= PLATE_HIGH + 1):
            return PALE
        # Rounded corners: the outer column starts a row later.
        if x == 2:
            return BORDER if PLATE_LOW <= y <= PLATE_HIGH else PALE
        if current and 4 <= x <= 11 and PLATE_LOW + 2 <= y <= PLATE_HIGH - 2:
            return CURRENT
        return plate_row(y, PLATE)
    return pixel


def middle(x, y):
    return plate_row(y, PLATE)


def right_end(x, y):
    if x > 5 or not (PLATE_LOW - 1 <= y <= PLATE_HIGH + 1):
        return PALE
    if x == 5:
        return BORDER if PLATE_LOW <= y <= PLATE_HIGH else PALE
    return plate_row(y, PLATE)


def sheet_icon(x, y):
    # A page with its upper right corner folded down.
    if not (2 <= x <= 9 and 0 <= y <= 11):
        return WHITE
    cut = (x - 6) + (y - 8)
    if cut > 3:
        return WHITE
    if cut == 3 or x in (2, 9) or y in (0, 11) or (x == 6 and y >= 8) or (y == 8 and x >= 6):
        return INK
    return WHITE


def group_icon(x, y):
    # Two pages, one behind the other.
    front = 1 <= x <= 7 and 0 <= y <= 8
    back = 4 <= x <= 10 and 3 <= y <= 11
    if front:
        return INK if x in (1, 7) or y in (0, 8) else WHITE
    if back:
        return INK if x in (4, 10) or y in (3, 11) else (200, 210, 255)
    return WHITE


write_bmp("visible6272.bmp", 80, 40, visibility)
write_bmp("plate6273.bmp", 16, 40, left_end(True))
write_bmp("plate6274.bmp", 16, 40, left_end(False))
write_bmp("plate6275.bmp", 8, 40, middle)
write_bmp("plate6276.bmp", 8, 40, right_end)
write_bmp("keepalpha6277.bmp", 20, 40, keep_alpha)
write_bmp("link6278.bmp", 20, 40, link)
write_bmp("sheet6335.bmp", 12, 12, sheet_icon)
write_bmp("group6336.bmp", 12, 12, group_icon)
