#!/usr/bin/env python3
"""Writes the ten player trucks: their meshes content/meshes/trucks/<Name>.mesh and
<Name>_wheel.mesh (modelled in truck_models.py), the templates
content/resources/PlayerVehicles/<Name>.template.json and the wheel surface effect
PlayerVehicles/Effects/WheelParticle.template.json.

Each truck: a root tagged "Player" with a rigid body, a box collider round the body, the truck
controller (six wheel meshes; its physics wheels are made in code), crash sound and sparks,
racer statistics, a progress tracker and the desktop input; the body mesh (paint, trim, glass,
lamps, chrome and accent slots), three engine layers, nitro and gear sounds, brake and reverse
lights, nitro flames, the boost effect with its speed lines, the pickup burst and two fixed
camera views. What each truck is and how it handles is in designs.py; the surfaces it knows
(skid and rolling sounds, dust) come from tools/trackgen/surfaces.json.

Run from the repository root:  python3 tools/trucks/player_trucks.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from designs import BASE_SETTING, DESIGNS  # noqa: E402
from truck_models import body_model, wheel_model  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
OUT = os.path.join(ROOT, "content", "resources", "PlayerVehicles")
MESHES = os.path.join(ROOT, "content", "meshes", "trucks")
SURFACES = os.path.join(ROOT, "tools", "trackgen", "surfaces.json")

# The wheels in the controller's order: front right, front left, back right, back left, then
# the second back pair.
WHEELS = [("FR", "frontRight", 1, 0), ("FL", "frontLeft", -1, 0), ("BR", "backRight", 1, 1),
          ("BL", "backLeft", -1, 1), ("BR2", "backRight2", 1, 2), ("BL2", "backLeft2", -1, 2)]



def surfaces():
    """(tag, raises dust, skid clip, rolling clip, particle colour) for every track surface."""
    with open(SURFACES) as f:
        table = json.load(f)["surfaces"]
    return [(tag, s["dust"], s["skidSound"], s["rollSound"], s["colour"]) for tag, s in table.items()]


def colour_materials(design):
    glass, head, rear, chrome = [0.10, 0.14, 0.20], [1.0, 0.97, 0.85], [0.9, 0.08, 0.05], [0.75, 0.76, 0.78]
    return [material(design["paint"]), material(design["trim"]), material(glass), material(head, "Unlit"),
            material(rear, "Unlit"), material(chrome), material(design["accent"])]


def geometry(design):
    """Mesh paths and the body's box (centre, size) round the modelled body above the frame."""
    body = body_model(design)
    lo, hi = body.bounds()
    bottom = 0.25 + design.get("ride", 0.0) * 0.5
    centre = [0, round((bottom + hi[1]) / 2, 3), round((lo[2] + hi[2]) / 2, 3)]
    size = [round(hi[0] - lo[0], 3), round(hi[1] - bottom, 3), round(hi[2] - lo[2], 3)]
    return body, centre, size, hi[1]


def write_meshes(design):
    os.makedirs(MESHES, exist_ok=True)
    body_model(design).write(os.path.join(MESHES, design["name"] + ".mesh"))
    wheel_model(design["wheelRadius"], design["wheelWidth"], lugs=design.get("lugs", False)).write(
        os.path.join(MESHES, design["name"] + "_wheel.mesh"))


def material(rgb, shader="Standard"):
    return "material:%s?r=%.2f&g=%.2f&b=%.2f" % (shader, rgb[0], rgb[1], rgb[2])


def renderer(mesh, rgb, shader="Standard"):
    return {"type": "MeshRenderer", "mesh": mesh, "materials": [material(rgb, shader)]}


def sound(oid, name, clip, loop, volume=0.0, play=False):
    return {"id": oid, "name": name, "components": [
        {"type": "AudioSource", "clip": clip, "loop": loop, "volume": volume, "spatialBlend": 1,
         "minDistance": 3, "maxDistance": 60, "playOnAwake": play}]}


def particles(oid, name, pos, rot, extra):
    ps = {"type": "ParticleSystem", "playOnAwake": False, "material": "material:Particle?texture=texture:dot"}
    ps.update(extra)
    return {"id": oid, "name": name, "position": pos, "rotation": rot, "components": [ps]}


def light(oid, name, pos, rgb, flare=0.55):
    return {"id": oid, "name": name, "position": pos, "components": [
        {"type": "Light", "kind": "Point", "color": rgb + [1], "intensity": 0, "range": 2.2, "flareSize": flare}]}


def effect(oid, name, template, pos, rot):
    """A child made from one of the effect templates (content/resources/PlayerVehicles/Effects)."""
    return {"id": oid, "name": name, "template": "PlayerVehicles/Effects/" + template, "position": pos, "rotation": rot}


def head_lights(hub, half_len, half_w):
    """Head lamps, always on: a warm cone ahead and a glow on each lamp."""
    return [{"name": "HeadLight" + side, "position": [x * half_w * 0.72, hub + 1.05, half_len + 0.05],
             "components": [{"type": "Light", "kind": "Spot", "color": [1, 0.95, 0.82, 1], "intensity": 1.6,
                             "range": 16, "spotAngle": 55, "flareSize": 0.8}]}
            for side, x in (("L", -1), ("R", 1))]


def truck(design):
    c = design
    name = design["name"]
    hub, half_len, half_w = 0.0, c["length"] / 2, c["width"] / 2
    r = c["wheelRadius"]
    _, box_centre, box_size, top = geometry(design)
    cab_top = top - 0.3
    children = [
        {"name": "Body", "position": [0, hub, 0],
         "components": [{"type": "MeshRenderer", "mesh": "meshes/trucks/%s.mesh" % name,
                         "materials": colour_materials(design)}]},
        {"id": "steer", "name": "SteeringWheel", "position": [-0.5, hub + 1.2 + design.get("ride", 0), half_len - 1.9],
         "rotation": [-30, 0, 0],
         "children": [{"name": "Rim", "rotation": [0, 90, 0],
                       "components": [renderer("mesh:cylinder?radius=0.2&length=0.04", [0.1, 0.1, 0.1])]}]},
    ]
    axles = c["axles"]
    for tag, field, side, axle in WHEELS:
        children.append({"id": tag + "_mesh", "name": tag + "_Wheel",
                         "position": [side * c["track"] / 2, hub, axles[axle]],
                         "components": [{"type": "MeshRenderer", "mesh": "meshes/trucks/%s_wheel.mesh" % name,
                                         "materials": [material([0.08, 0.08, 0.08]), material([0.72, 0.72, 0.74])]}]})
    children += [
        sound("idle", "IdleEngine", "sounds/vehicle/engine_idle.wav", True, 0.4, True),
        sound("low", "LowEngine", "sounds/vehicle/engine_low.wav", True, 0.0, True),
        sound("high", "HighEngine", "sounds/vehicle/engine_high.wav", True, 0.0, True),
        sound("nitrosnd", "NitroSound", "sounds/vehicle/nitro.wav", True),
        sound("gear", "SwitchGear", "sounds/vehicle/gear_switch.wav", False, 0.7),
        sound("crash", "CrashSound", "sounds/vehicle/crash_heavy.wav", False, 0.8),
        light("brakeL", "BrakeLightL", [-half_w * 0.75, hub + 1.2, -half_len - 0.3], [1, 0.05, 0.05]),
        light("brakeR", "BrakeLightR", [half_w * 0.75, hub + 1.2, -half_len - 0.3], [1, 0.05, 0.05]),
        light("reverse", "ReverseLight", [0, hub + 1.0, -half_len - 0.3], [1, 1, 0.95], 0.4),
        effect("flame1", "NitroFlameL", "NitroFlame", [-0.45, hub + 0.55, -half_len - 0.15], [0, 180, 0]),
        effect("flame2", "NitroFlameR", "NitroFlame", [0.45, hub + 0.55, -half_len - 0.15], [0, 180, 0]),
        {"id": "boost", "name": "BoostEffect", "active": False, "children": [
            effect("lines", "BoosterLines", "BoosterLines", [0, hub + 1.5, half_len + 3], [0, 180, 0])]},
        effect("collect", "BoosterCollect", "BoosterCollect", [0, hub + 1.5, 0], [-90, 0, 0]),
        effect("spark1", "Sparks1", "Sparks", [0, 0, 0], [0, 0, 0]),
        effect("spark2", "Sparks2", "Sparks", [0, 0, 0], [0, 0, 0]),
    ] + head_lights(hub, half_len, half_w) + [
        {"id": "view1", "name": "BonnetView", "position": [0, cab_top + 0.5, half_len - 0.4],
         "components": [{"type": "ChildCameraPosition", "mode": "Fixed"}]},
        {"id": "view2", "name": "HighView", "position": [0, cab_top + 7.0, -half_len - 13.0], "rotation": [24, 0, 0],
         "components": [{"type": "ChildCameraPosition", "mode": "Fixed"}]},
    ]

    wheels = {field: {"ref": tag + "_mesh"} for tag, field, _, _ in WHEELS}
    wheels["frontWheelDrive"] = True
    wheels["backWheelDrive"] = True
    # The centre of mass sits low, just above the tyres' contact patches and between the
    # axles: the trucks lean but do not roll over in a bend.
    setting = {
        "carSteer": {"ref": "steer"},
        "hitGround": [{"tag": t, "grounded": g, "brakeSound": b, "groundSound": s, "brakeColor": col}
                      for t, g, b, s, col in surfaces()],
        "cameraSwitchView": [{"ref": "view1"}, {"ref": "view2"}],
        "shiftCentre": [0, round(-0.8 * r, 3), round((axles[0] + axles[2]) / 2 - 0.1, 3)],
    }
    setting.update(BASE_SETTING)
    setting.update(design["setting"])
    control = {
        "type": "VehicleControl", "activeControl": True,
        "carWheels": {"wheels": wheels, "setting": {"Radius": r, "Weight": 1000, "Distance": 0.2}},
        "carLights": {"brakeLights": [{"ref": "brakeL"}, {"ref": "brakeR"}], "reverseLights": [{"ref": "reverse"}]},
        "carSounds": {"IdleEngine": {"ref": "idle"}, "LowEngine": {"ref": "low"}, "HighEngine": {"ref": "high"},
                      "nitro": {"ref": "nitrosnd"}, "switchGear": {"ref": "gear"}},
        "carParticles": {"brakeParticlePerfab": "PlayerVehicles/Effects/WheelParticle",
                         "shiftParticle1": {"ref": "flame1"}, "shiftParticle2": {"ref": "flame2"},
                         "BoostEffect": {"ref": "boost"}},
        "carSetting": setting,
        "BoosterLinesEffect": {"ref": "lines"},
        "BoosterCollectEffect": {"ref": "collect"},
    }
    root = {
        "id": "root", "name": name, "tag": "Player",
        "components": [
            {"type": "Rigidbody", "mass": c["mass"], "drag": 0.05, "angularDrag": 0.5},
            control,
            {"type": "VehicleDamage", "crashSound": {"ref": "crash"},
             "contactSparkeList": [{"ref": "spark1"}, {"ref": "spark2"}]},
            {"type": "Statistics", "racerDetails": {"vehicleName": name}},
            {"type": "ProgressTracker"},
            {"type": "PlayerControl", "inputType": "Desktop"},
        ],
        # The body's box sits on a child of its own: moving a truck's parts to another physics
        # layer (a knocked-out racer, a respawn, the time trial's ghost) moves its parts, not the
        # truck itself, and a box left on the truck would keep hitting the others.
        "children": [{"name": "BodyCollider", "components": [{"type": "BoxCollider", "center": box_centre, "size": box_size}]}]
        + children,
    }
    return {"root": root}


def main():
    for design in DESIGNS:
        write_meshes(design)
        with open(os.path.join(OUT, design["name"] + ".template.json"), "w") as f:
            json.dump(truck(design), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
