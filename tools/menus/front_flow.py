"""The selection-flow scenes, written by front_pages.py: "Menu" (the flow's hub), "GameMode",
"CarSelection" (a showroom of the catalogue's trucks) and "LevelSelection" (a tile per level
of the catalogue), and their place at the end of content/build.json. The main page's
quick-race button leads in; the races started here return to the menu scene as any race does.
"""

import json
import os

from ui_json import (BLUE, CHIP, GREEN, GREY, MUTED, ORANGE, PANEL, ROW, WHITE, YELLOW, back_key, button, call,
                     icon, image, obj, rect, text)

FLOW = ["Menu", "GameMode", "CarSelection", "LevelSelection"]
BACKDROP = [0.05, 0.07, 0.11, 1]


def canvas(children, extra=()):
    return obj("Canvas", [{"type": "Canvas", "sortOrder": 10},
                          {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                          {"type": "EventSystem"}] + list(extra), children, id="canvas")


def header(title, back_target, back_method, back_arg=None):
    return [button("BackBtn", [call(back_target, back_method, back_arg)], "top-left", (24, -24), (96, 96), CHIP,
                   glyph="arrow-left", pivot=(0, 1)),
            text("Title", title, 52, "top", (0, -28), (640, 80), pivot=(0.5, 1))]


def backdrop():
    return obj("Backdrop", [rect("stretch", (0, 0), (0, 0)), image("ui:gradient", BACKDROP)])


def sounds():
    """The button sound (and no race music)."""
    return obj("SoundSystem", [{"type": "SoundManager", "backgroundMusic": []}], template="Audio/SoundSystem")


def loading_panel():
    return obj("Loading", [], id="loading", active=False, template="Menus/LoadingPage")


def menu_scene():
    hub = obj("Hub", [{"type": "SceneStart"}, back_key("hub", "LoadScene", "MainMenu")], id="hub")
    page = canvas([
        backdrop(),
        icon("Truck", "truck", 150, "center", (0, 170), ORANGE),
        text("Title", "TRUCK RACE", 84, "center", (0, 60), (900, 100), outline=True),
        text("Subtitle", "QUICK RACE: a mode, a truck, a level, and go.", 28, "center", (0, -4), (900, 44), MUTED,
             bold=False),
        button("PlayBtn", [call("hub", "LoadScene", "GameMode")], "center", (0, -110), (420, 112), GREEN,
               "PICK A MODE", "flag-checkered", 40),
        button("MainMenuBtn", [call("hub", "LoadScene", "MainMenu")], "center", (0, -240), (420, 96), GREY,
               "MAIN MENU", "home", 32)])
    return {"objects": [hub, sounds(), page]}


MODES = [  # name, handler, icon, line, lock field
    ("Circuit", "GameModeClick_1", "flag-checkered", "Race the trucks round the track.", None),
    ("TimeTrial", "GameModeClick_2", "f017", "Beat the clock from checkpoint to checkpoint.", "TimeTrialLockObj"),
    ("Elimination", "GameModeClick_3", "trophy", "The last truck of each lap is out.", "EliminationLockObj"),
]


def game_mode_scene():
    cards, locks = [], {}
    for i, (name, handler, glyph, line, lock_field) in enumerate(MODES):
        title = {"TimeTrial": "TIME TRIAL"}.get(name, name.upper())
        kids = [icon("Icon", glyph, 100, "center", (0, 72), YELLOW),
                text("Name", title, 40, "center", (0, -10), (300, 56)),
                obj("Line", [rect("center", (0, -90), (280, 100)),
                             {"type": "Text", "text": line, "fontSize": 24, "color": MUTED, "alignment": "UpperCenter",
                              "wrap": True, "raycastTarget": False}])]
        if lock_field:
            lid = "lock" + name
            locks[lock_field] = {"ref": lid}
            kids.append(obj("Lock", [rect("stretch", (0, 0), (0, 0)), image("ui:rounded-panel", [0, 0, 0, 0.5])], [
                obj("Badge", [rect("top", (0, -14), (200, 52), (0.5, 1)), image("ui:rounded-panel", [0.9, 0.24, 0.2, 1])],
                    [icon("Icon", "lock", 32, "left", (30, 0), WHITE),
                     text("Label", "LOCKED", 26, "stretch", (20, 0), (-60, 0))])], id=lid))
        cards.append(button(name + "Btn", [call("modes", handler)], "center", ((i - 1) * 350, -30), (320, 400), ROW,
                            children=kids))
    hint = text("LockedHint", "Win levels in the main game to open this mode.", 28, "bottom", (0, 30), (1000, 44),
                YELLOW, bold=False, pivot=(0.5, 0), id="hint")
    handler = obj("GameMode", [dict({"type": "GameModeHandler", "lockedHint": {"ref": "hint"}}, **locks),
                               back_key("modes", "Close")], id="modes")
    page = canvas([backdrop()] + header("CHOOSE A MODE", "modes", "Close") + cards + [hint])
    return {"objects": [handler, sounds(), page]}


def showroom(trucks):
    floor = obj("Floor", [{"type": "MeshRenderer", "mesh": "mesh:plane?x=80&z=60",
                           "materials": ["material:Standard?r=0.16&g=0.17&b=0.2"]}])
    ring = obj("Turntable", [{"type": "MeshRenderer", "mesh": "mesh:cylinder?radius=4.6&length=0.2",
                              "materials": ["material:Standard?r=0.3&g=0.32&b=0.36"]}],
               [obj("Ring", [{"type": "MeshRenderer", "mesh": "mesh:cylinder?radius=4.9&length=0.12",
                              "materials": ["material:Unlit?r=1&g=0.52&b=0.1"]}])])
    ring["position"], ring["rotation"] = [0, 0.1, 0], [0, 0, 90]
    wall = obj("BackWall", [{"type": "MeshRenderer", "mesh": "mesh:box?x=80&y=30&z=1",
                             "materials": ["material:Standard?r=0.1&g=0.12&b=0.17"]}])
    wall["position"] = [0, 15, 16]
    sun = obj("Sun", [{"type": "Light", "kind": "Directional", "color": [1, 0.97, 0.92, 1], "intensity": 0.9,
                       "shadows": True}])
    sun["rotation"] = [55, -25, 0]
    key = obj("KeyLight", [{"type": "Light", "kind": "Point", "color": [1, 0.95, 0.88, 1], "intensity": 2.2, "range": 22}])
    key["position"] = [-5, 6, -7]
    rim = obj("RimLight", [{"type": "Light", "kind": "Point", "color": [1, 0.6, 0.3, 1], "intensity": 1.8, "range": 18}])
    rim["position"] = [4, 5, 7]
    cars = []
    for t in trucks:
        car = obj("Truck" + t["resourceName"], [{"type": "ShowroomTruck", "resourceName": t["resourceName"]},
                                                {"type": "ObjectRotate"}])
        car["position"], car["rotation"] = [0, 0.2, 0], [0, 215, 0]
        cars.append(car)
    room = obj("Showroom", [], [floor, ring, wall, sun, key, rim] + cars, id="showroom")
    camera = obj("Camera", [{"type": "Camera", "fieldOfView": 36, "nearClipPlane": 0.3, "farClipPlane": 200,
                             "clearToSky": False, "backgroundColor": [0.05, 0.06, 0.09, 1]}, {"type": "AudioListener"}])
    camera["tag"], camera["position"], camera["rotation"] = "MainCamera", [0, 4.5, -17], [10, 0, 0]
    return [room, camera]


def stat_row(label, y, bar_id):
    return obj(label, [rect("top-stretch", (0, y), (-48, 40), (0.5, 1))], [
        text("Label", label.upper(), 24, "left", (0, 0), (170, 36), MUTED, align="MiddleLeft", pivot=(0, 0.5)),
        obj("Track", [rect("stretch", (90, 0), (-190, -16)), image("ui:rounded-panel", [0.2, 0.24, 0.32, 1])],
            [obj("Fill", [rect("stretch", (0, 0), (0, 0)),
                          image("", ORANGE, sliced=False, imageType="Filled", fillMethod="Horizontal", fillAmount=0)],
                 id=bar_id)])])


def car_selection_scene(trucks):
    stats = obj("Stats", [rect("bottom-left", (24, 24), (480, 300), (0, 0)), image("ui:rounded-panel", PANEL)], [
        text("Name", "", 44, "top-stretch", (0, -20), (-48, 60), pivot=(0.5, 1), align="MiddleLeft", id="truckName"),
        stat_row("Speed", -96, "barSpeed"), stat_row("Accel", -144, "barAccel"),
        stat_row("Handling", -192, "barHandling"), stat_row("Braking", -240, "barBraking")])
    select = button("SelectBtn", [call("cars", "SelectShown")], "bottom-right", (-24, 24), (360, 112), GREEN, "RACE IT",
                    "check", 40, pivot=(1, 0), id="selectBtn")
    # Where the select button stands, a truck not owned shows a lock and its price.
    lock = obj("Locked", [rect("bottom-right", (-300, 32), (96, 96), (1, 0)), image("icon:lock", WHITE)], id="lockedImg")
    price = text("Price", "", 40, "bottom-right", (-24, 44), (210, 72), YELLOW, align="MiddleLeft", pivot=(1, 0),
                 id="truckPrice")
    price_coin = icon("PriceCoin", "money", 48, "bottom-right", (-268, 80), YELLOW, id="priceCoin")
    arrows = [button("PrevBtn", [call("cars", "PreviousArrow")], "left", (24, 40), (96, 96), CHIP, glyph="chevron-left",
                     pivot=(0, 0.5)),
              button("NextBtn", [call("cars", "NextArrow")], "right", (-24, 40), (96, 96), CHIP, glyph="chevron-right",
                     pivot=(1, 0.5))]
    # The currency balance ("$ 110,000"); the coin balance is on the garage's pages.
    money = obj("Currency", [rect("top-right", (-24, -24), (300, 96), (1, 1)), image("ui:rounded-panel", CHIP)],
                [text("Amount", "", 40, "stretch", (0, 0), (-32, 0), GREEN, id="currency")])
    handler = obj("CarSelection", [{
        "type": "CarSelectionHandler", "loadingPanel": {"ref": "loading"}, "loadingBar": {"ref": "Canvas/Loading/Bar/Fill"},
        "vehicleName": {"ref": "truckName"}, "selectVehicleButton": {"ref": "selectBtn"},
        "speed": {"ref": "barSpeed"}, "accel": {"ref": "barAccel"}, "handling": {"ref": "barHandling"},
        "braking": {"ref": "barBraking"}, "itemPrice": {"ref": "truckPrice"}, "priceIcon": {"ref": "priceCoin"}, "locked": {"ref": "lockedImg"},
        "playerCurrency": {"ref": "currency"}, "showroom": {"ref": "showroom"}}, back_key("cars", "Close")], id="cars")
    page = canvas(header("CHOOSE A TRUCK", "cars", "Close") + [money, stats, lock, price_coin, price, select] + arrows + [loading_panel()])
    return {"objects": [handler, sounds()] + showroom(trucks) + [page]}


def level_selection_scene(levels):
    tiles = []
    cols = 10
    for i in range(len(levels)):
        row, col = divmod(i, cols)
        x = (col - (cols - 1) / 2) * 108
        y = 118 - row * 108
        tiles.append(button("Level%02d" % (i + 1), [call("levels", "SelectLevel", i)], "center", (x, y), (96, 96), ROW,
                            children=[text("Number", str(i + 1), 40, "stretch", (0, 0), (0, 0)),
                                      obj("Lock", [rect("stretch", (0, 0), (0, 0)),
                                                   image("ui:rounded-panel", [0, 0, 0, 0.55])],
                                          [icon("Icon", "lock", 28, "top-right", (-18, -18), MUTED)], active=False)]))
    grid = obj("Tiles", [rect("center", (0, -10), (1080, 340))], tiles, id="tiles")
    mode = obj("Mode", [rect("top-right", (-24, -24), (300, 96), (1, 1)), image("ui:rounded-panel", CHIP)],
               [text("Name", "CIRCUIT", 34, "stretch", (0, 0), (-32, 0), YELLOW, id="modeName")])
    details = text("Details", "", 28, "bottom", (0, 40), (1060, 44), MUTED, bold=False, pivot=(0.5, 0), id="details")
    handler = obj("LevelSelection", [{
        "type": "LevelSelectionHandler", "loadingPanel": {"ref": "loading"}, "loadingBar": {"ref": "Canvas/Loading/Bar/Fill"},
        "tiles": {"ref": "tiles"}, "modeTitle": {"ref": "modeName"}, "details": {"ref": "details"}},
        back_key("levels", "Close")], id="levels")
    page = canvas([backdrop()] + header("CHOOSE A LEVEL", "levels", "Close") + [mode, grid, details, loading_panel()])
    return {"objects": [handler, sounds(), page]}


def build_list(content):
    """build.json with the flow scenes last, in the one-line form tools/trackgen/levels.py writes
    (it places the track scenes; this places the flow's)."""
    path = os.path.join(content, "build.json")
    with open(path) as f:
        data = json.load(f)
    data["scenes"] = [s for s in data["scenes"] if s not in FLOW] + FLOW
    return json.dumps(data) + "\n"


def outputs(content):
    with open(os.path.join(content, "catalogues/trucks.json")) as f:
        trucks = json.load(f)["trucks"]
    with open(os.path.join(content, "catalogues/levels.json")) as f:
        levels = json.load(f)["levels"]
    return {
        "scenes/Menu.scene.json": menu_scene(),
        "scenes/GameMode.scene.json": game_mode_scene(),
        "scenes/CarSelection.scene.json": car_selection_scene(trucks),
        "scenes/LevelSelection.scene.json": level_selection_scene(levels),
        "build.json": build_list(content),
    }
