#!/usr/bin/env python3
"""Puts Track01's track into the main menu's scene: the main page's background race runs on
Track01's layout, so the objects trackgen made for Track01 (its scene's roots up to and with
"Scenery") replace those of the same names in content/scenes/MainMenu.scene.json; everything
else in that scene (camera, canvas, music, the race systems) is kept as it is.

    python3 tools/trackgen/main_menu_track.py [--check]

Run after trackgen has written content/scenes/Track01.scene.json.
"""
import argparse
import json
import os
import sys

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


def spliced(menu, track):
    roots = []
    for o in track["objects"]:
        roots.append(o)
        if o.get("name") == "Scenery":
            break
    by_name = {o.get("name"): o for o in roots}
    have = {o.get("name") for o in menu["objects"]}
    out, missing = [], [o for o in roots if o.get("name") not in have]
    for o in menu["objects"]:
        if missing and o.get("name") not in by_name:
            out += missing  # track objects the menu lacked go before its own objects
            missing = []
        out.append(by_name.get(o.get("name"), o))
    menu = dict(menu)
    menu["objects"] = out + missing
    return menu


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="write nothing; fail when the menu's track is stale")
    args = ap.parse_args()
    menu_path = os.path.join(CONTENT, "scenes", "MainMenu.scene.json")
    with open(menu_path, encoding="utf-8") as f:
        old = f.read()
    with open(os.path.join(CONTENT, "scenes", "Track01.scene.json"), encoding="utf-8") as f:
        track = json.load(f)
    new = json.dumps(spliced(json.loads(old), track), indent=1) + "\n"
    if new == old:
        return 0
    if args.check:
        print("main_menu_track: %s is older than Track01's scene" % menu_path, file=sys.stderr)
        return 1
    with open(menu_path, "w", encoding="utf-8") as f:
        f.write(new)
    return 0


if __name__ == "__main__":
    sys.exit(main())
