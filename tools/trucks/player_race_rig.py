#!/usr/bin/env python3
"""Writes content/resources/PlayerVehicles/Rig/PlayerRaceRig.template.json: what a track scene
needs around the player's truck.

- the input manager (keyboard and controller, switching to the device last used);
- the race cameras and their manager: the starting grid camera, the player camera (chase,
  gauges, touch handlers and the nitro blur), the cinematic camera following an opponent and
  the dummy camera of the fail screen;
- the dashboard canvas: rev counter with needle, speed, gear letter and nitro bar; the
  on-screen controls under their MobileControlManager, as the saved control choice says:
  the touch panel (gas and brake pedals, drift (handbrake) and nitro buttons, steering
  buttons) or the tilt panel (the same without the steering buttons: the tilt steers), and
  the camera and reset buttons of both;
- the direction arrow above the road ahead, turning towards the next route node.

Layout in canvas units of a 1280 x 720 reference screen.

Run from the repository root:  python3 tools/trucks/player_race_rig.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "resources", "PlayerVehicles", "Rig")

CAM = {"ref": "playercam"}


def rect(anchors, pivot, pos, size):
    return {"type": "RectTransform", "anchors": anchors, "pivot": pivot, "anchoredPosition": pos, "sizeDelta": size}


def image(sprite, colour, **extra):
    c = {"type": "Image", "sprite": sprite, "color": colour}
    if sprite == "ui:rounded-panel":
        c["imageType"] = "Sliced"
    c.update(extra)
    return c


def text(value, size, colour, align="MiddleCenter", font="bold", outline=True):
    return {"type": "Text", "text": value, "font": font, "fontSize": size, "color": colour, "alignment": align,
            "wrap": False, "outline": outline, "outlineColor": [0, 0, 0, 0.6], "raycastTarget": False}


def label(name, value, size, colour, pos, box, anchors="center", pivot=(0.5, 0.5), oid=None, **kw):
    o = {"name": name, "components": [rect(anchors, list(pivot), pos, box), text(value, size, colour, **kw)]}
    if oid:
        o["id"] = oid
    return o


def call(method, arg=None):
    c = {"target": CAM, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def pedal(name, anchors, pivot, pos, size, colour, icon, caption, action):
    """A hold button: while it is held its input rises to 1 (UIButton `action`)."""
    return {"name": name, "components": [
        rect(anchors, pivot, pos, size),
        image("ui:rounded-panel", colour),
        # The button only tints the pedal while it is held; the UIButton drives. Not one for
        # the keyboard's focus: the keys drive the truck themselves.
        {"type": "Button", "pressedColor": [0.6, 0.6, 0.6, 1], "navigable": False},
        {"type": "UIButton", "buttonAction": action}],
        "children": [
            {"name": "Icon", "components": [rect("center", [0.5, 0.5], [0, 14], [64, 64]),
                                            image("icon:" + icon, [1, 1, 1, 0.95], raycastTarget=False)]},
            label("Caption", caption, 24, [1, 1, 1, 1], [0, -size[1] / 2 + 24], [size[0], 30])]}


def click(name, anchors, pivot, pos, size, icon, method=None, action=None):
    """A round button: calls the camera's `method`, or does the UIButton `action`."""
    comps = [rect(anchors, pivot, pos, size), image("ui:circle", [0.08, 0.1, 0.14, 0.55]),
             {"type": "Button", "onClick": [call(method)] if method else [], "navigable": False}]  # keys do these
    if action:
        comps.append({"type": "UIButton", "buttonAction": action})
    return {"name": name, "components": comps,
        "children": [{"name": "Icon", "components": [rect("center", [0.5, 0.5], [0, 0], [size[0] * 0.5, size[1] * 0.5]),
                                                     image("icon:" + icon, [1, 1, 1, 0.95], raycastTarget=False)]}]}


def dashboard():
    ticks = []
    # Rev counter marks: the needle sweeps from 175 degrees (0 rpm) clockwise to -85 (5200 rpm).
    for k in range(14):
        angle = 175 - k * 20
        red = k >= 11
        ticks.append({"name": "Tick%02d" % k, "rotation": [0, 0, angle], "components": [
            rect("center", [0.5, 0], [0, 0], [4 if k % 2 else 6, 100]),
            image("", [0, 0, 0, 0], raycastTarget=False)],
            "children": [{"name": "Mark", "components": [
                rect("top", [0.5, 1], [0, 0], [4 if k % 2 else 6, 16 if k % 2 else 24]),
                image("", [1, 0.25, 0.2, 1] if red else [1, 1, 1, 0.9], raycastTarget=False)]}]})
    gauges = {"name": "Gauges", "scale": [0.78, 0.78, 1], "components": [rect("bottom", [0.5, 0], [0, 4], [300, 300])], "children": [
        {"name": "DialShadow", "components": [rect("center", [0.5, 0.5], [0, 0], [262, 262]),
                                              image("ui:circle", [0, 0, 0, 0.45], raycastTarget=False)]},
        {"name": "Dial", "components": [rect("center", [0.5, 0.5], [0, 0], [246, 246]),
                                        image("ui:circle", [0.07, 0.09, 0.13, 0.85], raycastTarget=False)]},
        {"name": "Ticks", "components": [rect("center", [0.5, 0.5], [0, 0], [10, 10])], "children": ticks},
        {"id": "needle", "name": "Needle", "rotation": [0, 0, 175], "components": [
            rect("center", [0.5, 0.08], [0, 0], [7, 108]), image("", [1, 0.35, 0.1, 1], raycastTarget=False)]},
        {"name": "Hub", "components": [rect("center", [0.5, 0.5], [0, 0], [26, 26]),
                                       image("ui:circle", [0.85, 0.85, 0.88, 1], raycastTarget=False)]},
        label("Speed", "0", 54, [1, 1, 1, 1], [0, -52], [200, 60], oid="speed"),
        label("Unit", "SPEED", 16, [0.7, 0.78, 0.9, 1], [0, -86], [200, 20], outline=False),
        {"name": "GearBox", "components": [rect("center", [0.5, 0.5], [0, 48], [52, 52]),
                                           image("ui:rounded-panel", [0, 0, 0, 0.55], raycastTarget=False)],
         "children": [label("Gear", "N", 40, [1, 1, 1, 1], [0, 0], [52, 52], oid="gear")]},
        {"name": "NitroFrame", "components": [rect("bottom", [0.5, 0], [0, -6], [236, 22]),
                                              image("ui:rounded-panel", [0, 0, 0, 0.6], raycastTarget=False)],
         "children": [
             {"id": "nitrobar", "name": "NitroBar", "components": [
                 rect("center", [0.5, 0.5], [0, 0], [228, 14]),
                 image("", [0.2, 0.75, 1.0, 1], imageType="Filled", fillMethod="Horizontal", fillAmount=0,
                       raycastTarget=False)]},
             label("NitroLabel", "NITRO", 14, [1, 1, 1, 0.9], [0, 0], [228, 14], outline=False)]},
    ]}
    def pedals(steering):
        kids = [
            pedal("GasPedal", "bottom-right", [1, 0], [-34, 34], [150, 200], [0.12, 0.62, 0.25, 0.72], "f062",
                  "GAS", "Accelerate"),
            pedal("BrakePedal", "bottom-right", [1, 0], [-200, 34], [130, 130], [0.75, 0.14, 0.12, 0.72], "f063",
                  "BRAKE", "Brake"),
            pedal("NitroButton", "bottom-right", [1, 0], [-200, 180], [130, 110], [0.1, 0.45, 0.9, 0.72], "bolt",
                  "NITRO", "Nitro"),
        ]
        if steering:
            kids += [
                pedal("SteerLeft", "bottom-left", [0, 0], [34, 34], [140, 170], [0.2, 0.24, 0.32, 0.72], "chevron-left",
                      "LEFT", "SteerLeft"),
                pedal("SteerRight", "bottom-left", [0, 0], [190, 34], [140, 170], [0.2, 0.24, 0.32, 0.72], "chevron-right",
                      "RIGHT", "SteerRight"),
                # Above the gas pedal: the left side's top is the standings list's (six rows reach y 444).
                pedal("DriftButton", "bottom-right", [1, 0], [-34, 250], [150, 110], [0.9, 0.55, 0.08, 0.72], "refresh",
                      "DRIFT", "Handbrake"),
            ]
        else:
            kids.append(pedal("DriftButton", "bottom-left", [0, 0], [34, 34], [150, 200], [0.9, 0.55, 0.08, 0.72], "refresh",
                              "DRIFT", "Handbrake"))
        # The camera and reset buttons go with the panel, out of the way of the other pages.
        return kids + [
            click("CameraButton", "top-right", [1, 1], [-24, -124], [96, 96], "video-camera", action="SwitchCamera"),
            click("ResetButton", "top-right", [1, 1], [-128, -124], [96, 96], "truck", "RestCar"),
        ]
    touch = {"id": "touchpanel", "name": "TouchPanel", "components": [rect("stretch", [0.5, 0.5], [0, 0], [0, 0])],
             "children": pedals(True)}
    tilt = {"id": "tiltpanel", "name": "TiltPanel", "active": False,
            "components": [rect("stretch", [0.5, 0.5], [0, 0], [0, 0])], "children": pedals(False)}
    return {"id": "dashboard", "name": "Dashboard", "components": [
        {"type": "Canvas", "sortOrder": 5},
        {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
        {"type": "MobileControlManager", "touchPanel": {"ref": "touchpanel"}, "tiltPanel": {"ref": "tiltpanel"}}],
        "children": [gauges, touch, tilt]}


def arrow():
    """The direction arrow, on the race camera: ahead of the truck and above it on screen, clear
    of the truck and the HUD. It turns about the vertical only; the arrow itself leans back
    towards the camera so that it reads as an arrow from the chase view's low angle."""
    green = "material:Unlit?r=0.2&g=0.95&b=0.35"
    rim = "material:Unlit?r=0.04&g=0.16&b=0.07"
    return {"name": "WaypointArrow", "position": [0, 3.9, 11.5], "children": [
        {"name": "Arrow", "rotation": [-50, 0, 0], "components": [
            {"type": "MeshRenderer", "mesh": "mesh:arrow?length=2.2&width=1.6&thickness=0.2&rim=0.1",
             "materials": [green, rim], "castShadows": False, "receiveShadows": False}]}]}


def camera(oid, name, extra, fov=60, pos=(0, 0, 0), shown=False):
    """Only the starting grid camera draws when the scene opens; the camera manager switches."""
    comps = [{"type": "Camera", "fieldOfView": fov, "nearClipPlane": 0.3, "farClipPlane": 1500}]
    if not shown:
        comps[0]["enabled"] = False
    comps += extra
    return {"id": oid, "name": name, "position": list(pos), "components": comps}


def rig():
    player_cam = camera("playercam", "PlayerCamera", [
        {"type": "VehicleCamera", "distance": 11.5, "height": 0, "Angle": 21, "smooth": 0.3,
         "CarUI": {"tachometerNeedle": {"ref": "needle"}, "barShiftGUI": {"ref": "nitrobar"},
                   "speedText": {"ref": "speed"}, "GearText": {"ref": "gear"}},
         "CameraBlurEffect": {"ref": "playercam"}},
        {"type": "RadialBlur", "strength": 0.12, "samples": 8},
        # Its looks (Q, E, C; back when reversing), its views on the truck and the field of view
        # that widens with speed and nitro; the chase itself is the truck camera's.
        {"type": "PlayerCamera", "IsReversFrontView": True, "distance": 9, "height": 3.2, "lookAtHeight": 1.5},
        {"type": "WaypointArrow"}], fov=62)
    player_cam["children"] = [arrow()]
    return {"root": {"name": "PlayerRaceRig", "children": [
        {"name": "InputManager", "components": [{"type": "InputManager"}]},
        {"id": "cameras", "name": "Cameras", "children": [
            camera("gridcam", "StartingGridCamera", [{"type": "GridSweep", "playerCamera": CAM}], fov=55, shown=True),
            player_cam,
            camera("cinecam", "CinematicCamera", [{"type": "CinematicCamera"}], fov=50),
            camera("dummycam", "DummyCamera", [], fov=60, pos=(0, 40, 0)),
        ]},
        {"name": "CameraManager", "components": [
            {"type": "CameraManager", "startingGridCamera": {"ref": "gridcam"}, "playerCamera": {"ref": "playercam"},
             "cinematicCamera": {"ref": "cinecam"}, "DummyCamera": {"ref": "dummycam"}}]},
        dashboard(),
    ]}}


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "PlayerRaceRig.template.json"), "w") as f:
        json.dump(rig(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
