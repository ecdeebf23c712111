#!/usr/bin/env python3
"""Writes the trucks' catalogue values: content/catalogues/trucks.json (the ten trucks in page
order, their prices and the four stats measured by truck_stats) and the body colours and rims
of content/catalogues/customisation.json, with a livery texture per truck and colour under
content/textures/trucks/<Name>/ (the colour on the truck's own livery: its stripes and
patterns, laid out for the body mesh's box-projected uvs, v = 0 at the roof).

    python3 tools/trucks/truck_catalogue.py [--check]

Run after player_trucks.py and `truck_stats` (which writes tools/trucks/measured_stats.json).
The rims are shared by every truck (a wheel seen face on); their textures, and the plain
colour swatch textures under textures/paint/, are drawn by tools/menus/menu_art.py.
With --check nothing is written and the exit status says whether every file is current.
"""
import argparse
import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "menus"))
from designs import DESIGNS  # noqa: E402
from menu_art import png_bytes  # noqa: E402

CONTENT = os.path.join(HERE, "..", "..", "content")
MEASURED = os.path.join(HERE, "measured_stats.json")

# Body colours in button order; IDs are saved ("BodyColor" + ID + truck), so only append.
COLOURS = [
    {"name": "Factory", "ID": 0, "price": 0, "swatch": None, "finish": "gloss"},
    {"name": "Racing Red", "ID": 1, "price": 6000, "swatch": [0.78, 0.07, 0.08, 1], "finish": "metallic",
     "texture": "textures/paint/body_red.png"},
    {"name": "Forest Green", "ID": 2, "price": 6000, "swatch": [0.08, 0.42, 0.18, 1], "finish": "gloss",
     "texture": "textures/paint/body_green.png"},
    {"name": "Midnight Black", "ID": 3, "price": 8000, "swatch": [0.07, 0.07, 0.09, 1], "finish": "metallic",
     "texture": "textures/paint/body_black.png"},
    {"name": "Pearl White", "ID": 4, "price": 8000, "swatch": [0.93, 0.93, 0.9, 1], "finish": "pearl",
     "texture": "textures/paint/body_white.png"},
    {"name": "Sunburst Orange", "ID": 5, "price": 7000, "swatch": [0.98, 0.47, 0.06, 1], "finish": "metallic",
     "texture": "textures/paint/body_orange.png"},
    {"name": "Ocean Blue", "ID": 6, "price": 7000, "swatch": [0.07, 0.32, 0.78, 1], "finish": "metallic",
     "texture": "textures/paint/body_blue.png"},
    {"name": "Acid Lime", "ID": 7, "price": 9000, "swatch": [0.62, 0.88, 0.1, 1], "finish": "gloss",
     "texture": "textures/paint/body_lime.png"},
    {"name": "Royal Purple", "ID": 8, "price": 9000, "swatch": [0.42, 0.14, 0.62, 1], "finish": "pearl",
     "texture": "textures/paint/body_purple.png"},
    {"name": "Desert Sand", "ID": 9, "price": 10000, "swatch": [0.82, 0.7, 0.48, 1], "finish": "gloss",
     "texture": "textures/paint/body_sand.png"},
]

# Each truck's livery over its body colour: stripes (v from, v to, colour role) and a pattern.
# Colour roles: "light" and "dark" are the body colour lightened or darkened, "trim" the
# truck's trim colour, "white" and "black".
LIVERIES = {
    "Ranger": {"stripes": [(0.62, 0.66, "dark"), (0.68, 0.7, "dark")]},
    "Hornet": {"stripes": [(0.52, 0.6, "white")], "pattern": "number"},
    "Titan": {"stripes": [(0.7, 0.74, "light"), (0.76, 0.78, "light")], "pattern": "sweep"},
    "Courier": {"stripes": [(0.66, 0.74, "dark")]},
    "Hook": {"stripes": [(0.7, 0.75, "white")], "pattern": "chevrons"},
    "Quarry": {"stripes": [(0.86, 0.92, "black")], "pattern": "hazard"},
    "Blaze": {"stripes": [(0.52, 0.55, "white"), (0.58, 0.6, "white")]},
    "Sentinel": {"pattern": "camo"},
    "Mammoth": {"pattern": "flames"},
    "Dune": {"stripes": [(0.55, 0.62, "white"), (0.64, 0.67, "trim")], "pattern": "number"},
}

SIZE = 64


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def shade(c, f):
    return tuple(min(1.0, max(0.0, x * f)) for x in c[:3]) + (1.0,)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def livery(design, colour, finish, seed):
    """The body texture of `design` in `colour`: rows of (r, g, b, a), top row first."""
    rnd = random.Random(seed)
    base = tuple(colour[:3]) + (1.0,)
    roles = {"light": shade(base, 1.35) if sum(base[:3]) < 2.4 else shade(base, 0.8), "dark": shade(base, 0.55),
             "trim": tuple(design["trim"]) + (1.0,), "white": (0.95, 0.95, 0.95, 1.0), "black": (0.06, 0.06, 0.07, 1.0)}
    look = LIVERIES.get(design["name"], {})
    rows = []
    for y in range(SIZE):
        v = (y + 0.5) / SIZE
        row = []
        for x in range(SIZE):
            u = (x + 0.5) / SIZE
            c = shade(base, 1.12 - 0.24 * v)
            if finish in ("metallic", "pearl") and rnd.random() > 0.93:
                c = mix(c, (1, 1, 1, 1), 0.2)
            p = look.get("pattern")
            if p == "camo":
                n = math.sin(u * 19 + math.sin(v * 7) * 2) + math.sin(v * 23 + math.sin(u * 11) * 2)
                if n > 0.8:
                    c = shade(c, 0.62)
                elif n < -1.0:
                    c = mix(c, (0.55, 0.5, 0.36, 1), 0.45)
            elif p == "flames" and v > 0.45:
                edge = 0.55 + 0.5 * (0.5 + 0.5 * math.sin(u * 40)) * (1 - u)
                if u > 0.5 and v > 1.0 - edge * (u - 0.45):
                    c = mix((1.0, 0.85, 0.1, 1), (0.95, 0.2, 0.05, 1), min(1.0, (v - 0.45) * 2.2))
            elif p == "hazard" and 0.86 <= v <= 0.92:
                c = (0.06, 0.06, 0.07, 1) if int((u + v) * 24) % 2 else (0.98, 0.8, 0.05, 1)
            elif p == "chevrons" and 0.7 <= v <= 0.75:
                c = (0.95, 0.95, 0.95, 1) if int((u * 16 + abs(v - 0.725) * 40)) % 2 else (0.9, 0.1, 0.1, 1)
            elif p == "sweep" and v > 0.5 and u > 0.6 and v > 1.2 - u * 0.8:
                c = roles["light"]
            elif p == "number" and 0.35 <= v <= 0.55 and abs(u - 0.5) < 0.09:
                ring = abs(u - 0.5) < 0.075 and 0.37 <= v <= 0.53
                c = (0.95, 0.95, 0.95, 1) if ring else (0.06, 0.06, 0.07, 1)
            for v0, v1, role in look.get("stripes", []):
                if v0 <= v < v1 and not (p == "hazard" and 0.86 <= v <= 0.92):
                    c = roles[role]
            row.append(c)
        rows.append(row)
    return rows


def truck_texture(name, colour_name):
    return "textures/trucks/%s/%s.png" % (name, colour_name.lower().replace(" ", "_"))


def wanted(measured):
    """{content path: bytes or json text} of every file this tool writes."""
    out = {}
    trucks = []
    for d in DESIGNS:
        m = measured.get(d["name"])
        if m is None:
            print("truck_catalogue: %s has not been measured; run truck_stats first" % d["name"], file=sys.stderr)
            m = {"speed": 0, "acceleration": 0, "handling": 0, "braking": 0}
        trucks.append({"name": d["name"], "resourceName": d["name"], "price": d["price"],
                       "speed": m["speed"], "acceleration": m["acceleration"], "handling": m["handling"],
                       "braking": m["braking"],
                       "bodyPaint": {"renderers": ["Body"], "slot": 0},
                       "rimPaint": {"renderers": ["*_Wheel"], "slot": 1}})
    out["catalogues/trucks.json"] = json.dumps({"trucks": trucks}, indent=1) + "\n"

    custom_path = os.path.join(CONTENT, "catalogues", "customisation.json")
    custom = load(custom_path)
    colours = []
    for c in COLOURS:
        item = {"name": c["name"], "ID": c["ID"], "price": c["price"]}
        if c.get("texture"):
            item["texture"] = c["texture"]
        item["visualUpgrade"] = []
        for d in DESIGNS:
            paint = d["paint"] if c["swatch"] is None else c["swatch"]
            tex = truck_texture(d["name"], c["name"])
            item["visualUpgrade"].append({"vehicle_name": d["name"], "texture": tex})
            out[tex] = png_bytes(SIZE, SIZE, livery(d, paint, c["finish"], tex))
        item["swatch"] = c["swatch"] or [0.55, 0.57, 0.62, 1]
        item["finish"] = c["finish"]
        colours.append(item)
    custom["bodyColors"] = colours
    out["catalogues/customisation.json"] = json.dumps(custom, indent=1) + "\n"
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    try:
        measured = load(MEASURED)["trucks"]
    except (OSError, KeyError, ValueError) as e:
        print("truck_catalogue: %s: %s; run truck_stats first" % (MEASURED, e), file=sys.stderr)
        return 1
    stale = []
    for rel, data in sorted(wanted(measured).items()):
        path = os.path.join(CONTENT, rel)
        blob = data.encode() if isinstance(data, str) else data
        try:
            with open(path, "rb") as f:
                if f.read() == blob:
                    continue
        except OSError:
            pass
        stale.append(rel)
        if not args.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(blob)
    if args.check and stale:
        print("truck_catalogue: out of date: %s" % ", ".join(stale), file=sys.stderr)
        return 1
    print("truck_catalogue: %d files %s" % (len(stale), "stale" if args.check else "written"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
