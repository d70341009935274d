#!/usr/bin/env python3
"""Colour-blind views of a screenshot, to check that hazards read by shape as well as colour.

    scripts/colour_blind.py shot.png views.png [--scale 2]

views.png holds four tiles: the screenshot as drawn, then as seen with protanopia,
deuteranopia and tritanopia (the full-severity matrices of Machado, Oliveira and Fernandes,
2009, applied in linear RGB). Python's standard library only: 8-bit RGB or RGBA PNGs, not
interlaced, as the game's screenshots are written.
"""

import argparse
import struct
import sys
import zlib

MATRICES = {
    "protanopia": ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779),
                   (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        sys.exit(f"{path}: no image header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"{path}: only 8-bit RGB or RGBA PNGs without interlacing")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    pixels = [[tuple(row[x * channels:x * channels + 3]) for x in range(width)] for row in rows]
    return width, height, pixels


def write_png(path, width, height, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 6)))
        f.write(chunk(b"IEND", b""))


def to_linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


LINEAR = [to_linear(float(i)) for i in range(256)]
ENCODE_STEPS = 4096
ENCODE = []
for i in range(ENCODE_STEPS + 1):
    v = i / ENCODE_STEPS
    s = v * 12.92 if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
    ENCODE.append(max(0, min(255, round(s * 255))))


def encode(v):
    return ENCODE[max(0, min(ENCODE_STEPS, int(v * ENCODE_STEPS + 0.5)))]


def simulate(tile, matrix):
    (a, b, c), (d, e, f), (g, h, i) = matrix
    out = []
    for row in tile:
        line = []
        for r8, g8, b8 in row:
            r, gg, bb = LINEAR[r8], LINEAR[g8], LINEAR[b8]
            line.append((encode(a * r + b * gg + c * bb), encode(d * r + e * gg + f * bb),
                         encode(g * r + h * gg + i * bb)))
        out.append(line)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("shot")
    parser.add_argument("views")
    parser.add_argument("--scale", type=int, default=2, help="each tile is the shot / scale")
    args = parser.parse_args()
    width, height, pixels = read_png(args.shot)
    s = max(1, args.scale)
    tile = [row[::s] for row in pixels[::s]]
    tw, th = len(tile[0]), len(tile)
    tiles = [tile] + [simulate(tile, MATRICES[name]) for name in
                      ("protanopia", "deuteranopia", "tritanopia")]
    # Two by two: as drawn, protanopia / deuteranopia, tritanopia.
    out = []
    for top in (0, 2):
        for y in range(th):
            out.append(tiles[top][y] + tiles[top + 1][y])
    write_png(args.views, tw * 2, th * 2, out)


if __name__ == "__main__":
    main()
