#!/usr/bin/env python3
"""Makes the pictures the truck and level catalogues name: body paint and rim textures, and
one preview picture per track scene (the route seen from above).

    python3 tools/menus/menu_art.py [--content content] [--check]

Reads content/catalogues/customisation.json (each colour and rim names its texture and gives
its `swatch` colour and `finish`), content/catalogues/trucks.json with the truck templates
under content/resources/PlayerVehicles/ (a colour entry made for one truck, such as the
"Factory" paint, takes that truck's own body colour), and content/catalogues/levels.json
with content/tracks/<scene>.track.json (the route of each level's scene).

Only files under textures/paint/ and textures/menu/ are written; a catalogue entry naming
another path is left alone (it is drawn by someone else). The output is the same for the same
input. With --check nothing is written and the exit status says whether every file is up to
date.
"""

import json
import math
import os
import random
import struct
import sys
import zlib

import generated_file

PAINT_DIR = "textures/paint/"
MENU_DIR = "textures/menu/"


def png_bytes(width, height, pixels):
    """PNG file contents for rows of (r, g, b, a) floats 0..1, top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(c, f):
    return (min(1.0, c[0] * f), min(1.0, c[1] * f), min(1.0, c[2] * f), 1.0)


def body_paint(swatch, finish, seed, size=64):
    """A painted panel: lighter towards the top, with flakes for metallic and pearl paint."""
    rnd = random.Random(seed)
    base = tuple(swatch[:3]) + (1.0,)
    rows = []
    for y in range(size):
        t = y / (size - 1)
        row = []
        for x in range(size):
            c = shade(base, 1.12 - 0.24 * t)
            if finish in ("metallic", "pearl"):
                n = rnd.random()
                if n > 0.93:
                    c = mix(c, (1, 1, 1, 1), 0.25 if finish == "metallic" else 0.12)
                elif n < 0.05:
                    c = shade(c, 0.9)
            if finish == "pearl":
                c = mix(c, (0.85, 0.9, 1.0, 1.0), 0.08 * math.sin((x + y) * 0.2) ** 2)
            row.append(c)
        rows.append(row)
    return size, size, rows


def rim_face(swatch, finish, size=64):
    """A wheel hub seen face on: a rim ring, five spokes and a centre cap on a dark ground."""
    base = tuple(swatch[:3]) + (1.0,)
    dark = (0.06, 0.06, 0.07, 1.0)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx = (x + 0.5) / size * 2 - 1
            dy = (y + 0.5) / size * 2 - 1
            r = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            spoke = abs(math.sin(a * 2.5)) < 0.28
            if r > 0.97:
                c = dark
            elif r > 0.8:
                c = shade(base, 1.0 - 0.3 * (r - 0.8) / 0.17)
            elif r < 0.22:
                c = shade(base, 1.15)
            elif spoke:
                c = shade(base, 0.9 + 0.2 * (1 - r))
            else:
                c = dark
            if finish == "chrome" and c is not dark:
                c = mix(c, (1, 1, 1, 1), 0.35 * max(0.0, math.cos(a - 0.8)) ** 4)
            elif finish == "brushed" and c is not dark:
                c = shade(c, 0.95 + 0.08 * math.sin(r * 40))
            row.append(c)
        rows.append(row)
    return size, size, rows


def track_preview(points, width=256, height=160):
    """The route from above, a light road on a dark ground, start marked in orange."""
    xs = [p[0] for p in points]
    zs = [p[2] for p in points]
    minx, maxx, minz, maxz = min(xs), max(xs), min(zs), max(zs)
    pad = 14
    scale = min((width - 2 * pad) / max(1e-6, maxx - minx), (height - 2 * pad) / max(1e-6, maxz - minz))
    ox = (width - (maxx - minx) * scale) / 2
    oz = (height - (maxz - minz) * scale) / 2

    def to_px(p):
        return (ox + (p[0] - minx) * scale, height - (oz + (p[2] - minz) * scale))

    px = [to_px(p) for p in points]
    ground = (0.09, 0.12, 0.17, 1.0)
    road = (0.85, 0.88, 0.93, 1.0)
    verge = (0.25, 0.55, 0.32, 1.0)
    start = (1.0, 0.52, 0.1, 1.0)
    dist = [[1e9] * width for _ in range(height)]
    for i in range(len(px)):
        (x0, y0), (x1, y1) = px[i], px[(i + 1) % len(px)]
        lo_x, hi_x = int(max(0, min(x0, x1) - 6)), int(min(width - 1, max(x0, x1) + 6))
        lo_y, hi_y = int(max(0, min(y0, y1) - 6)), int(min(height - 1, max(y0, y1) + 6))
        vx, vy = x1 - x0, y1 - y0
        ll = vx * vx + vy * vy or 1e-9
        for y in range(lo_y, hi_y + 1):
            for x in range(lo_x, hi_x + 1):
                t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / ll))
                d = math.hypot(x - (x0 + vx * t), y - (y0 + vy * t))
                if d < dist[y][x]:
                    dist[y][x] = d
    sx, sy = px[0]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            d = dist[y][x]
            if math.hypot(x - sx, y - sy) < 5:
                c = start
            elif d < 2.6:
                c = road
            elif d < 4.2:
                c = verge
            else:
                c = ground
            row.append(c)
        rows.append(row)
    return width, height, rows


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def truck_body_colour(content, resource):
    """The colour of the first material of the truck template's "Body" object."""
    path = os.path.join(content, "resources", "PlayerVehicles", resource + ".template.json")
    try:
        root = load(path)["root"]
    except (OSError, KeyError, ValueError) as e:
        print("menu_art: %s: %s; its paint uses grey" % (path, e), file=sys.stderr)
        return [0.6, 0.6, 0.6, 1]
    stack = [root]
    while stack:
        o = stack.pop()
        if o.get("name") == "Body":
            for c in o.get("components", []):
                for m in c.get("materials", []):
                    opts = dict(kv.split("=", 1) for kv in m.split("?", 1)[-1].split("&") if "=" in kv)
                    return [float(opts.get(k, 1)) for k in ("r", "g", "b")] + [1]
        stack.extend(o.get("children", []))
    print("menu_art: %s has no \"Body\" object; its paint uses grey" % path, file=sys.stderr)
    return [0.6, 0.6, 0.6, 1]


def wanted_files(content):
    """{content-relative path: (width, height, rows)} for every picture the catalogues name."""
    cat = os.path.join(content, "catalogues")
    custom = load(os.path.join(cat, "customisation.json"))
    trucks = {t["name"]: t for t in load(os.path.join(cat, "trucks.json"))["trucks"]}
    out = {}
    for item in custom.get("bodyColors", []):
        finish = item.get("finish", "gloss")
        swatch = item.get("swatch", [0.6, 0.6, 0.6, 1])
        if item.get("texture", "").startswith(PAINT_DIR):
            out[item["texture"]] = body_paint(swatch, finish, seed=item["texture"])
        for entry in item.get("visualUpgrade", []):
            tex = entry.get("texture", "")
            if not tex.startswith(PAINT_DIR):
                continue
            truck = trucks.get(entry.get("vehicle_name"))
            colour = truck_body_colour(content, truck["resourceName"]) if truck else swatch
            out[tex] = body_paint(colour, finish, seed=tex)
    for item in custom.get("rims", []):
        finish = item.get("finish", "brushed")
        swatch = item.get("swatch", [0.6, 0.6, 0.6, 1])
        texes = [item.get("texture", "")] + [e.get("texture", "") for e in item.get("visualUpgrade", [])]
        for tex in texes:
            if tex.startswith(PAINT_DIR):
                out[tex] = rim_face(swatch, finish)
    for level in load(os.path.join(cat, "levels.json")).get("levels", []):
        img = level.get("image", "")
        if not img.startswith(MENU_DIR) or img in out:
            continue
        track = os.path.join(content, "tracks", level["sceneName"] + ".track.json")
        try:
            points = load(track)["points"]
        except (OSError, KeyError, ValueError) as e:
            print("menu_art: level \"%s\": %s: %s; no preview" % (level.get("name"), track, e), file=sys.stderr)
            continue
        out[img] = track_preview(points)
    return out


def main():
    args = generated_file.parse_args(__doc__, "a picture")
    stale = []
    files = wanted_files(args.content)
    for i, (rel, (w, h, rows)) in enumerate(sorted(files.items())):
        result = generated_file.update(os.path.join(args.content, rel), png_bytes(w, h, rows), args.check)
        if result == "stale":
            stale.append(rel)
        elif result == "written":
            print("menu_art: [%d/%d] wrote %s" % (i + 1, len(files), rel))
    if stale:
        print("menu_art: out of date: %s (run tools/menus/menu_art.py)" % ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
