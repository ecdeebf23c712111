#!/usr/bin/env python3
"""Draws the pictures of the front end: the loading pictures (a truck on the road in each
of the game's settings), the main page's background vignette and the game's icon.

    python3 tools/menus/front_art.py [--content content] [--icon packaging/truckrace.png] [--check]

Everything is drawn from shapes with signed distances (smooth edges, no outside art); the
output is the same for every run. With --check nothing is written and the exit status says
whether every file is up to date.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from menu_art import png_bytes  # noqa: E402  (one PNG writer for all menu art)

LOADING = "textures/loading/"
VIGNETTE = "textures/menu/main_vignette.png"

# Settings of the loading pictures: sky top, sky bottom, sun, far hills, near hills, ground,
# road, truck body, truck box.
SETTINGS = {
    "hills": ((0.28, 0.52, 0.86), (0.78, 0.88, 0.96), (1.0, 0.95, 0.75), (0.38, 0.58, 0.45), (0.25, 0.46, 0.26),
              (0.32, 0.55, 0.25), (0.22, 0.22, 0.25), (0.9, 0.24, 0.2), (0.92, 0.92, 0.95)),
    "desert": ((0.86, 0.52, 0.28), (0.98, 0.84, 0.6), (1.0, 0.96, 0.8), (0.8, 0.52, 0.34), (0.7, 0.42, 0.24),
               (0.85, 0.66, 0.42), (0.3, 0.26, 0.24), (0.2, 0.55, 0.95), (1.0, 0.78, 0.2)),
    "snow": ((0.45, 0.6, 0.8), (0.88, 0.92, 0.97), (1.0, 1.0, 0.95), (0.72, 0.8, 0.9), (0.86, 0.9, 0.96),
             (0.95, 0.97, 1.0), (0.3, 0.32, 0.36), (0.2, 0.74, 0.38), (0.95, 0.52, 0.1)),
    "dusk": ((0.16, 0.12, 0.32), (0.92, 0.45, 0.36), (1.0, 0.7, 0.45), (0.3, 0.18, 0.35), (0.16, 0.1, 0.22),
             (0.2, 0.14, 0.22), (0.12, 0.1, 0.14), (1.0, 0.78, 0.2), (0.25, 0.28, 0.4)),
}


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def cover(d):
    """Coverage of a pixel whose centre is `d` pixels outside a shape (negative: inside)."""
    return clamp(0.5 - d)


def box(px, py, x0, y0, x1, y1, r=0.0):
    """Signed distance to a rounded box."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def loading_picture(setting, w=640, h=360):
    sky0, sky1, sun, far, near, ground, road, body, cargo = SETTINGS[setting]
    horizon = h * 0.58
    seed = sum(map(ord, setting))
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            # Sky, sun, two rows of hills.
            c = mix(sky0, sky1, clamp(y / horizon))
            c = mix(c, sun, cover(circle(x, y, w * 0.78, h * 0.22, h * 0.09)))
            c = mix(c, mix(sun, sky1, 0.5), 0.35 * cover(circle(x, y, w * 0.78, h * 0.22, h * 0.15)))
            far_y = horizon - h * 0.14 - h * 0.06 * math.sin(x / w * 7.0 + seed) - h * 0.03 * math.sin(x / w * 17.0 + seed * 2)
            c = mix(c, far, cover(far_y - y))
            near_y = horizon - h * 0.05 - h * 0.05 * math.sin(x / w * 4.0 + seed * 3) - h * 0.02 * math.sin(x / w * 23.0)
            c = mix(c, near, cover(near_y - y))
            c = mix(c, ground, cover(horizon - y))
            # The road: a band widening towards the viewer, with a dashed centre line.
            if y > horizon:
                t = (y - horizon) / (h - horizon)
                half = w * (0.06 + 0.5 * t)
                mid = w * 0.42 + w * 0.1 * (1 - t) ** 2
                c = mix(c, road, cover(abs(x - mid) - half))
                dash = (1.0 / (t + 0.08)) % 1.0 < 0.5
                if dash:
                    c = mix(c, (0.95, 0.9, 0.6), cover(abs(x - mid) - (1.0 + 5.0 * t)))
            # The truck, side on, riding the road.
            tx, ty = w * 0.2, h * 0.8
            s = h / 360.0
            shadow = cover(box(x, y, tx - 10 * s, ty + 8 * s, tx + 300 * s, ty + 22 * s, 10 * s))
            c = mix(c, (0, 0, 0), 0.35 * shadow)
            c = mix(c, cargo, cover(box(x, y, tx, ty - 120 * s, tx + 190 * s, ty - 20 * s, 6 * s)))
            c = mix(c, body, cover(box(x, y, tx + 195 * s, ty - 95 * s, tx + 290 * s, ty - 20 * s, 12 * s)))
            c = mix(c, (0.55, 0.75, 0.9), cover(box(x, y, tx + 235 * s, ty - 88 * s, tx + 280 * s, ty - 58 * s, 5 * s)))
            c = mix(c, mix(body, (0, 0, 0), 0.4), cover(box(x, y, tx - 4 * s, ty - 28 * s, tx + 294 * s, ty - 14 * s, 4 * s)))
            for wx in (40, 95, 245):
                cx = tx + wx * s
                c = mix(c, (0.08, 0.08, 0.1), cover(circle(x, y, cx, ty - 8 * s, 26 * s)))
                c = mix(c, (0.7, 0.72, 0.76), cover(circle(x, y, cx, ty - 8 * s, 11 * s)))
            row.append(c + (1.0,))
        rows.append(row)
    return png_bytes(w, h, rows)


def vignette(w=320, h=180):
    """Clear in the middle, dark at the edges and darker at the foot (under the buttons)."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            dx, dy = (x + 0.5) / w * 2 - 1, (y + 0.5) / h * 2 - 1
            edge = clamp((math.hypot(dx * 0.9, dy) - 0.55) / 0.6) ** 1.6
            foot = clamp((dy - 0.35) / 0.65) ** 2
            row.append((0.02, 0.03, 0.06, clamp(0.78 * edge + 0.55 * foot)))
        rows.append(row)
    return png_bytes(w, h, rows)


def icon(size=256):
    """The game's icon: a truck on an orange rounded square."""
    rows = []
    s = size / 256.0
    for y in range(size):
        row = []
        for x in range(size):
            a = cover(box(x, y, 8 * s, 8 * s, 248 * s, 248 * s, 48 * s))
            c = mix((1.0, 0.62, 0.16), (0.92, 0.36, 0.08), y / size)
            c = mix(c, (1, 1, 1), cover(box(x, y, 36 * s, 88 * s, 150 * s, 168 * s, 8 * s)))
            c = mix(c, (1, 1, 1), cover(box(x, y, 156 * s, 108 * s, 222 * s, 168 * s, 14 * s)))
            c = mix(c, (0.92, 0.36, 0.08), cover(box(x, y, 180 * s, 116 * s, 212 * s, 138 * s, 5 * s)))
            for wx in (72, 124, 196):
                c = mix(c, (0.1, 0.1, 0.14), cover(circle(x, y, wx * s, 176 * s, 20 * s)))
                c = mix(c, (0.85, 0.85, 0.9), cover(circle(x, y, wx * s, 176 * s, 8 * s)))
            row.append(c + (a,))
        rows.append(row)
    return png_bytes(size, size, rows)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--content", default=os.path.join(root, "content"))
    ap.add_argument("--icon", default=os.path.join(root, "packaging", "truckrace.png"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()

    files = {os.path.join(args.content, LOADING, "loading_%s.png" % name): (loading_picture, name) for name in SETTINGS}
    files[os.path.join(args.content, VIGNETTE)] = (vignette, None)
    files[args.icon] = (icon, None)
    stale = 0
    for path, (draw, arg) in sorted(files.items()):
        data = draw(arg) if arg else draw()
        try:
            with open(path, "rb") as f:
                same = f.read() == data
        except OSError:
            same = False
        if same:
            continue
        stale += 1
        if args.check:
            print("out of date: %s" % path)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("wrote %s" % path)
    return 1 if args.check and stale else 0


if __name__ == "__main__":
    sys.exit(main())
