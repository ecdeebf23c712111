#!/usr/bin/env python3
"""Writes the player truck templates content/resources/PlayerVehicles/<Name>.template.json and
the wheel surface effect PlayerVehicles/Effects/WheelParticle.template.json.

Each truck: a root tagged "Player" with a rigid body, a box chassis collider, the truck
controller (six wheel meshes; its physics wheels are made in code), crash sound and sparks,
racer statistics, a progress tracker and the desktop input; the body meshes, three engine
layers, nitro and gear sounds, brake and reverse lights, nitro flames, the boost effect with
its speed lines, the pickup burst and two fixed camera views. Tuning per truck is in TRUCKS
(torques in N·m, masses in kg, lengths in m, speeds in display units = m/s x 2.7).

Run from the repository root:  python3 tools/trucks/player_trucks.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "resources", "PlayerVehicles")

BASE = {
    "mass": 1800, "length": 6.0, "width": 2.4, "track": 2.0, "wheelRadius": 0.45, "wheelWidth": 0.42,
    "axles": [1.95, -0.95, -2.2], "hubY": 0.0, "drag": 0.05, "angularDrag": 0.5,
}

TRUCKS = [
    {"name": "Ranger", "vehicleName": "Ranger", "colour": [0.95, 0.45, 0.08], "cab": [0.95, 0.93, 0.88],
     "trim": [0.12, 0.12, 0.14],
     "setting": {"carPower": 120, "shiftPower": 150, "springs": 50000, "dampers": 3500, "maxSteerAngle": 25,
                 "stiffness": 7.0, "LimitForwardSpeed": 220}},
    {"name": "Titan", "vehicleName": "Titan", "colour": [0.10, 0.30, 0.75], "cab": [0.80, 0.84, 0.92],
     "trim": [0.85, 0.85, 0.88],
     "setting": {"carPower": 140, "shiftPower": 175, "springs": 62000, "dampers": 4200, "maxSteerAngle": 23,
                 "stiffness": 8.0, "brakePower": 9000, "LimitForwardSpeed": 205},
     "chassis": {"mass": 2300, "length": 6.6, "width": 2.6, "track": 2.15, "wheelRadius": 0.5,
                 "axles": [2.2, -1.05, -2.45]}},
    {"name": "Hornet", "vehicleName": "Hornet", "colour": [0.98, 0.82, 0.10], "cab": [0.10, 0.10, 0.12],
     "trim": [0.10, 0.10, 0.12],
     "setting": {"carPower": 110, "shiftPower": 160, "springs": 42000, "dampers": 3000, "maxSteerAngle": 27,
                 "stiffness": 6.5, "shiftUpRPM": 2700, "LimitForwardSpeed": 230},
     "chassis": {"mass": 1500, "length": 5.6, "width": 2.3, "track": 1.95, "wheelRadius": 0.42,
                 "axles": [1.8, -0.85, -2.0]}},
]

# The wheels in the controller's order: front right, front left, back right, back left, then
# the second back pair.
WHEELS = [("FR", "frontRight", 1, 0), ("FL", "frontLeft", -1, 0), ("BR", "backRight", 1, 1),
          ("BL", "backLeft", -1, 1), ("BR2", "backRight2", 1, 2), ("BL2", "backLeft2", -1, 2)]

SURFACES = [
    # tag, raises dust, skid clip, rolling clip, particle colour
    ("street", False, "sounds/surface/skid_asphalt.wav", "sounds/surface/roll_asphalt.wav", [0.85, 0.85, 0.85, 0.6]),
    ("grass", True, "sounds/surface/skid_grass.wav", "sounds/surface/roll_dirt.wav", [0.45, 0.38, 0.22, 0.7]),
    ("sand", True, "sounds/surface/skid_dirt.wav", "sounds/surface/roll_dirt.wav", [0.85, 0.72, 0.48, 0.8]),
]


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


def light(oid, name, pos, rgb):
    return {"id": oid, "name": name, "position": pos, "components": [
        {"type": "Light", "kind": "Point", "color": rgb + [1], "intensity": 0, "range": 2.2}]}


def truck(spec):
    c = dict(BASE)
    c.update(spec.get("chassis", {}))
    name = spec["name"]
    hub, half_len, half_w = c["hubY"], c["length"] / 2, c["width"] / 2
    r = c["wheelRadius"]

    cab_top = hub + 0.9 + 1.9
    glass, head, rear = [0.10, 0.14, 0.20], [1.0, 0.97, 0.85], [0.9, 0.08, 0.05]
    children = [
        {"name": "Body", "position": [0, hub, 0],
         "components": [{"type": "MeshRenderer",
                         "mesh": "mesh:truck?length=%.2f&width=%.2f" % (c["length"], c["width"]),
                         "materials": [material(spec["colour"]), material(spec["trim"]), material(glass),
                                       material(head, "Unlit"), material(rear, "Unlit")]}]},
        {"name": "CabRoof", "position": [0, cab_top + 0.06, half_len - 0.95],
         "components": [renderer("mesh:box?x=%.2f&y=0.12&z=1.5" % (c["width"] * 0.9), spec["cab"])]},
        {"name": "LightBar", "position": [0, cab_top + 0.18, half_len - 0.55],
         "components": [renderer("mesh:box?x=%.2f&y=0.12&z=0.25" % (c["width"] * 0.7), [1.0, 0.95, 0.7], "Unlit")]},
        {"name": "Stripe", "position": [0, hub + 1.75, -0.9],
         "components": [renderer("mesh:box?x=%.2f&y=0.25&z=%.2f" % (c["width"] + 0.02, c["length"] - 2.3), spec["cab"])]},
        {"name": "StackL", "position": [-half_w + 0.15, hub + 2.3, half_len - 2.0], "rotation": [0, 0, 90],
         "components": [renderer("mesh:cylinder?radius=0.09&length=1.6", [0.78, 0.78, 0.8])]},
        {"name": "StackR", "position": [half_w - 0.15, hub + 2.3, half_len - 2.0], "rotation": [0, 0, 90],
         "components": [renderer("mesh:cylinder?radius=0.09&length=1.6", [0.78, 0.78, 0.8])]},
        {"id": "steer", "name": "SteeringWheel", "position": [-0.5, hub + 1.55, half_len - 0.7], "rotation": [-30, 0, 0],
         "children": [{"name": "Rim", "rotation": [0, 90, 0],
                       "components": [renderer("mesh:cylinder?radius=0.2&length=0.04", [0.1, 0.1, 0.1])]}]},
    ]
    for tag, field, side, axle in WHEELS:
        children.append({"id": tag + "_mesh", "name": tag + "_Wheel",
                         "position": [side * c["track"] / 2, hub, c["axles"][axle]],
                         "components": [renderer("mesh:wheel?radius=%.2f&width=%.2f" % (r, c["wheelWidth"]),
                                                 [0.08, 0.08, 0.08])]})
    children += [
        sound("idle", "IdleEngine", "sounds/vehicle/engine_idle.wav", True, 0.4, True),
        sound("low", "LowEngine", "sounds/vehicle/engine_low.wav", True, 0.0, True),
        sound("high", "HighEngine", "sounds/vehicle/engine_high.wav", True, 0.0, True),
        sound("nitrosnd", "NitroSound", "sounds/vehicle/nitro.wav", True),
        sound("gear", "SwitchGear", "sounds/vehicle/gear_switch.wav", False, 0.7),
        sound("crash", "CrashSound", "sounds/vehicle/crash_heavy.wav", False, 0.8),
        light("brakeL", "BrakeLightL", [-half_w * 0.75, hub + 1.2, -half_len - 0.3], [1, 0.05, 0.05]),
        light("brakeR", "BrakeLightR", [half_w * 0.75, hub + 1.2, -half_len - 0.3], [1, 0.05, 0.05]),
        light("reverse", "ReverseLight", [0, hub + 1.0, -half_len - 0.3], [1, 1, 0.95]),
        particles("flame1", "NitroFlameL", [-0.45, hub + 0.55, -half_len - 0.15], [0, 180, 0],
                  {"emission": True, "rateOverTime": 0, "startLifetime": 0.25, "startSpeed": 7, "startSize": 0.4,
                   "coneAngle": 7, "startColor": [0.35, 0.65, 1.0, 1.0], "playOnAwake": True}),
        particles("flame2", "NitroFlameR", [0.45, hub + 0.55, -half_len - 0.15], [0, 180, 0],
                  {"emission": True, "rateOverTime": 0, "startLifetime": 0.25, "startSpeed": 7, "startSize": 0.4,
                   "coneAngle": 7, "startColor": [0.35, 0.65, 1.0, 1.0], "playOnAwake": True}),
        {"id": "boost", "name": "BoostEffect", "active": False, "children": [
            particles("lines", "BoosterLines", [0, hub + 1.5, half_len + 3], [0, 180, 0],
                      {"rateOverTime": 60, "startLifetime": 0.35, "startSpeed": 30, "startSize": 0.08, "endSizeScale": 1,
                       "coneAngle": 35, "startColor": [1, 1, 1, 0.6], "simulationSpace": "Local"})]},
        particles("collect", "BoosterCollect", [0, hub + 1.5, 0], [-90, 0, 0],
                  {"emission": False, "startLifetime": 0.6, "startSpeed": 4, "startSize": 0.35, "coneAngle": 60,
                   "startColor": [0.3, 0.8, 1.0, 1.0]}),
        particles("spark1", "Sparks1", [0, 0, 0], [0, 0, 0],
                  {"emission": False, "looping": False, "duration": 0.3, "rateOverTime": 120, "startLifetime": 0.3,
                   "startSpeed": 6, "startSize": 0.06, "coneAngle": 70, "gravity": [0, -9.8, 0],
                   "startColor": [1.0, 0.8, 0.3, 1.0]}),
        particles("spark2", "Sparks2", [0, 0, 0], [0, 0, 0],
                  {"emission": False, "looping": False, "duration": 0.3, "rateOverTime": 120, "startLifetime": 0.3,
                   "startSpeed": 6, "startSize": 0.06, "coneAngle": 70, "gravity": [0, -9.8, 0],
                   "startColor": [1.0, 0.8, 0.3, 1.0]}),
        {"id": "view1", "name": "BonnetView", "position": [0, cab_top + 0.5, half_len - 0.4],
         "components": [{"type": "ChildCameraPosition", "mode": "Fixed"}]},
        {"id": "view2", "name": "HighView", "position": [0, cab_top + 7.0, -half_len - 13.0], "rotation": [24, 0, 0],
         "components": [{"type": "ChildCameraPosition", "mode": "Fixed"}]},
    ]

    wheels = {field: {"ref": tag + "_mesh"} for tag, field, _, _ in WHEELS}
    wheels["frontWheelDrive"] = True
    wheels["backWheelDrive"] = True
    setting = {
        "carSteer": {"ref": "steer"},
        "hitGround": [{"tag": t, "grounded": g, "brakeSound": b, "groundSound": s, "brakeColor": col}
                      for t, g, b, s, col in SURFACES],
        "cameraSwitchView": [{"ref": "view1"}, {"ref": "view2"}],
        "shiftCentre": [0, -0.8, 0],
    }
    setting.update(spec["setting"])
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
    body_bottom, body_h = hub + 0.45, 2.4
    root = {
        "id": "root", "name": name, "tag": "Player",
        "components": [
            {"type": "Rigidbody", "mass": c["mass"], "drag": c["drag"], "angularDrag": c["angularDrag"]},
            {"type": "BoxCollider", "center": [0, body_bottom + body_h / 2, 0],
             "size": [c["width"], body_h, c["length"]]},
            control,
            {"type": "VehicleDamage", "crashSound": {"ref": "crash"},
             "contactSparkeList": [{"ref": "spark1"}, {"ref": "spark2"}]},
            {"type": "Statistics", "racerDetails": {"vehicleName": spec["vehicleName"]}},
            {"type": "ProgressTracker"},
            {"type": "PlayerControl", "inputType": "Desktop"},
        ],
        "children": children,
    }
    return {"root": root}


def wheel_particle():
    return {"root": {"name": "WheelParticle", "components": [
        {"type": "ParticleSystem", "playOnAwake": True, "emission": False, "rateOverTime": 40, "maxParticles": 128,
         "startLifetime": 0.9, "startSpeed": 1.2, "startSize": 0.55, "endSizeScale": 2.5, "coneAngle": 40,
         "gravity": [0, 0.4, 0], "startColor": [0.85, 0.85, 0.85, 0.6],
         "material": "material:Particle?texture=texture:dot"}]}}


def main():
    os.makedirs(os.path.join(OUT, "Effects"), exist_ok=True)
    for spec in TRUCKS:
        with open(os.path.join(OUT, spec["name"] + ".template.json"), "w") as f:
            json.dump(truck(spec), f, indent=1)
            f.write("\n")
    with open(os.path.join(OUT, "Effects", "WheelParticle.template.json"), "w") as f:
        json.dump(wheel_particle(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
