#!/usr/bin/env python3
"""Writes the AI truck templates content/resources/AITrucks/<Name>.template.json.

Each truck: a root tagged "Opponent" with a rigid body, a box chassis collider, the car
controller, the AI driver, racer statistics, a progress tracker and the engine sound; four
physics wheels (each with Wheels and a skid sound) and four wheel meshes; body meshes, brake
lights and a nitro flame group. Tuning per truck is in TRUCKS below (speeds in the truck's
speed unit, torques in N·m, masses in kg, lengths in m).

Run from the repository root:  python3 tools/trucks/make_ai_trucks.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "resources", "AITrucks")

# Shared geometry: wheel centres at x = +-track/2, z = +-wheelbase/2.
BASE = {
    "mass": 1500, "length": 5.0, "width": 2.2, "height": 2.1,
    "wheelbase": 3.2, "track": 1.9, "wheelRadius": 0.45, "wheelWidth": 0.4,
    "suspension": 0.3, "hubY": -0.25, "centerOfMass": [0, -0.55, 0.05],
}

TRUCKS = [
    # name, colour, tuning (Car_Controller fields) and chassis overrides
    {"name": "Hauler", "colour": [0.80, 0.12, 0.10], "cab": [0.92, 0.90, 0.85],
     "car": {"_propulsion": "RWD", "engineTorque": 1500, "topSpeed": 82, "maxSteerAngle": 30,
             "boost": 600, "nitroAddedSpeed": 15}},
    {"name": "Dart", "colour": [0.10, 0.35, 0.85], "cab": [0.85, 0.88, 0.95],
     "car": {"_propulsion": "FWD", "engineTorque": 1500, "topSpeed": 88, "maxSteerAngle": 28,
             "boost": 500, "nitroAddedSpeed": 18},
     "chassis": {"mass": 1350, "length": 4.6, "wheelbase": 2.9}},
    {"name": "Brute", "colour": [0.15, 0.55, 0.20], "cab": [0.20, 0.22, 0.20],
     "car": {"_propulsion": "RWD", "engineTorque": 2000, "topSpeed": 78, "maxSteerAngle": 30,
             "boost": 800, "brakeTorque": 2600, "nitroAddedSpeed": 12},
     "chassis": {"mass": 1900, "length": 5.4, "width": 2.4, "track": 2.05, "wheelRadius": 0.5,
                 "wheelbase": 3.4}},
    {"name": "Comet", "colour": [0.95, 0.75, 0.10], "cab": [0.15, 0.15, 0.18],
     "car": {"_propulsion": "RWD", "engineTorque": 1450, "topSpeed": 86, "maxSteerAngle": 30,
             "boost": 550, "nitroAddedSpeed": 25, "nitroStrength": 6}},
    {"name": "Viper", "colour": [0.55, 0.18, 0.70], "cab": [0.90, 0.90, 0.90],
     "car": {"_propulsion": "RWD", "_speedUnit": "KPH", "engineTorque": 1500, "topSpeed": 140,
             "maxReverseSpeed": 60, "maxSteerAngle": 29, "boost": 550, "nitroAddedSpeed": 30},
     "chassis": {"mass": 1450}},
]

WHEELS = [("FL", -1, 1), ("FR", 1, 1), ("RL", -1, -1), ("RR", 1, -1)]


def material(rgb, shader="Standard"):
    return "material:%s?r=%.2f&g=%.2f&b=%.2f" % (shader, rgb[0], rgb[1], rgb[2])


def renderer(mesh, rgb, shader="Standard"):
    return {"type": "MeshRenderer", "mesh": mesh, "materials": [material(rgb, shader)]}


def truck(spec):
    c = dict(BASE)
    c.update(spec.get("chassis", {}))
    name = spec["name"]
    hub = c["hubY"]
    half_len = c["length"] / 2

    # The body mesh stands on its axle line with the chassis 0.9 above it; lowered so the
    # wheels tuck under the chassis. The box collider wraps the drawn body.
    body_y = -0.8
    children = [
        {"name": "Body", "position": [0, body_y, 0],
         "components": [{"type": "MeshRenderer",
                         "mesh": "mesh:truck?length=%.2f&width=%.2f" % (c["length"], c["width"]),
                         "materials": [material(spec["colour"]), material(spec["cab"]),
                                       material([0.1, 0.14, 0.2]), material([1, 0.95, 0.8], "Unlit"),
                                       material([0.6, 0.05, 0.05], "Unlit")]}]},
        {"id": "brakelights", "name": "BrakeLights", "active": True, "position": [0, body_y + 1.35, -half_len - 0.03],
         "children": [
             {"name": "BrakeLightL", "position": [-c["width"] * 0.38, 0, 0],
              "components": [renderer("mesh:box?x=0.35&y=0.15&z=0.05", [1, 0.05, 0.05], "Unlit")]},
             {"name": "BrakeLightR", "position": [c["width"] * 0.38, 0, 0],
              "components": [renderer("mesh:box?x=0.35&y=0.15&z=0.05", [1, 0.05, 0.05], "Unlit")]}]},
        {"id": "nitro", "name": "NitroGroup", "position": [0, -0.2, -half_len - 0.1],
         "children": [
             {"name": "Flame%s" % side, "position": [x, 0, 0], "rotation": [0, 180, 0],
              "components": [{"type": "ParticleSystem", "playOnAwake": False, "emission": False,
                              "startLifetime": 0.25, "startSpeed": 6, "startSize": 0.35,
                              "coneAngle": 8, "startColor": [0.3, 0.6, 1.0, 1.0],
                              "material": "material:Particle?texture=texture:dot"}]}
             for side, x in (("L", -0.5), ("R", 0.5))]},
    ]
    for wname, sx, sz in WHEELS:
        pos = [sx * c["track"] / 2, hub + c["suspension"] * 0.5, sz * c["wheelbase"] / 2]
        children.append({
            "id": "%s_collider" % wname, "name": "%s_WheelCollider" % wname, "position": pos,
            "components": [
                {"type": "WheelCollider", "radius": c["wheelRadius"], "mass": 50,
                 "suspensionDistance": c["suspension"],
                 "suspensionSpring": {"spring": 55000, "damper": 4000, "targetPosition": 0.5},
                 "wheelDampingRate": 5,
                 "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.0, "asymptoteSlip": 0.8,
                                     "asymptoteValue": 0.75, "stiffness": 1.2},
                 "sidewaysFriction": {"extremumSlip": 0.25, "extremumValue": 1.0, "asymptoteSlip": 0.6,
                                      "asymptoteValue": 0.8, "stiffness": 1.0}},
                {"type": "Wheels"},
                {"type": "AudioSource", "clip": "sounds/surface/skid_asphalt.wav", "loop": True,
                 "volume": 0, "spatialBlend": 1, "minDistance": 2, "playOnAwake": False}]})
        children.append({
            "id": "%s_mesh" % wname, "name": "%s_Wheel" % wname, "position": [pos[0], hub, pos[2]],
            "components": [renderer("mesh:wheel?radius=%.2f&width=%.2f" % (c["wheelRadius"], c["wheelWidth"]),
                                    [0.08, 0.08, 0.08])]})

    car = {"type": "Car_Controller",
           "FL_Wheel": {"ref": "FL_mesh"}, "FR_Wheel": {"ref": "FR_mesh"},
           "RL_Wheel": {"ref": "RL_mesh"}, "RR_Wheel": {"ref": "RR_mesh"},
           "FL_WheelCollider": {"ref": "FL_collider"}, "FR_WheelCollider": {"ref": "FR_collider"},
           "RL_WheelCollider": {"ref": "RL_collider"}, "RR_WheelCollider": {"ref": "RR_collider"},
           "centerOfMass": c["centerOfMass"],
           "engineAudioSource": {"ref": "root"}, "engineSound": "sounds/vehicle/engine_ai.wav",
           "nitroSound": "sounds/vehicle/nitro.wav",
           "crashSounds": ["sounds/vehicle/crash_1.wav", "sounds/vehicle/crash_2.wav", "sounds/vehicle/crash_3.wav"],
           "brakelightGroup": {"ref": "brakelights"}, "nitroGroup": {"ref": "nitro"},
           "enableNitro": True, "enableSlipstream": True, "slipstreamRayHeight": 0.3,
           "controllable": True}
    car.update(spec["car"])

    root = {
        "id": "root", "name": name, "tag": "Opponent",
        "components": [
            # The controller sets the same centre of mass on its first frame.
            {"type": "Rigidbody", "mass": c["mass"], "drag": 0.01, "angularDrag": 0,
             "centerOfMass": c["centerOfMass"], "automaticCenterOfMass": False},
            {"type": "BoxCollider", "center": [0, 0.95, 0],
             "size": [c["width"], c["height"], c["length"]]},
            car,
            {"type": "OpponentControl"},
            {"type": "Statistics", "racerDetails": {"vehicleName": name}},
            {"type": "ProgressTracker"},
            {"type": "AudioSource", "loop": True, "spatialBlend": 1, "minDistance": 3, "playOnAwake": False},
        ],
        "children": children,
    }
    return {"root": root}


def main():
    os.makedirs(OUT, exist_ok=True)
    for spec in TRUCKS:
        path = os.path.join(OUT, spec["name"] + ".template.json")
        with open(path, "w") as f:
            json.dump(truck(spec), f, indent=1)
            f.write("\n")
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
