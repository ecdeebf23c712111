#!/usr/bin/env python3
"""Writes the menu scene content/scenes/CarMenu.scene.json from the catalogues.

    python3 tools/menus/car_menu.py [--content content] [--check]

The scene is the showroom (floor, turntable, lights, one ShowroomTruck per catalogue truck),
the camera, the menu's sound objects, the MenuManager with every reference it needs, and one
canvas with the eight panels of the page machine, the mode unlock popup and the purchase prompt.
The level page gets one tile per catalogue level, the customisation panel one button per body
colour and rim. Everything is laid out for the 1280x720 reference canvas, which the scaler
expands (never shrinks) to the screen's shape, so nothing leaves the screen at 16:9, 19.5:9 or
4:3; corner items are anchored to their corners.

With --check nothing is written; the exit status says whether the scene file is up to date.
"""

import json
import os
import sys

import generated_file

# ---------------------------------------------------------------- look (the race HUD's)

WHITE = [1, 1, 1, 1]
GREY = [0.72, 0.78, 0.88, 1]
GOLD = [1, 0.78, 0.2, 1]
GREEN = [0.2, 0.74, 0.38, 1]
ORANGE = [1, 0.52, 0.1, 1]
BLUE = [0.2, 0.55, 0.95, 1]
RED = [0.86, 0.24, 0.2, 1]
SLATE = [0.26, 0.3, 0.38, 1]
CARD = [0.07, 0.09, 0.14, 0.92]
CHIP = [0.05, 0.07, 0.11, 0.72]
DIM = [0, 0, 0, 0.6]
WELL = [0, 0, 0, 0.3]

# Showroom slots (world): the turntable and where trucks wait either side of it.
CENTRE = [4.1, 0.2, 29.05]
LEFT_SLOT = [-10.64, 0.2, 29.05]
RIGHT_SLOT = [30.64, 0.2, 29.05]

TILE_W, TILE_H = 660, 356
SWATCH = 96
SWATCHES_PER_ROW = 4


# ---------------------------------------------------------------- object builders

def obj(name, components=(), children=(), oid=None, active=True, **pose):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    for k in ("template", "position", "rotation", "scale", "tag"):
        if k in pose:
            o[k] = pose[k]
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = [c for c in children if c]
    return o


def rect(anchors="center", pos=(0, 0), size=(100, 100), pivot=None):
    r = {"type": "RectTransform", "anchors": anchors, "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def image(sprite="ui:rounded-panel", color=WHITE, raycast=False, **extra):
    i = {"type": "Image", "sprite": sprite, "color": color}
    if sprite == "ui:rounded-panel":
        i["imageType"] = "Sliced"
    if not raycast:
        i["raycastTarget"] = False
    i.update(extra)
    return i


def text(value, size=28, color=WHITE, align="MiddleCenter", bold=True, wrap=False, outline=False):
    t = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
         "raycastTarget": False, "wrap": wrap}
    if bold:
        t["font"] = "bold"
    if outline:
        t.update({"outline": True, "outlineColor": [0, 0, 0, 0.7], "outlineWidth": 2})
    return t


def call(target, method, arg=None):
    c = {"target": {"ref": target}, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def label(name, value, anchors="center", pos=(0, 0), size=(400, 40), tsize=28, color=WHITE, align="MiddleCenter",
          bold=True, wrap=False, oid=None, pivot=None, outline=False):
    return obj(name, [rect(anchors, pos, size, pivot), text(value, tsize, color, align, bold, wrap, outline)], oid=oid)


# Font Awesome glyphs the engine has no name for, by code point.
GLYPHS = {"road": "f018", "clock-o": "f017", "paint-brush": "f1fc", "caret-down": "f0d7", "power-off": "f011"}


def icon(name, glyph, anchors="center", pos=(0, 0), size=48, color=WHITE, oid=None, pivot=None):
    return obj(name, [rect(anchors, pos, (size, size), pivot), image("icon:" + GLYPHS.get(glyph, glyph), color)], oid=oid)


def button(name, caption, calls, anchors="center", pos=(0, 0), size=(280, 96), color=GREEN, glyph=None, oid=None,
           pivot=None, tsize=32, active=True, extra_children=(), first=False):
    """A rounded button with an icon at its left and a bold caption (the race HUD's buttons)."""
    children = []
    if glyph:
        children.append(icon("Icon", glyph, "left", (40, 0), 40))
    if caption:
        children.append(obj("Caption", [rect("stretch", (24 if glyph else 0, 0), (-60 if glyph else -16, 0)),
                                        text(caption, tsize)], oid=(oid + "Caption") if oid else None))
    children.extend(extra_children)
    b = {"type": "Button", "onClick": calls}
    if first:
        b["firstSelected"] = True  # where the keyboard and controller focus starts on its page
    return obj(name, [rect(anchors, pos, size, pivot), image("ui:rounded-panel", color, raycast=True), b], children,
               oid=oid, active=active)


def round_button(name, glyph, calls, anchors="center", pos=(0, 0), size=96, color=SLATE, oid=None, pivot=None,
                 scale=None, active=True):
    o = obj(name, [rect(anchors, pos, (size, size), pivot), image("ui:circle", color, raycast=True),
                   {"type": "Button", "onClick": calls}], [icon("Icon", glyph, size=int(size * 0.46))], oid=oid,
            active=active)
    if scale:
        o["scale"] = scale
    return o


def card(name, size, pos=(0, 0), children=(), oid=None, anchors="center", color=CARD, pivot=None):
    return obj(name, [rect(anchors, pos, size, pivot), image("ui:rounded-panel", color, raycast=True)], children, oid=oid)


def dim(alpha=0.6):
    return obj("Dim", [rect("stretch", (0, 0), (0, 0)), image("", [0, 0, 0, alpha], raycast=True)])


def page(name, oid, components=(), children=(), active=False):
    return obj(name, [rect("stretch", (0, 0), (0, 0))] + list(components), children, oid=oid, active=active)


def top_bar(prefix, title, coins_id, with_gear=True, with_coins=True, tweened=True):
    """Back button (top left), title (top centre), coins (top right), settings (left of the coins).
    On a page with an entrance (`tweened`) the back button and the coins box are placed by it
    from the canvas offsets, the values here being their resting places on the reference canvas;
    elsewhere they are anchored to their corners."""
    back = ("center", (46 - 640, 360 - 50)) if tweened else ("top-left", (46, -50))
    items = [
        round_button("BackBtn", "arrow-left", [call("menu", "Back")], back[0], back[1], 96, SLATE,
                     oid=prefix + "Back", pivot=(0, 0.6)),
        label("Title", title, "top", (0, -50), (460, 70), 44, WHITE, oid=prefix + "Title", outline=True),
        obj("CoinsObj", [rect("center", (640 - 60, 360 - 20), (220, 64), (1, 1)), image("ui:rounded-panel", CHIP)],
            [icon("Icon", "money", "left", (16, 0), 40, GOLD, pivot=(0, 0.5)),
             label("Coins", "0", "stretch", (28, 0), (-80, 0), 32, GOLD, "MiddleRight", oid=coins_id)],
            oid=prefix + "Coins"),
    ]
    if not with_coins:
        items.pop()
    if with_gear:
        items.append(round_button("SettingsBtn", "cog", [call("menu", "Settings")], "top-right", (-300, -20), 96, SLATE,
                                  pivot=(1, 1)))
    return items


def currency_chip(oid, anchors="top-right", pos=(-60, -96), pivot=(1, 1)):
    return obj("Currency", [rect(anchors, pos, (260, 56), pivot), image("ui:rounded-panel", CHIP)],
               [label("Label", "0 Cr", "stretch", (0, 0), (-24, 0), 28, GREEN, "MiddleRight", oid=oid)])


# ---------------------------------------------------------------- the pages

def game_mode_page():
    modes = [
        (0, "CIRCUIT", "road", "Race the pack. Finish in the top two to open the next level.",
         None, None, None),
        (2, "TIME TRIAL", "clock-o", "Beat the clock: every checkpoint adds time.", "ttLock", "ttHint",
         "Open 3 levels first"),
        (1, "ELIMINATION", "flag-checkered", "The last truck is out at the end of every lap.", "elLock", "elHint",
         "Open 5 levels first"),
    ]
    cards = []
    for k, (arg, name, glyph, desc, lock_id, hint_id, hint) in enumerate(modes):
        x = (k - 1) * 380
        # Top to bottom: badge, name, description, then the play mark (or, locked, the hint and
        # the video button), so the lock hides nothing it does not cover.
        children = [
            obj("Badge", [rect("top", (0, -24), (100, 100), (0.5, 1)), image("ui:circle", [1, 0.52, 0.1, 0.2])],
                [icon("Icon", glyph, size=56, color=ORANGE)]),
            label("Name", name, "top", (0, -136), (320, 50), 38, WHITE, pivot=(0.5, 1)),
            label("Desc", desc, "top", (0, -192), (300, 70), 24, GREY, "UpperCenter", bold=False, wrap=True,
                  pivot=(0.5, 1)),
            obj("Go", [rect("bottom", (0, 36), (72, 72), (0.5, 0)), image("ui:circle", GREEN)],
                [icon("Icon", "play", size=32)]),
        ]
        if lock_id:
            children.append(obj("Lock", [rect("stretch", (0, 0), (0, 0)),
                                         image("ui:rounded-panel", [0.03, 0.04, 0.07, 0.8], raycast=True)], [
                obj("LockBadge", [rect("top", (0, -24), (100, 100), (0.5, 1)), image("ui:circle", [0.03, 0.04, 0.07, 1])],
                    [icon("LockIcon", "lock", size=56, color=GOLD)]),
                label("Hint", hint, "top", (0, -270), (320, 34), 24, GOLD, oid=hint_id, pivot=(0.5, 1)),
                button("Video", "UNLOCK", [call("modes", "LockedModeClick", 2 if arg == 2 else 3)], "bottom", (0, 24),
                       (280, 96), GREEN, "video-camera", pivot=(0.5, 0)),
            ], oid=lock_id))
        cards.append(obj("Mode" + name.title().replace(" ", ""), [
            rect("center", (x, 0), (350, 460)), image("ui:rounded-panel", CARD, raycast=True),
            dict({"type": "Button", "onClick": [call("menu", "GameModeClick", arg)]}, **({"firstSelected": True} if arg == 0 else {}))],
            children, oid="mode%d" % k))
    popup = page("UnlockPopup", "unlockPop", [{"type": "GameModeUnlockPop", "PopUp": {"ref": "popCard"},
                                                "CloseBtn": {"ref": "popClose"},
                                                "EliminationModePop": {"ref": "popEl"},
                                                "TimeTrialModePop": {"ref": "popTt"}}], [
        dim(0.6),
        card("PopUp", (760, 440), (0, 0), [
            obj("Accent", [rect("top", (0, -6), (720, 8), (0.5, 1)), image("ui:rounded-panel", GOLD)]),
            icon("Trophy", "trophy", "top", (0, -36), 72, GOLD, pivot=(0.5, 1)),
            label("Title", "NEW MODE UNLOCKED!", "top", (0, -118), (700, 60), 44, WHITE, pivot=(0.5, 1)),
            obj("TimeTrial", [rect("center", (0, -20), (700, 120))], [
                label("Name", "TIME TRIAL", "top", (0, 0), (700, 50), 40, ORANGE, pivot=(0.5, 1)),
                label("Desc", "Beat the clock through the checkpoints.", "top", (0, -56), (700, 40), 28, GREY,
                      bold=False, pivot=(0.5, 1))], oid="popTt"),
            obj("Elimination", [rect("center", (0, -20), (700, 120))], [
                label("Name", "ELIMINATION", "top", (0, 0), (700, 50), 40, ORANGE, pivot=(0.5, 1)),
                label("Desc", "Stay out of last place when the lap ends.", "top", (0, -56), (700, 40), 28, GREY,
                      bold=False, pivot=(0.5, 1))], oid="popEl"),
            button("CloseBtn", "GREAT!", [call("unlockPop", "Close")], "bottom", (0, 28), (280, 96), GREEN, "check",
                   oid="popClose", pivot=(0.5, 0), first=True),
        ], oid="popCard"),
    ])
    panel = page("GameModePanel", "modes", [{
        "type": "GameModeSelectionHandler", "Title": {"ref": "gmTitle"}, "BackBtn": {"ref": "gmBack"},
        "CoinsObj": {"ref": "gmCoins"}, "GameMode1": {"ref": "mode0"}, "GameMode2": {"ref": "mode1"},
        "GameMode3": {"ref": "mode2"}, "TimeTrialLockObj": {"ref": "ttLock"}, "EliminationLockObj": {"ref": "elLock"},
        "GameModeUnlockPopRef": {"ref": "unlockPop"}, "TimeTrialModeUnlockTxt": {"ref": "ttHint"},
        "EliminationModeUnlockTxt": {"ref": "elHint"}, "coinsTxt": {"ref": "gmCoinsTxt"}}],
        [dim(0.45)] + top_bar("gm", "GAME MODE", "gmCoinsTxt") + cards + [
            button("MoreGames", "MORE GAMES", [call("modes", "Moregames")], "bottom-left", (24, 24), (340, 96), BLUE,
                   "gamepad", pivot=(0, 0), tsize=28),
            # Free play: slide for points on the levels open in Circuit (pays and unlocks nothing).
            button("DriftMode", "DRIFT", [call("menu", "GameModeClick", 3)], "bottom-right", (-24, 24), (280, 96),
                   ORANGE, "refresh", pivot=(1, 0), tsize=28)])
    return panel, popup


def stat_row(k, name, bar_id, value_id):
    y = -56 - k * 50
    return obj(name.title(), [rect("top-stretch", (0, y), (-40, 44), (0.5, 1))], [
        label("Name", name, "left", (0, 0), (200, 40), 24, GREY, "MiddleLeft", pivot=(0, 0.5)),
        obj("Bar", [rect("left", (206, 0), (140, 16), (0, 0.5)), image("ui:rounded-panel", WELL)], [
            obj("Fill", [rect("stretch", (0, 0), (0, 0)),
                         image("", ORANGE, imageType="Filled", fillMethod="Horizontal", fillAmount=0)], oid=bar_id)]),
        label("Value", "0", "right", (0, 0), (60, 40), 28, WHITE, "MiddleRight", oid=value_id, pivot=(1, 0.5)),
    ])


def truck_page(trucks):
    stats = obj("VehicleStatus", [rect("center", (-640, -360), (454, 284), (0, 0))], [
        card("Card", (430, 260), (24, 24), [
            label("Heading", "STATS", "top-left", (24, -14), (300, 36), 28, WHITE, "MiddleLeft", pivot=(0, 1)),
            stat_row(0, "SPEED", "barSpeed", "valSpeed"),
            stat_row(1, "ACCELERATION", "barAccel", "valAccel"),
            stat_row(2, "HANDLING", "barHandling", "valHandling"),
            stat_row(3, "BRAKING", "barBraking", "valBraking"),
        ], anchors="bottom-left", pivot=(0, 0))], oid="vsStats")
    col = (-24, 24)
    actions = [
        button("SelectBtn", "SELECT", [call("menu", "ChooseVehicle")], "bottom-right", col, (320, 96), GREEN, "check",
               oid="vsSelect", pivot=(1, 0), first=True),
        button("BuyBtn", "BUY", [call("menu", "Buy")], "bottom-right", col, (320, 96), ORANGE, "shopping-cart",
               oid="vsBuy", pivot=(1, 0), first=True),
        button("CustomizeBtn", "CUSTOMIZE", [call("menu", "Customize")], "bottom-right", (-24, 136), (320, 96), BLUE,
               "paint-brush", oid="vsCustomize", pivot=(1, 0)),
        button("VideoTruckBtn", "UNLOCK", [call("vehicles", "WatchVideotruckClick")], "bottom-right", (-24, 136),
               (320, 96), GREEN, "video-camera", oid="vsVideoTruck", pivot=(1, 0)),
        label("Message", "", "bottom-right", (-24, 244), (520, 40), 26, ORANGE, "MiddleRight", oid="vsMessage",
              pivot=(1, 0), outline=True),
        button("CoinVideoBtn", "FREE COINS", [call("vehicles", "WatchVideoBtnClick")], "bottom", (-30, 24), (280, 96),
               SLATE, "video-camera", oid="vsCoinVideo", pivot=(0.5, 0), tsize=28),
    ]
    head = [
        label("TruckName", "", "top", (0, -100), (600, 64), 52, WHITE, oid="vsName", pivot=(0.5, 1), outline=True),
        obj("PriceTag", [rect("top", (0, -168), (300, 60), (0.5, 1)), image("ui:rounded-panel", CHIP)], [
            icon("Lock", "lock", "left", (16, 0), 36, GOLD, pivot=(0, 0.5)),
            icon("Coin", "money", "left", (60, 0), 36, GOLD, pivot=(0, 0.5)),
            label("Price", "", "stretch", (50, 0), (-116, 0), 32, GOLD, "MiddleLeft", oid="vsPrice")], oid="vsLocked"),
    ]
    arrows = [
        round_button("PrevBtn", "chevron-right", [call("menu", "PreviousArrow")], "left", (110, 0), 120, SLATE,
                     oid="vsPrev", scale=[-1, 1, 1]),
        round_button("NextBtn", "chevron-right", [call("menu", "NextArrow")], "right", (-110, 0), 120, SLATE,
                     oid="vsNext"),
    ]
    return page("VehicleSelectPanel", "vehicles", [{
        "type": "UpgradePageHandler", "Title": {"ref": "vsTitle"}, "BackBtn": {"ref": "vsBack"},
        "vehicleStatusObj": {"ref": "vsStats"}, "prevBtn": {"ref": "vsPrev"}, "nextBtn": {"ref": "vsNext"},
        "CoinsObj": {"ref": "vsCoins"}, "WatchVideoBtn": {"ref": "vsCoinVideo"}, "coinsTxt": {"ref": "vsCoinsTxt"},
        "AllCars": [{"ref": "truck%d" % i} for i in range(len(trucks))],
        "centreX": CENTRE[0], "leftSlot": LEFT_SLOT, "rightSlot": RIGHT_SLOT}],
        top_bar("vs", "SELECT TRUCK", "vsCoinsTxt") + head + [stats] + arrows + actions)


def level_tile(i, level):
    n = i + 1
    return obj("Level%02d" % n, oid="lvTile%d" % n, components=[rect("center", (1200, 0), (TILE_W, TILE_H)), image("ui:rounded-panel", CARD, raycast=True), {
        "type": "LevelData", "LvlNo": n, "RaceTypeTxt": {"ref": "lvType%d" % n}, "LapsCountTxt": {"ref": "lvLaps%d" % n},
        "BestTimeTxt": {"ref": "lvBest%d" % n}, "RewardValueTxt": {"ref": "lvReward%d" % n},
        "LvlTxt": {"ref": "lvTitle%d" % n}, "TrackNameTxt": {"ref": "lvTrack%d" % n},
        "DetailsTxt": {"ref": "lvDetails%d" % n}, "LockObj": {"ref": "lvLock%d" % n},
        "slectBtn": {"ref": "lvRace%d" % n}, "UnavailableObj": {"ref": "lvNa%d" % n},
        "LvlImg": {"ref": "lvImg%d" % n}, "DownImg": {"ref": "lvDown%d" % n}}], children=[
        obj("Accent", [rect("top", (0, -6), (TILE_W - 40, 8), (0.5, 1)), image("ui:rounded-panel", ORANGE)]),
        label("Title", "Level %d" % n, "top-left", (28, -22), (300, 52), 42, WHITE, "MiddleLeft", oid="lvTitle%d" % n,
              pivot=(0, 1)),
        obj("Mode", [rect("top-right", (-24, -24), (200, 48), (1, 1)), image("ui:rounded-panel", [1, 0.52, 0.1, 0.25])],
            [label("Label", "Circuit", "stretch", (0, 0), (0, 0), 26, ORANGE, oid="lvType%d" % n)]),
        obj("Preview", [rect("top-left", (28, -84), (256, 144), (0, 1)),
                        image(level.get("image") or "ui:rounded-panel", WHITE if level.get("image") else WELL)],
            oid="lvImg%d" % n),
        label("Track", level.get("name", ""), "top-left", (304, -84), (330, 36), 26, WHITE, "MiddleLeft",
              oid="lvTrack%d" % n, pivot=(0, 1)),
        label("Details", "", "top-left", (304, -122), (330, 32), 24, GREY, "MiddleLeft", bold=False,
              oid="lvDetails%d" % n, pivot=(0, 1)),
        label("LapsCaption", "LAPS", "top-left", (304, -160), (120, 32), 24, GREY, "MiddleLeft", pivot=(0, 1)),
        label("Laps", "", "top-left", (430, -160), (200, 32), 28, WHITE, "MiddleLeft", oid="lvLaps%d" % n, pivot=(0, 1)),
        label("BestCaption", "BEST", "top-left", (304, -198), (120, 32), 24, GREY, "MiddleLeft", pivot=(0, 1)),
        label("Best", "--:--:--", "top-left", (430, -198), (200, 32), 28, WHITE, "MiddleLeft", oid="lvBest%d" % n,
              pivot=(0, 1)),
        icon("Coin", "money", "top-left", (28, -264), 40, GOLD, pivot=(0, 1)),
        label("Reward", "", "top-left", (78, -260), (220, 48), 36, GOLD, "MiddleLeft", oid="lvReward%d" % n, pivot=(0, 1)),
        button("RaceBtn", "RACE", [call("menu", "SelectLevel", n)], "bottom-right", (-24, 24), (280, 96), GREEN,
               "flag-checkered", oid="lvRace%d" % n, pivot=(1, 0), first=True),
        button("LockBtn", "LOCKED", [call("menu", "LockedLevelSelect")], "bottom-right", (-24, 24), (280, 96), SLATE,
               "lock", oid="lvLock%d" % n, pivot=(1, 0)),
        obj("Unavailable", [rect("bottom-right", (-24, 24), (280, 96), (1, 0)), image("ui:rounded-panel", [0.3, 0.1, 0.1, 0.9])],
            [label("Caption", "UNAVAILABLE", "stretch", (0, 0), (0, 0), 28, [1, 0.7, 0.65, 1])], oid="lvNa%d" % n),
        obj("DownBar", [rect("top-left", (28, -238), (256, 10), (0, 1)), image("ui:rounded-panel", WELL)], [
            obj("Fill", [rect("stretch", (0, 0), (0, 0)),
                         image("", ORANGE, imageType="Filled", fillMethod="Horizontal", fillAmount=0)], oid="lvDown%d" % n)]),
    ])


def level_page(levels):
    pages = []
    for p in range((len(levels) + 3) // 4):
        pages.append(obj("Page%d" % (p + 1), [rect("center", (1000 * p, 0), (TILE_W, TILE_H))],
                         [level_tile(i, levels[i]) for i in range(4 * p, min(len(levels), 4 * p + 4))]))
    scroll = obj("Scroll", [rect("center", (0, -60), (TILE_W, TILE_H))], [
        obj("Content", [rect("center", (0, 0), (TILE_W, TILE_H))], pages, oid="lvContent")], oid="lvScroll")
    locked = obj("LockedActions", [rect("bottom", (0, 24), (640, 96), (0.5, 0))], [
        button("BuyLevel", "", [call("menu", "Buy")], "left", (0, 0), (310, 96), ORANGE, "shopping-cart", pivot=(0, 0.5),
               extra_children=[label("Price", "", "stretch", (24, 0), (-60, 0), 30, WHITE, oid="lvPrice")]),
        button("WatchLevel", "UNLOCK", [call("levels", "watchlevelvideo")], "right", (0, 0), (310, 96), GREEN,
               "video-camera", pivot=(1, 0.5)),
    ], oid="lvLocked", active=False)
    return page("TrackSelectPanel", "levels", [{
        "type": "LvlSelectionHandler", "Title": {"ref": "lvlTitle"}, "BackBtn": {"ref": "lvlBack"},
        "scrollObj": {"ref": "lvScroll"}, "CoinsObj": {"ref": "lvlCoins"}, "coinsTxt": {"ref": "lvlCoinsTxt"},
        "Content": {"ref": "lvContent"}, "AllLevels": [{"ref": "lvTile%d" % (i + 1)} for i in range(len(levels))],
        "lockedActions": {"ref": "lvLocked"}, "levelPriceTxt": {"ref": "lvPrice"},
        "levelCounterTxt": {"ref": "lvCounter"}}],
        [dim(0.5)] + top_bar("lvl", "SELECT LEVEL", "lvlCoinsTxt") + [
            currency_chip("lvCurrency"),
            scroll,
            round_button("PrevBtn", "chevron-left", [call("menu", "PreviousArrow")], "left", (110, -60), 120, SLATE,
                         oid="lvPrev"),
            round_button("NextBtn", "chevron-right", [call("menu", "NextArrow")], "right", (-110, -60), 120, SLATE,
                         oid="lvNext"),
            locked,
            button("CoinVideoBtn", "FREE COINS", [call("levels", "watchvideocoins")], "bottom-left", (24, 24), (280, 96),
                   SLATE, "video-camera", pivot=(0, 0), tsize=28),
            label("Counter", "", "bottom-right", (-24, 24), (280, 96), 28, GREY, "MiddleRight", oid="lvCounter",
                  pivot=(1, 0)),
        ])


SWATCH_STEP = SWATCH + 36  # a row: the swatch and its price under it


def swatch_grid(items, kind, per_row):
    """Buttons for the body colours or rims, `per_row` to a row, each with its price below."""
    out = []
    for i, item in enumerate(items):
        row, col = divmod(i, per_row)
        x = 24 + col * (SWATCH + 14)
        y = -56 - row * SWATCH_STEP
        if kind == "rim":
            face = [obj("Face", [rect("center", (0, 0), (84, 84)), image(item.get("texture") or "ui:circle", WHITE)])]
            sprite, color = "ui:circle", [0.12, 0.13, 0.16, 1]
        else:
            face = []
            sprite, color = "ui:rounded-panel", item.get("swatch", [0.6, 0.6, 0.6, 1])
        method = "SelectRim" if kind == "rim" else "SelectColor"
        out.append(obj("%s%d" % (kind.title(), i), [rect("top-left", (x, y), (SWATCH, SWATCH), (0, 1)),
                                                   image(sprite, color, raycast=True),
                                                   {"type": "Button", "onClick": [call("menu", method, item["ID"])]}],
                       face + [label("Price", "", "bottom", (0, -2), (SWATCH + 12, 30), 24, GREY, oid="%sPrice%d" % (kind, i),
                                     pivot=(0.5, 1))]))
    return out


def swatch_panel(name, heading, items, kind, per_row, anchors, pos, pivot, oid=None):
    rows = max(1, (len(items) + per_row - 1) // per_row)
    size = (48 + per_row * SWATCH + (per_row - 1) * 14, 60 + rows * SWATCH_STEP)
    return obj(name, [rect(anchors, pos, size, pivot), image("ui:rounded-panel", CARD, raycast=True)], [
        label("Heading", heading, "top-left", (24, -10), (size[0] - 48, 40), 28, WHITE, "MiddleLeft", pivot=(0, 1)),
        *swatch_grid(items, kind, per_row)], oid=oid)


def customize_page(colours, rims):
    # Colours on the right and rims on the left, between the title and the cart row, with the
    # truck between them.
    return page("CustomizePanel", "customize", [], top_bar("cu", "CUSTOMIZE", "cuCoinsTxt", with_gear=False,
                                                           with_coins=False, tweened=False) + [
        currency_chip("cuCurrency", pos=(-60, -20)),
        swatch_panel("ColorsPanel", "BODY COLOUR", colours, "colour", 4, "right", (-24, 20), (1, 0.5), oid="cuColors"),
        swatch_panel("RimsPanel", "RIMS", rims, "rim", 2, "left", (24, 20), (0, 0.5)),
        label("Hint", "Tap a colour or a rim to try it on.", "bottom-left", (24, 40), (520, 40), 26, GREY, "MiddleLeft",
              bold=False, pivot=(0, 0)),
        obj("Cart", [rect("bottom-right", (-320, 24), (300, 96), (1, 0)), image("ui:rounded-panel", CHIP)], [
            obj("CartIcon", [rect("left", (20, 0), (44, 44), (0, 0.5)), image("icon:shopping-cart", GOLD)], oid="cuCart"),
            label("Total", "0", "stretch", (34, 0), (-100, 0), 34, GOLD, "MiddleRight", oid="cuTotal")]),
        button("BuyBtn", "BUY", [call("menu", "Buy")], "bottom-right", (-24, 24), (280, 96), ORANGE, "shopping-cart",
               oid="cuBuy", pivot=(1, 0), active=False),
        button("ApplyBtn", "APPLY", [call("menu", "ApplyCustomizationChanges")], "bottom-right", (-24, 24), (280, 96),
               GREEN, "check", oid="cuApply", pivot=(1, 0), active=False, first=True),
    ])


def toggle(name, caption, oid, calls, pos, width=170):
    return obj(name, [rect("center", pos, (width, 96), (0, 0.5)), image("ui:rounded-panel", SLATE, raycast=True),
                      {"type": "Toggle", "isOn": False, "graphic": {"ref": oid + "On"}, "onValueChanged": calls}], [
        obj("On", [rect("stretch", (0, 0), (0, 0)), image("ui:rounded-panel", GREEN)], oid=oid + "On"),
        label("Caption", caption, "stretch", (0, 0), (0, 0), 28),
    ], oid=oid)


def settings_page():
    rows = [136, 24, -88]

    def row_label(value, y, x=-560, width=230):
        return label(value.replace(" ", "") + "Label", value, "center", (x, y), (width, 40), 26, GREY, "MiddleLeft",
                     pivot=(0, 0.5))

    left = [
        row_label("PLAYER NAME", rows[0]),
        obj("NameField", [rect("center", (-320, rows[0]), (300, 96), (0, 0.5)), image("ui:rounded-panel", WELL, raycast=True),
                          {"type": "InputField", "textComponent": {"ref": "setNameText"}, "placeholder": {"ref": "setNameHint"},
                           "characterLimit": 16}], [
            label("Text", "", "stretch", (0, 0), (-28, 0), 30, WHITE, "MiddleLeft", bold=False, oid="setNameText"),
            label("Hint", "Your name", "stretch", (0, 0), (-28, 0), 28, [0.5, 0.55, 0.62, 1], "MiddleLeft", bold=False,
                  oid="setNameHint")], oid="setName"),
        row_label("VOLUME", rows[1]),
        obj("Volume", [rect("center", (-320, rows[1]), (300, 96), (0, 0.5)),
                       {"type": "Slider", "value": 1, "fillRect": {"ref": "setVolFill"}, "handleRect": {"ref": "setVolHandle"}}], [
            obj("Track", [rect("middle-stretch", (0, 0), (-40, 16)), image("ui:rounded-panel", WELL, raycast=True)]),
            obj("FillArea", [rect("middle-stretch", (0, 0), (-40, 16))], [
                obj("Fill", [rect("stretch", (0, 0), (0, 0)), image("ui:rounded-panel", ORANGE)], oid="setVolFill")]),
            obj("HandleArea", [rect("stretch", (0, 0), (-40, 0))], [
                obj("Handle", [rect("center", (0, 0), (44, 44)), image("ui:circle", WHITE)], oid="setVolHandle")]),
        ], oid="setVolume"),
        row_label("GRAPHICS", rows[2]),
        obj("Quality", [rect("center", (-320, rows[2]), (300, 96), (0, 0.5)), image("ui:rounded-panel", SLATE, raycast=True),
                        {"type": "Dropdown", "options": ["Low", "Medium", "High"], "captionText": {"ref": "setQualityText"},
                         "itemHeight": 96}], [
            label("Caption", "Low", "stretch", (-20, 0), (-80, 0), 30, WHITE, "MiddleLeft", oid="setQualityText"),
            icon("Arrow", "caret-down", "right", (-24, 0), 32, pivot=(1, 0.5))], oid="setQuality"),
    ]
    right = [
        row_label("STEERING", rows[0], 40, 170),
        toggle("Touch", "TOUCH", "setTouch", [call("menu", "ToggleTouchControl")], (210, rows[0])),
        toggle("Tilt", "TILT", "setTilt", [call("menu", "ToggleTiltControl")], (390, rows[0])),
        row_label("AUTO ACCELERATE", rows[1], 40, 320),
        toggle("AutoAccel", "ON", "setAuto", [], (390, rows[1])),
    ]
    return page("SettingsPanel", "settings", [], [
        dim(0.6),
        card("Card", (1180, 560), (0, 0), [
            label("Title", "SETTINGS", "top", (0, -24), (600, 60), 44, WHITE, pivot=(0.5, 1)),
            *left, *right,
            button("Done", "DONE", [call("menu", "Settings")], "bottom", (0, 28), (280, 96), GREEN, "check", pivot=(0.5, 0),
                   first=True),
        ]),
    ])


def main_page():
    items = [("PLAY", "OpenGameModes", GREEN, "play"), ("SETTINGS", "Settings", BLUE, "cog"),
             ("MAIN MENU", "LeaveToMainMenu", ORANGE, "home"), ("QUIT GAME", "Back", RED, "power-off")]
    return page("MainPanel", "mainPanel", [], [
        dim(0.6),
        card("Card", (600, 600), (0, 0), [
            label("Title", "MENU", "top", (0, -28), (400, 60), 48, WHITE, pivot=(0.5, 1)),
            *[button(name.title().replace(" ", ""), name, [call("menu", method)], "top", (0, -116 - k * 114), (400, 96),
                     colour, glyph, pivot=(0.5, 1), first=k == 0) for k, (name, method, colour, glyph) in enumerate(items)],
        ]),
    ])


# The loading pictures of the front end (tools/menus/front_art.py), one picked at random, behind
# the animated "Loading" text (LoadingPageHandler).
LOADING_PICTURES = ["textures/loading/loading_%s.png" % s for s in ("hills", "desert", "snow", "dusk")]


def loading_page():
    return page("LoadingPanel", "loading", [{"type": "LoadingPageHandler", "LoadingImgs": LOADING_PICTURES,
                                              "LoadingImg": {"ref": "loadPicture"}, "LoadingTxt": {"ref": "loadText"}}], [
        obj("Backdrop", [rect("stretch", (0, 0), (0, 0)), image(LOADING_PICTURES[0], [0.3, 0.32, 0.38, 1], raycast=True)],
            oid="loadPicture"),
        label("Title", "Loading", "center", (0, 80), (700, 70), 52, WHITE, oid="loadText"),
        label("Level", "", "center", (0, 20), (900, 44), 30, GREY, oid="loadLevel"),
        obj("Bar", [rect("center", (0, -50), (720, 30)), image("ui:rounded-panel", WELL)], [
            obj("Fill", [rect("stretch", (0, 0), (-8, -8)),
                         image("", ORANGE, imageType="Filled", fillMethod="Horizontal", fillAmount=0)],
                oid="loadBar")]),
        label("Tip", "Tip: hold nitro on the straights, not in the bends.", "center", (0, -120), (900, 40), 26, GREY,
              bold=False),
    ])


def prompt_page():
    return page("PromptPanel", "prompt", [], [
        dim(0.6),
        card("Card", (760, 420), (0, 0), [
            label("Title", "", "top", (0, -28), (700, 60), 40, WHITE, oid="promptTitle", pivot=(0.5, 1)),
            label("Text", "", "center", (0, 24), (680, 120), 28, GREY, bold=False, wrap=True, oid="promptText"),
            button("Accept", "OK", [], "bottom", (150, 28), (260, 96), GREEN, "check", oid="promptAccept", pivot=(0.5, 0),
                   first=True),
            button("Cancel", "CANCEL", [], "bottom", (-150, 28), (260, 96), SLATE, "times", oid="promptCancel",
                   pivot=(0.5, 0)),
        ]),
    ])


# ---------------------------------------------------------------- the 3D showroom

def showroom(trucks):
    floor = obj("Floor", [{"type": "MeshRenderer", "mesh": "mesh:plane?x=160&z=120",
                           "materials": ["material:Standard?r=0.16&g=0.17&b=0.2"]}], position=[CENTRE[0], 0, CENTRE[2]])
    turntable = obj("Turntable", [{"type": "MeshRenderer", "mesh": "mesh:cylinder?radius=4.6&length=0.2",
                                   "materials": ["material:Standard?r=0.3&g=0.32&b=0.36"]}],
                    [obj("Ring", [{"type": "MeshRenderer", "mesh": "mesh:cylinder?radius=4.9&length=0.12",
                                   "materials": ["material:Unlit?r=1&g=0.52&b=0.1"]}])],
                    position=[CENTRE[0], 0.1, CENTRE[2]], rotation=[0, 0, 90])
    wall = obj("BackWall", [{"type": "MeshRenderer", "mesh": "mesh:box?x=120&y=30&z=1",
                             "materials": ["material:Standard?r=0.1&g=0.12&b=0.17"]}],
               position=[CENTRE[0], 15, CENTRE[2] + 16])
    strips = [obj("LightBand", [{"type": "MeshRenderer", "mesh": "mesh:box?x=120&y=0.25&z=0.2",
                                 "materials": ["material:Unlit?r=1&g=0.52&b=0.1"]}],
                  position=[CENTRE[0], 1.1, CENTRE[2] + 15.3]),
              obj("Stage", [{"type": "MeshRenderer", "mesh": "mesh:box?x=120&y=0.4&z=3",
                             "materials": ["material:Standard?r=0.12&g=0.13&b=0.16"]}],
                  position=[CENTRE[0], 0.2, CENTRE[2] + 14])]
    lights = [
        obj("Sun", [{"type": "Light", "kind": "Directional", "color": [1, 0.97, 0.92, 1], "intensity": 0.85,
                     "shadows": True}], rotation=[55, -25, 0]),
        obj("KeyLight", [{"type": "Light", "kind": "Point", "color": [1, 0.95, 0.88, 1], "intensity": 2.2, "range": 22}],
            position=[CENTRE[0] - 5, 6, CENTRE[2] - 7]),
        obj("RimLight", [{"type": "Light", "kind": "Point", "color": [1, 0.6, 0.3, 1], "intensity": 1.8, "range": 18}],
            position=[CENTRE[0] + 4, 5, CENTRE[2] + 7]),
        obj("FillLight", [{"type": "Light", "kind": "Point", "color": [0.6, 0.75, 1, 1], "intensity": 1.2, "range": 20}],
            position=[CENTRE[0] + 8, 4, CENTRE[2] - 4]),
    ]
    cars = []
    for i, t in enumerate(trucks):
        at = CENTRE if i == 0 else RIGHT_SLOT
        cars.append(obj("Truck" + t["resourceName"], [{"type": "ShowroomTruck", "resourceName": t["resourceName"]},
                                                       {"type": "ObjectRotate"}],
                        oid="truck%d" % i, position=list(at), rotation=[0, 215, 0]))
    return obj("Showroom", [], [floor, turntable, wall] + strips + lights + cars)


def camera():
    return obj("MenuCamera", [{"type": "Camera", "fieldOfView": 36, "nearClipPlane": 0.3, "farClipPlane": 400,
                               "clearToSky": False, "backgroundColor": [0.05, 0.06, 0.09, 1]},
                              {"type": "AudioListener"}],
               tag="MainCamera", position=[CENTRE[0], 4.5, CENTRE[2] - 17], rotation=[8, 0, 0])


# ---------------------------------------------------------------- the scene

def menu_manager(n_colours, n_rims):
    return obj("MenuManager", [{
        "type": "MenuManager",
        "truckCatalogue": "catalogues/trucks.json", "levelCatalogue": "catalogues/levels.json",
        "customisationCatalogue": "catalogues/customisation.json",
        "mainPanel": {"ref": "mainPanel"}, "vehicleSelectPanel": {"ref": "vehicles"},
        "trackSelectPanel": {"ref": "levels"}, "customizePanel": {"ref": "customize"},
        "settingsPanel": {"ref": "settings"}, "promptPanel": {"ref": "prompt"}, "loadingPanel": {"ref": "loading"},
        "GameModePanel": {"ref": "modes"},
        "vehicleName": {"ref": "vsName"}, "currencyTexts": [{"ref": "lvCurrency"}, {"ref": "cuCurrency"}],
        "selectVehicleButton": {"ref": "vsSelect"}, "buyVehicleButton": {"ref": "vsBuy"},
        "customizeButton": {"ref": "vsCustomize"}, "videoTruckButton": {"ref": "vsVideoTruck"},
        "speed": {"ref": "barSpeed"}, "accel": {"ref": "barAccel"}, "handling": {"ref": "barHandling"},
        "braking": {"ref": "barBraking"}, "speedValue": {"ref": "valSpeed"}, "accelValue": {"ref": "valAccel"},
        "handlingValue": {"ref": "valHandling"}, "brakingValue": {"ref": "valBraking"},
        "UpgradeNextBtn": {"ref": "vsNext"}, "UpgradePrevBtn": {"ref": "vsPrev"},
        "LvlSelectionNextBtn": {"ref": "lvNext"}, "LvlSelectionPrevBtn": {"ref": "lvPrev"},
        "apply": {"ref": "cuApply"}, "buy": {"ref": "cuBuy"}, "colorsPanel": {"ref": "cuColors"},
        "bodyColorPriceTexts": [{"ref": "colourPrice%d" % i} for i in range(n_colours)],
        "rimPriceTexts": [{"ref": "rimPrice%d" % i} for i in range(n_rims)],
        "purchaseMessage": {"ref": "vsMessage"}, "loadingLevelName": {"ref": "loadLevel"},
        "playerName": {"ref": "setName"}, "masterVolume": {"ref": "setVolume"}, "graphicLevel": {"ref": "setQuality"},
        "mobileTouchSteer": {"ref": "setTouch"}, "mobileTiltSteer": {"ref": "setTilt"},
        "mobileAutoAcceleration": {"ref": "setAuto"},
        "loadingBar": {"ref": "loadBar"}, "promptTitle": {"ref": "promptTitle"}, "promptText": {"ref": "promptText"},
        "accept": {"ref": "promptAccept"}, "cancel": {"ref": "promptCancel"},
        "itemPrice": {"ref": "vsPrice"}, "cartTotalText": {"ref": "cuTotal"}, "locked": {"ref": "vsLocked"}, "cart": {"ref": "cuCart"},
        "GameModeRef": {"ref": "modes"}, "UpgradeRef": {"ref": "vehicles"}, "LvlSelectionRef": {"ref": "levels"},
        "mainCanvas": {"ref": "canvas"}}], oid="menu")


def scene(content):
    cat = os.path.join(content, "catalogues")

    def load(name):
        with open(os.path.join(cat, name), encoding="utf-8") as f:
            return json.load(f)

    trucks = load("trucks.json")["trucks"][:10]
    levels = load("levels.json")["levels"][:30]
    custom = load("customisation.json")
    colours, rims = custom.get("bodyColors", []), custom.get("rims", [])
    # The price texts the manager names are the ones the buttons carry.
    modes, popup = game_mode_page()
    canvas = obj("MenuCanvas", [{"type": "Canvas"},
                                {"type": "CanvasScaler", "referenceResolution": [1280, 720], "screenMatchMode": "Expand"},
                                {"type": "EventSystem"}], [
        modes, truck_page(trucks), level_page(levels), customize_page(colours, rims), settings_page(), main_page(),
        loading_page(), popup, prompt_page()], oid="canvas")
    return {"objects": [
        showroom(trucks),
        camera(),
        obj("MusicPlayers", template="Audio/MusicPlayers"),
        obj("MenuSoundTable", template="Audio/MenuSoundTable"),
        obj("SoundSystem", [{"type": "SoundManager", "backgroundMusic": []}], template="Audio/SoundSystem"),
        menu_manager(len(colours), len(rims)),
        canvas,
    ]}


def main():
    args = generated_file.parse_args(__doc__, "the scene")
    doc = scene(args.content)
    path = os.path.join(args.content, "scenes", "CarMenu.scene.json")
    result = generated_file.update(path, (json.dumps(doc, indent=1) + "\n").encode("utf-8"), args.check)
    if result == "stale":
        print("car_menu: %s is out of date (run tools/menus/car_menu.py)" % path, file=sys.stderr)
        return 1
    if result == "written":
        print("car_menu: wrote %s (%d trucks, %d levels, %d colours, %d rims)" % (
            path, len(load_list(args.content, "trucks.json", "trucks")), len(load_list(args.content, "levels.json", "levels")),
            len(load_list(args.content, "customisation.json", "bodyColors")),
            len(load_list(args.content, "customisation.json", "rims"))))
    return 0


def load_list(content, name, key):
    with open(os.path.join(content, "catalogues", name), encoding="utf-8") as f:
        return json.load(f).get(key, [])


if __name__ == "__main__":
    sys.exit(main())
