# Writes 24-bit BMP files for the scripts that draw the language library's
# bitmaps.
import struct


def write_bmp(name, width, height, pixel):
    """pixel(x, y) gives (red, green, blue); y = 0 is the bottom row."""
    stride = (width * 3 + 3) & ~3
    rows = b""
    for y in range(height):  # bottom row first
        row = b"".join(bytes((b, g, r)) for (r, g, b) in (pixel(x, y) for x in range(width)))
        rows += row + b"\0" * (stride - width * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(name, "wb") as f:
        f.write(header + info + rows)
