#!/usr/bin/env python3
# Draws the tool bar's bitmaps: one 72 x 24 strip a tool (normal, pressed,
# under the pointer), the colour window's swap arrows, the two positions of
# the selection-mask switch and the three strips of the interpolation
# window. Glyphs are drawn on a grid with row 0 at the top; the files hold
# their rows from the bottom. Run in this folder.
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from bmpfile import write_bmp  # noqa: E402

PALE = (204, 204, 204)
CELL_BACK = [PALE, (176, 176, 176), (232, 232, 246)]
DARK = (96, 96, 96)
LIGHT = (255, 255, 255)
INK = (0, 0, 0)
GREY = (128, 128, 128)
WHITE = (255, 255, 255)
RED = (200, 32, 32)
BLUE = (40, 80, 200)
SKY = (120, 170, 240)
YELLOW = (240, 200, 40)
BROWN = (150, 90, 40)
SILVER = (170, 170, 180)
PINK = (240, 150, 170)
GREEN = (40, 150, 60)
SKIN = (245, 205, 160)


def write_glyph_bmp(name, width, height, pixel):
    """pixel(x, y) with y counted from the top."""
    write_bmp(name, width, height, lambda x, y: pixel(x, height - 1 - y))


class Glyph:
    """A drawing of `width` x `height` pixels; None is background."""

    def __init__(self, width=24, height=24):
        self.width, self.height = width, height
        self.px = [[None] * width for _ in range(height)]

    def put(self, x, y, colour):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.width and 0 <= y < self.height else None

    def line(self, x0, y0, x1, y1, colour, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        r = (width - 1) / 2.0
        for i in range(steps + 1):
            t = i / steps
            cx, cy = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            if width <= 1:
                self.put(cx, cy, colour)
            else:
                self.disc(cx, cy, r, colour)

    def polyline(self, points, colour, width=1):
        for (a, b) in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], colour, width)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.put(x, y0, colour)
            self.put(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.put(x0, y, colour)
            self.put(x1, y, colour)

    def dashed_frame(self, x0, y0, x1, y1, colour=INK, gap=WHITE):
        border = [(x, y0) for x in range(x0, x1)] + [(x1, y) for y in range(y0, y1)]
        border += [(x, y1) for x in range(x1, x0, -1)] + [(x0, y) for y in range(y1, y0, -1)]
        for i, (x, y) in enumerate(border):
            self.put(x, y, colour if (i // 2) % 2 == 0 else gap)

    def disc(self, cx, cy, r, colour):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 0.25:
                    self.put(x, y, colour)

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None):
        inside = lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0
        for y in range(self.height):
            for x in range(self.width):
                if not inside(x, y):
                    continue
                edge = not all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                if edge and outline:
                    self.put(x, y, outline)
                elif fill:
                    self.put(x, y, fill if not callable(fill) else fill(x, y))

    def ellipse_points(self, cx, cy, rx, ry, count=64):
        return [(cx + rx * math.cos(2 * math.pi * i / count), cy + ry * math.sin(2 * math.pi * i / count))
                for i in range(count + 1)]

    def polygon(self, points, fill=None, outline=None):
        if fill:
            for y in range(self.height):
                for x in range(self.width):
                    if self._inside(points, x + 0.5, y + 0.5):
                        self.put(x, y, fill if not callable(fill) else fill(x, y))
        if outline:
            self.polyline(points + [points[0]], outline)

    @staticmethod
    def _inside(points, x, y):
        inside = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                inside = not inside
        return inside


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


# ---------------------------------------------------------------- the tools

def brush():
    g = Glyph()
    g.line(20, 3, 12, 11, BROWN, 3)
    g.line(12, 11, 10, 13, SILVER, 3)
    g.polygon([(7, 12), (11, 16), (8, 19), (4, 21), (5, 17)], fill=BLUE, outline=INK)
    return g


def air_brush():
    g = Glyph()
    g.polygon([(9, 9), (19, 3), (21, 6), (11, 12)], fill=SILVER, outline=INK)
    g.line(11, 11, 13, 16, GREY, 2)
    g.rect(12, 16, 15, 19, DARK)
    g.line(9, 10, 6, 12, INK)
    for (x, y) in ((3, 13), (2, 16), (5, 15), (4, 18), (1, 19), (6, 19), (3, 21), (7, 17), (2, 11)):
        g.put(x, y, BLUE)
    return g


def pencil():
    g = Glyph()
    g.line(19, 4, 8, 15, YELLOW, 4)
    g.line(21, 2, 19, 4, PINK, 4)
    g.polygon([(5, 14), (9, 18), (3, 20)], fill=SKIN)
    g.line(3, 20, 4, 19, INK, 2)
    g.line(6, 13, 17, 2, INK)
    g.line(10, 17, 21, 6, INK)
    return g


def line_tool():
    g = Glyph()
    g.line(4, 19, 19, 4, INK, 2)
    g.rect(2, 18, 5, 21, RED)
    g.rect(18, 2, 21, 5, RED)
    return g


def blend():
    g = Glyph()
    # A drop whose colour runs from the sheet's colour into the next.
    g.polygon([(12, 2), (18, 11), (19, 15), (16, 20), (12, 21), (8, 20), (5, 15), (6, 11)],
              fill=lambda x, y: mix(BLUE, WHITE, (x - 5) / 14.0), outline=INK)
    return g


def smudge():
    g = Glyph()
    for i in range(15):
        x = 3 + i
        y = 14 + 3 * math.sin(i / 2.5)
        g.disc(x, y, 2.2 - i * 0.1, mix(BLUE, PALE, i / 16.0))
    # The finger that pushes the colour.
    g.polygon([(15, 3), (19, 3), (20, 10), (17, 12), (14, 10)], fill=SKIN, outline=INK)
    return g


def duplicate():
    g = Glyph()
    g.ellipse(12, 4.5, 3.5, 3, fill=RED, outline=INK)
    g.rect(10, 7, 14, 12, BROWN)
    g.frame(10, 7, 14, 12, INK)
    g.rect(4, 13, 20, 16, RED)
    g.frame(4, 13, 20, 16, INK)
    g.rect(3, 18, 21, 20, GREY)
    return g


def fill():
    g = Glyph()
    g.polygon([(4, 10), (11, 3), (19, 11), (12, 18)], fill=SILVER, outline=INK)
    g.line(11, 3, 15, 1, INK)
    g.polygon([(19, 11), (21, 15), (21, 19), (19, 19), (19, 14)], fill=BLUE)
    g.line(6, 10, 12, 16, GREY)
    return g


def eraser():
    g = Glyph()
    g.polygon([(3, 15), (12, 6), (20, 6), (11, 15)], fill=WHITE, outline=INK)
    g.polygon([(3, 15), (11, 15), (11, 19), (3, 19)], fill=PINK, outline=INK)
    g.polygon([(11, 15), (20, 6), (20, 10), (11, 19)], fill=mix(PINK, INK, 0.3), outline=INK)
    return g


def color_pick():
    g = Glyph()
    g.disc(18, 5, 3, INK)
    g.line(16, 8, 7, 17, SILVER, 3)
    g.line(15, 7, 6, 16, INK)
    g.line(17, 9, 8, 18, INK)
    g.line(7, 17, 3, 21, RED, 2)
    return g


def rect_area():
    g = Glyph()
    g.rect(4, 6, 19, 17, BLUE)
    g.frame(4, 6, 19, 17, INK)
    return g


def circle_area():
    g = Glyph()
    g.ellipse(11.5, 11.5, 8.5, 7, fill=BLUE, outline=INK)
    return g


def horizontal_grad():
    g = Glyph()
    g.rect(3, 5, 20, 18, INK)
    for x in range(4, 20):
        for y in range(6, 18):
            g.put(x, y, mix(INK, WHITE, (x - 4) / 15.0))
    return g


def rect_grad():
    g = Glyph()
    g.rect(3, 3, 20, 20, INK)
    for x in range(4, 20):
        for y in range(4, 20):
            d = max(abs(x - 11.5), abs(y - 11.5)) / 8.0
            g.put(x, y, mix(WHITE, INK, d))
    return g


def circle_grad():
    g = Glyph()
    g.ellipse(11.5, 11.5, 9, 9, fill=lambda x, y: mix(WHITE, INK, math.hypot(x - 11.5, y - 11.5) / 9.0),
              outline=INK)
    return g


def rectangle_selection():
    g = Glyph()
    g.dashed_frame(3, 5, 20, 18)
    return g


def ellipse_selection():
    g = Glyph()
    points = g.ellipse_points(11.5, 11.5, 9, 7, 96)
    for i, (x, y) in enumerate(points):
        g.put(x, y, INK if (i // 4) % 2 == 0 else WHITE)
    return g


def free_hand_selection():
    g = Glyph()
    loop = [(8, 4), (15, 3), (20, 6), (19, 11), (13, 13), (7, 13), (3, 10), (4, 6), (8, 4)]
    dense = []
    for (a, b) in zip(loop, loop[1:]):
        n = int(max(abs(b[0] - a[0]), abs(b[1] - a[1]))) + 1
        dense += [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n)]
    for i, (x, y) in enumerate(dense):
        g.put(x, y, INK if (i // 2) % 2 == 0 else WHITE)
    # The rope of the lasso.
    g.polyline([(7, 13), (8, 16), (6, 19), (8, 21)], BROWN)
    return g


def magic_wand():
    g = Glyph()
    g.line(4, 20, 14, 10, INK, 3)
    g.line(4, 20, 6, 18, WHITE, 3)
    star = []
    for i in range(10):
        r = 5 if i % 2 == 0 else 2
        a = -math.pi / 2 + i * math.pi / 5
        star.append((17 + r * math.cos(a), 7 + r * math.sin(a)))
    g.polygon(star, fill=YELLOW, outline=INK)
    return g


def text():
    g = Glyph()
    g.rect(4, 3, 19, 5, INK)
    g.rect(4, 6, 5, 7, INK)
    g.rect(18, 6, 19, 7, INK)
    g.rect(10, 5, 13, 19, INK)
    g.rect(8, 19, 15, 20, INK)
    return g


def transform_selection():
    g = Glyph()
    g.dashed_frame(5, 5, 18, 18)
    for (x, y) in ((5, 5), (18, 5), (5, 18), (18, 18)):
        g.rect(x - 2, y - 2, x + 2, y + 2, WHITE)
        g.frame(x - 2, y - 2, x + 2, y + 2, INK)
    g.line(9, 14, 14, 9, BLUE, 2)
    g.polygon([(15, 8), (15, 12), (11, 8)], fill=BLUE)
    return g


def arrow():
    g = Glyph()
    g.polygon([(6, 2), (6, 19), (10, 15), (13, 21), (16, 20), (13, 14), (18, 14)], fill=WHITE, outline=INK)
    return g


def bezier(p0, p1, p2, p3, count=40):
    out = []
    for i in range(count + 1):
        t = i / count
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


def anchor(g, x, y):
    g.rect(x - 1, y - 1, x + 1, y + 1, WHITE)
    g.frame(x - 1, y - 1, x + 1, y + 1, INK)


def make_path():
    g = Glyph()
    g.polyline(bezier((3, 19), (6, 4), (17, 4), (20, 17)), INK)
    g.line(3, 19, 6, 6, GREY)
    g.line(20, 17, 17, 6, GREY)
    g.disc(6, 6, 1, BLUE)
    g.disc(17, 6, 1, BLUE)
    anchor(g, 3, 19)
    anchor(g, 20, 17)
    return g


def free_hand_path():
    g = Glyph()
    points = [(3 + i * 0.9, 13 + 5 * math.sin(i / 3.0) - i * 0.25) for i in range(20)]
    g.polyline(points, INK)
    anchor(g, 3, 13)
    anchor(g, int(points[-1][0]), int(points[-1][1]))
    # The pen that draws it.
    g.polygon([(16, 20), (21, 15), (22, 16), (17, 21)], fill=BLUE, outline=INK)
    return g


def hand():
    g = Glyph()
    g.polygon([(6, 11), (6, 19), (9, 22), (16, 22), (19, 17), (19, 9), (6, 9)], fill=SKIN, outline=INK)
    for x0 in (6, 9, 12, 15):
        g.rect(x0 + 1, 4, x0 + 3, 10, SKIN)
        g.frame(x0, 3 if x0 in (9, 12) else 5, x0 + 3, 10, INK)
        g.rect(x0 + 1, 4 if x0 in (9, 12) else 6, x0 + 2, 10, SKIN)
    g.polygon([(3, 13), (6, 12), (7, 17), (5, 17)], fill=SKIN, outline=INK)
    return g


TOOLS = {
    6145: brush, 6147: air_brush, 6146: pencil, 6148: line_tool, 6155: blend, 6156: smudge,
    6159: duplicate, 6157: fill, 6149: eraser, 6150: color_pick, 6163: rect_area, 6164: circle_area,
    6160: horizontal_grad, 6161: rect_grad, 6162: circle_grad, 6151: rectangle_selection,
    6152: ellipse_selection, 6153: free_hand_selection, 6154: magic_wand, 6158: text,
    6165: transform_selection, 6167: arrow, 6166: make_path, 6170: free_hand_path, 6168: hand,
}


def bevel(cx, y, size, sunken):
    """The colour of an edge pixel of a size x size cell, or None inside."""
    if cx not in (0, size - 1) and y not in (0, size - 1):
        return None
    top_left = cx == 0 or y == 0
    return (DARK if top_left else LIGHT) if sunken else (LIGHT if top_left else DARK)


def tool_strip(glyph):
    def pixel(x, y):
        cell, cx = divmod(x, 24)
        if cell == 1:
            edge = bevel(cx, y, 24, True)
            ink = glyph.get(cx - 1, y - 1)  # pressed: the glyph moves down right
        elif cell == 2:
            edge = bevel(cx, y, 24, False)
            ink = glyph.get(cx, y)
        else:
            edge = None
            ink = glyph.get(cx, y)
        if edge:
            return edge
        return ink if ink else CELL_BACK[cell]
    return pixel


# ---------------------------------------------------------------- the small windows

def double_arrow(g, x0, x1, y, colour=INK):
    g.line(x0, y, x1, y, colour)
    for d in (1, 2):
        g.line(x0 + d, y - d, x0 + d, y + d, colour)
        g.line(x1 - d, y - d, x1 - d, y + d, colour)


def color_arrows():
    # 48 x 24, the upper half of the colour window: the arrows swap fore
    # and back (x 12-23 of the lower rows), back and third (x 24-35), and
    # fore and third (the rest), over the three swatches below.
    g = Glyph(48, 24)
    double_arrow(g, 13, 22, 17)
    double_arrow(g, 25, 34, 17)
    g.line(7, 10, 40, 10, INK)
    g.line(7, 10, 7, 20, INK)
    g.line(40, 10, 40, 20, INK)
    for d in (1, 2):
        g.line(7 - d, 20 - d, 7 + d, 20 - d, INK)
        g.line(40 - d, 20 - d, 40 + d, 20 - d, INK)
    return lambda x, y: g.get(x, y) or PALE


def sheet_icon(g, x0):
    g.rect(x0 + 5, 5, x0 + 18, 18, WHITE)
    g.frame(x0 + 5, 5, x0 + 18, 18, INK)
    g.line(x0 + 8, 15, x0 + 15, 8, BLUE, 2)


def mask_icon(g, x0):
    g.rect(x0 + 5, 5, x0 + 18, 18, mix(RED, WHITE, 0.55))
    g.dashed_frame(x0 + 5, 5, x0 + 18, 18)
    g.line(x0 + 8, 15, x0 + 15, 8, RED, 2)


def mask_switch(on):
    # 48 x 24: the left half paints into the sheet, the right half into the
    # selection's mask; the position in force is drawn pressed.
    g = Glyph(48, 24)
    sheet_icon(g, 0)
    mask_icon(g, 24)

    def pixel(x, y):
        half, cx = divmod(x, 24)
        pressed = half == (1 if on else 0)
        edge = bevel(cx, y, 24, pressed)
        if edge:
            return edge
        ink = g.get(x - 1, y - 1) if pressed else g.get(x, y)
        return ink or (CELL_BACK[1] if pressed else PALE)
    return pixel


def nearest_icon(g, x0, y0):
    for by in range(3):
        for bx in range(3):
            g.rect(x0 + 2 + 4 * bx, y0 + 2 + 4 * by, x0 + 5 + 4 * bx, y0 + 5 + 4 * by,
                   INK if (bx + by) % 2 == 0 else WHITE)


def bilinear_icon(g, x0, y0):
    for x in range(12):
        for y in range(12):
            g.put(x0 + 2 + x, y0 + 2 + y, mix(INK, WHITE, (x + y) / 22.0))


def bicubic_icon(g, x0, y0):
    for x in range(12):
        for y in range(12):
            d = math.hypot(x - 5.5, y - 5.5) / 7.8
            t = min(1.0, d * d * (3 - 2 * d)) if d < 1 else 1.0
            g.put(x0 + 2 + x, y0 + 2 + y, mix(INK, WHITE, t))


def interpolation_strips():
    # 48 x 48: three 48 x 16 strips, the one of mode 0 at the bottom; each
    # shows nearest (x 0-15), bilinear (16-31) and bicubic (32-47) with its
    # own mode pressed.
    g = Glyph(48, 16)
    nearest_icon(g, 0, 0)
    bilinear_icon(g, 16, 0)
    bicubic_icon(g, 32, 0)

    def pixel(x, y):
        mode = 2 - y // 16  # rows from the top: mode 2 first
        segment, cx = divmod(x, 16)
        cy = y % 16
        pressed = segment == mode
        edge = bevel(cx, cy, 16, pressed)
        if edge:
            return edge
        ink = g.get(x - 1, cy - 1) if pressed else g.get(x, cy)
        return ink or (CELL_BACK[1] if pressed else WHITE)
    return pixel


if __name__ == "__main__":
    for ident, draw in TOOLS.items():
        write_glyph_bmp("tool%d.bmp" % ident, 72, 24, tool_strip(draw()))
    write_glyph_bmp("colors6281.bmp", 48, 24, color_arrows())
    write_glyph_bmp("mask6282.bmp", 48, 24, mask_switch(False))
    write_glyph_bmp("mask6283.bmp", 48, 24, mask_switch(True))
    write_glyph_bmp("interpolation6286.bmp", 48, 48, interpolation_strips())
