#!/usr/bin/env python3
"""Measures how the show's pictures look on screen, stretch by stretch.

Reads the PNG frames of a whole-show capture (one frame every 25 refreshes,
named by refresh number as demo-capture writes them) and prints, for each
stretch of refreshes, the share of lit pixels that are near white, the mean
saturation of lit pixels and the mean level of all pixels.

  lit:        brightest channel >= 64
  near white: darkest channel >= 230 (share of the lit pixels)
  saturation: (max - min) / max, averaged over the lit pixels
  level:      mean of (r + g + b) / 3 over every pixel

Either point it at frames already captured:
    tools/measure_pictures.py --frames DIR
or let it capture them (in a temporary folder) from a built show:
    tools/measure_pictures.py --build build
which runs `build/demo-capture --frames TMP --every 25` in build/show.

Only the standard library: the PNG frames are decoded here (8-bit RGB or
RGBA, not interlaced, as the capture writes them).
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

# (name, first refresh, last refresh, goal text); the first three are the
# stretches the pictures' goals are set on, the others are watched so that
# nothing else gets worse.
STRETCHES = [
    ("carousel", 5025, 5850, "white <= 0.05, saturation >= 0.45"),
    ("gathered swarm", 7150, 7550, "white <= 0.15, saturation >= 0.35"),
    ("scattered swarm", 6950, 7140, "level >= 30"),
    ("title card", 0, 300, ""),
    ("part one grid", 1550, 3600, ""),
    ("credits", 2400, 2750, ""),
    ("part four tiles", 5933, 6900, ""),
    ("tunnel, part five", 9000, 9600, ""),
    ("tunnel, part six", 11500, 12950, ""),
]


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """Returns (width, height, channels, bytes of the pixels, top row first)."""
    with open(path, "rb") as f:
        data = f.read(64 * 1024 * 1024)
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, idat, width, height, channels = 8, [], 0, 0, 0
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB/RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    out = bytearray(stride * height)
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 255
        elif kind == 2:
            row = bytearray((r + p) & 255 for r, p in zip(row, previous))
        elif kind == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                up_left = previous[i - channels] if i >= channels else 0
                row[i] = (row[i] + paeth(left, previous[i], up_left)) & 255
        elif kind != 0:
            raise ValueError(f"{path}: unknown filter {kind}")
        out[y * stride:(y + 1) * stride] = row
        previous = row
    return width, height, channels, bytes(out)


def frame_stats(path):
    """Counts of one frame: pixels, lit, near-white, summed saturation, summed level."""
    width, height, channels, pixels = read_png(path)
    total, lit, white, saturation, level = width * height, 0, 0, 0.0, 0
    for i in range(0, len(pixels), channels):
        r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
        level += r + g + b
        high = max(r, g, b)
        if high < 64:
            continue
        low = min(r, g, b)
        lit += 1
        if low >= 230:
            white += 1
        saturation += (high - low) / high
    return total, lit, white, saturation, level / 3.0


def frames_in(folder):
    found = {}
    for name in os.listdir(folder):
        stem, ext = os.path.splitext(name)
        if ext == ".png" and stem.isdigit():
            found[int(stem)] = os.path.join(folder, name)
    return found


def measure(folder):
    frames = frames_in(folder)
    cache = {}
    rows = []
    for name, first, last, goal in STRETCHES:
        total = lit = white = 0
        saturation = level = 0.0
        count = 0
        for refresh in sorted(r for r in frames if first <= r <= last):
            if refresh not in cache:
                cache[refresh] = frame_stats(frames[refresh])
            t, l, w, s, v = cache[refresh]
            total, lit, white, saturation, level = total + t, lit + l, white + w, saturation + s, level + v
            count += 1
        if count == 0:
            rows.append((name, first, last, 0, None, None, None, goal))
            continue
        rows.append((name, first, last, count, white / lit if lit else 0.0, saturation / lit if lit else 0.0,
                     level / total, goal))
    return rows


def capture(build, folder):
    tool = os.path.abspath(os.path.join(build, "demo-capture"))
    show = os.path.join(build, "show")
    subprocess.run([tool, "--frames", folder, "--every", "25"], cwd=show, check=True,
                   stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--frames", help="folder of captured PNG frames (NNNNNN.png)")
    source.add_argument("--build", help="build folder holding demo-capture and show/")
    args = parser.parse_args()
    if args.frames:
        rows = measure(args.frames)
    else:
        with tempfile.TemporaryDirectory(prefix="measure-pictures-") as folder:
            capture(args.build, folder)
            rows = measure(folder)
    print(f"{'stretch':<20} {'refreshes':<12} {'frames':>6} {'white':>7} {'satur.':>7} {'level':>6}  goal")
    for name, first, last, count, white, saturation, level, goal in rows:
        if count == 0:
            print(f"{name:<20} {first:>5}-{last:<6} {0:>6}  (no frames)")
            continue
        print(f"{name:<20} {first:>5}-{last:<6} {count:>6} {white:7.3f} {saturation:7.3f} {level:6.1f}  {goal}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
