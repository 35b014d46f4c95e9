#!/usr/bin/env python3
"""The browser page's icons from the window icon's pixels (tools/host/icon_rgba).

    web_icons.py ICON.rgba OUT_DIR

Writes icon-192.png and icon-512.png (the icon enlarged by repeating pixels,
on a transparent ground) and icon-maskable-512.png (the icon within the
central safe circle a launcher's mask keeps, on black).
"""
import struct
import sys
import zlib

SOURCE = 32


def png(path, size, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\0" + rgba[y * size * 4:(y + 1) * size * 4] for y in range(size))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def picture(icon, size, inner, ground):
    """The icon scaled to inner x inner pixels, centred in size x size."""
    out = bytearray(ground * (size * size))
    at = (size - inner) // 2
    for y in range(inner):
        sy = y * SOURCE // inner
        for x in range(inner):
            sx = x * SOURCE // inner
            px = icon[(sy * SOURCE + sx) * 4:(sy * SOURCE + sx) * 4 + 4]
            if px[3] == 0:
                continue
            o = ((at + y) * size + at + x) * 4
            out[o:o + 4] = px
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    icon = open(sys.argv[1], "rb").read()
    if len(icon) != SOURCE * SOURCE * 4:
        sys.exit(f"{sys.argv[1]}: not a {SOURCE} x {SOURCE} RGBA picture")
    out = sys.argv[2]
    clear = b"\0\0\0\0"
    png(f"{out}/icon-192.png", 192, picture(icon, 192, 192, clear))
    png(f"{out}/icon-512.png", 512, picture(icon, 512, 512, clear))
    # A mask keeps at least the circle of 80 % of the width: the icon's square
    # within it is 56 % (it fills its own square nearly to the corners).
    png(f"{out}/icon-maskable-512.png", 512, picture(icon, 512, 288, b"\0\0\0\xff"))


main()
