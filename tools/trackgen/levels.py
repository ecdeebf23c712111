#!/usr/bin/env python3
"""The game's thirty levels: ten track layouts, each raced in the three settings (green hills,
desert canyons, snow passes), with laps, opponents and AI difficulty rising through the list.

    python3 tools/trackgen/levels.py descriptions   # tools/trackgen/tracks/TrackNN.json
    python3 tools/trackgen/levels.py catalogue      # content/catalogues/levels.json, build.json
    python3 tools/trackgen/levels.py check          # both are current (exit 1 when not)

Level n races the scene "TrackNN". Run `descriptions`, then trackgen on the descriptions (the
regenerate_tracks target, which also draws each level's preview under textures/levels/), then
`catalogue`, which reads each track file for the lap's length and names the preview; then
tools/menus/car_menu.py for the menu scene, and content_check to see that it all holds.
A hills level drives its layout one way; the desert level of the same layout drives it the
other way round; the snow level climbs it with its own hills. Later levels of a setting have
more rise and fall and more loose surface.
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "content")
TRACKS = os.path.join(HERE, "tracks")

# The layouts: a seed-shaped loop, or control points (x, z in metres).
LAYOUTS = [
    {"seed": 1101, "shape": {"points": 9, "radiusX": 260, "radiusZ": 150, "jitter": 0.12}},
    {"seed": 2202, "controlPoints": [[-250, 0], [-100, 0], [50, 0], [160, -10], [225, -70], [235, -170], [200, -280],
                                     [120, -330], [0, -336], [-95, -337], [-127, -324], [-140, -292], [-127, -260],
                                     [-95, -247], [20, -250], [80, -240], [105, -200], [90, -160], [40, -145], [-80, -145],
                                     [-170, -130], [-240, -90], [-265, -40]]},
    {"seed": 3303, "controlPoints": [[-280, 0], [-100, 0], [80, 0], [200, -20], [260, -80], [270, -150], [256, -215],
                                     [284, -280], [256, -345], [270, -400], [230, -460], [150, -480], [0, -480],
                                     [-150, -480], [-250, -450], [-300, -380], [-310, -250], [-300, -150], [-310, -60]]},
    {"seed": 4404, "shape": {"points": 11, "radiusX": 300, "radiusZ": 160, "jitter": 0.22}},
    {"seed": 5505, "controlPoints": [[-260, 0], [0, 0], [220, -20], [300, -120], [260, -240], [160, -270], [80, -220],
                                     [0, -170], [-80, -220], [-160, -290], [-280, -250], [-330, -120]]},
    {"seed": 6606, "controlPoints": [[-270, 0], [0, 0], [270, 0], [370, -50], [400, -160], [340, -240], [230, -230],
                                     [130, -185], [0, -175], [-130, -185], [-230, -230], [-340, -240], [-400, -160],
                                     [-370, -50]]},
    {"seed": 7707, "shape": {"points": 14, "radiusX": 280, "radiusZ": 200, "jitter": 0.35}},
    {"seed": 8808, "controlPoints": [[-250, 0], [50, 0], [250, 0], [330, -80], [320, -200], [230, -260], [100, -260],
                                     [40, -320], [20, -440], [-80, -500], [-200, -460], [-260, -340], [-290, -160]]},
    {"seed": 9909, "controlPoints": [[-300, 0], [0, 0], [250, 0], [330, -50], [310, -130], [190, -250], [80, -340],
                                     [-20, -380], [-120, -340], [-230, -230], [-320, -100]]},
    {"seed": 1010, "shape": {"points": 16, "radiusX": 300, "radiusZ": 240, "jitter": 0.32}},
]

NAMES = {
    "hills": ["Green Valley", "Lakeside Loop", "Ridge Circuit", "Meadow Sprint", "Oak Hollow", "Windmill Run",
              "Quarry Hill", "Farmstead Ring", "Highland Dash", "Summit Sweep"],
    "desert": ["Canyon Run", "Red Mesa", "Dust Bowl", "Oasis Loop", "Cactus Flats", "Sandstorm Pass", "Dune Sea",
               "Scorpion Ridge", "Sunbaked Ring", "Mirage Mile"],
    "snow": ["Frost Valley", "Glacier Loop", "Pine Pass", "Ice Ridge", "Snowdrift Ring", "Avalanche Run",
             "Polar Circuit", "Blizzard Bend", "Aurora Loop", "Summit Freeze"],
}

# The loose stretches of each setting, in lap fractions, as k (0..9, the layout's place in
# its setting) grows: none at first, then one, then two.
LOOSE = {"hills": ["dirt", "gravel"], "desert": ["sand", "dirt"], "snow": ["snow", "gravel"]}


def sections(setting, k):
    a, b = LOOSE[setting]
    if setting == "hills" and k < 3:
        return []
    out = [{"from": 0.3, "to": 0.3 + 0.1 + 0.012 * k, "surface": a}]
    if k >= 5:
        out.append({"from": 0.62, "to": 0.7 + 0.01 * k, "surface": b})
    return out


def levels():
    out = []
    for block, setting in enumerate(("hills", "desert", "snow")):
        for k, layout in enumerate(LAYOUTS):
            n = block * 10 + k + 1
            d = {"name": "Track%02d" % n, "level": n, "setting": setting}
            d.update(layout)
            d["reverse"] = setting == "desert"
            amplitude = {"hills": 1.5 + 0.7 * k, "desert": 3 + 0.8 * k, "snow": 4.5 + 0.8 * k}[setting]
            if n == 1:
                amplitude = 0  # the first level (and the main menu's background race) is level
            d["elevation"] = {"amplitude": round(amplitude, 1), "waves": 2 + k % 3, "seed": n}
            d["terrain"] = {"hills": {"hills": 14, "desert": 34, "snow": 45}[setting] + 2 * k,
                            "scale": {"hills": 190, "desert": 140, "snow": 170}[setting]}
            d["roadWidth"] = {"hills": 17, "desert": 18, "snow": 17}[setting]
            d["banking"] = {"hills": 3, "desert": 2, "snow": 2}[setting]
            d["sceneryDensity"] = {"hills": 1.0, "desert": 0.6, "snow": 0.9}[setting]
            d["surfaces"] = {"road": "asphalt"}
            if sections(setting, k):
                d["roadSections"] = sections(setting, k)
            race = {
                "name": NAMES[setting][k],
                "laps": 2 if n <= 6 else 3 if n <= 24 else 4,
                "aiCount": min(7, 2 + (n - 1) // 5),
                "aiDifficulty": "Easy" if n <= 8 else "Meduim" if n <= 19 else "Hard",
                "price": 2000 + 500 * n,
            }
            out.append((d, race))
    return out


def description_text(d):
    return json.dumps(d, indent=1) + "\n"


def catalogue_text():
    entries = []
    for d, race in levels():
        track = os.path.join(CONTENT, "tracks", d["name"] + ".track.json")
        with open(track, encoding="utf-8") as f:
            length = json.load(f)["length"]
        image = "textures/levels/%s.png" % d["name"]
        entries.append({"name": race["name"], "sceneName": d["name"], "trackLength": "%.1f km" % (length / 1000.0),
                        "image": image if os.path.exists(os.path.join(CONTENT, image)) else "",
                        "raceType": "Circuit", "aiDifficulty": race["aiDifficulty"], "laps": race["laps"],
                        "aiCount": race["aiCount"], "price": race["price"]})
    return json.dumps({"levels": entries}, indent=1) + "\n"


def build_text():
    with open(os.path.join(CONTENT, "build.json"), encoding="utf-8") as f:
        build = json.load(f)
    scenes = [s for s in build["scenes"] if not s.startswith("Track")]
    at = scenes.index("CarMenu") + 1 if "CarMenu" in scenes else len(scenes)
    scenes[at:at] = [d["name"] for d, _ in levels()]
    build["scenes"] = scenes
    return json.dumps(build) + "\n"


def files(what):
    if what == "descriptions":
        return {os.path.join(TRACKS, d["name"] + ".json"): description_text(d) for d, _ in levels()}
    return {os.path.join(CONTENT, "catalogues", "levels.json"): catalogue_text(),
            os.path.join(CONTENT, "build.json"): build_text()}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("what", choices=["descriptions", "catalogue", "check"])
    args = ap.parse_args()
    wanted = {}
    for w in (["descriptions", "catalogue"] if args.what == "check" else [args.what]):
        wanted.update(files(w))
    stale = []
    for path, text in sorted(wanted.items()):
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        stale.append(os.path.relpath(path, os.path.join(HERE, "..", "..")))
        if args.what != "check":
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if args.what == "check" and stale:
        print("levels: out of date: %s (run tools/trackgen/levels.py)" % ", ".join(stale), file=sys.stderr)
        return 1
    print("levels: %d files %s" % (len(stale), "stale" if args.what == "check" else "written"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
