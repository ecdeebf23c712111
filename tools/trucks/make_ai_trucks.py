#!/usr/bin/env python3
"""Writes the AI truck templates content/resources/AITrucks/<Name>.template.json: one for each
of the ten trucks of designs.py, drawn with the same body and wheel meshes as the player's.

Each truck: a root tagged "Opponent" with a rigid body, a box collider round the body, the car
controller, the AI driver, racer statistics, a progress tracker and the engine sound; four
physics wheels on the front and rear axles (each with Wheels and a skid sound) and six wheel
meshes (the middle pair copies the spin of the rear pair); brake lights and a nitro flame
group. The driving model's tuning per truck is in AI below (speeds in mph, torques in N·m).

Run from the repository root:  python3 tools/trucks/make_ai_trucks.py
(after player_trucks.py, which writes the meshes)
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from designs import DESIGNS  # noqa: E402
from player_trucks import colour_materials, geometry  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "resources", "AITrucks")

SUSPENSION = 0.3
# Tyre grip of the AI trucks (the friction curves' stiffness; the driven axle gets 1 + traction):
# about the grip of the player's trucks, so the opponents keep the player's pace in the bends.
GRIP = 1.6
# The driven rear axle of a rear-driven truck grips more than the front sideways (1 + traction):
# the driver brakes hard and steers at once where a bend comes up, and with the rear only as
# sticky as the front the tail stepped out at 40-50 m/s, the truck spun and the pack piled up
# behind it (over the 90 races of the level bench: 163 spins and 39 respawns before, 90 and 16
# after). A truck may name its own ("rearGrip").
REAR_GRIP = 2.0
# Caution: the speed kept (share of the cap) when the next waypoint points 75 degrees off the
# truck's heading. The brake zones already cap a bend's speed; at 60 degrees the caution took
# another third off it in the hairpins (30-35 mph under a 49 mph cap), and the Hard trucks
# lapped the twisty layout 14.5 % slower than the test driver (2.6 % faster over the 30 tracks'
# Hard races at 75, the respawns as before).
CAUTION_SPEED, CAUTION_ANGLE = 0.5, 75
# Steering per degree of target angle: a little over the driver's 0.01, so the trucks hold their
# line at speed.
STEER_SENSITIVITY = 0.02

# Car_Controller fields per truck: its pace and character as an opponent.
AI = {
    "Ranger": {"_propulsion": "RWD", "engineTorque": 2600, "topSpeed": 116, "maxSteerAngle": 30, "boost": 950,
               "nitroAddedSpeed": 15},
    "Hornet": {"_propulsion": "FWD", "engineTorque": 2650, "topSpeed": 122, "maxSteerAngle": 30, "boost": 900,
               "nitroAddedSpeed": 15},
    "Titan": {"_propulsion": "RWD", "engineTorque": 3300, "topSpeed": 128, "maxSteerAngle": 27, "boost": 1100,
              "brakeTorque": 2500, "nitroAddedSpeed": 12},
    "Courier": {"_propulsion": "FWD", "engineTorque": 2550, "topSpeed": 114, "maxSteerAngle": 31, "boost": 900,
                "nitroAddedSpeed": 15},
    "Hook": {"_propulsion": "RWD", "engineTorque": 2950, "topSpeed": 119, "maxSteerAngle": 29, "boost": 1050,
             "brakeTorque": 2600, "nitroAddedSpeed": 15},
    "Quarry": {"_propulsion": "RWD", "engineTorque": 3600, "topSpeed": 114, "maxSteerAngle": 28, "boost": 1350,
               "brakeTorque": 2600, "nitroAddedSpeed": 12},
    "Blaze": {"_propulsion": "RWD", "engineTorque": 3300, "topSpeed": 122, "maxSteerAngle": 29, "boost": 1200,
              "nitroAddedSpeed": 15, "nitroStrength": 6},
    "Sentinel": {"_propulsion": "RWD", "engineTorque": 3450, "topSpeed": 119, "maxSteerAngle": 29, "boost": 1300,
                 "nitroAddedSpeed": 14},
    # The monster truck's centre sits high on its tall tyres: a rear as sticky as the others' trips it over.
    "Mammoth": {"_propulsion": "RWD", "engineTorque": 3600, "topSpeed": 92, "maxSteerAngle": 29, "boost": 1300, "nitroAddedSpeed": 15,
                "rearGrip": 1.8},
    "Dune": {"_propulsion": "RWD", "engineTorque": 2900, "topSpeed": 131, "maxSteerAngle": 29, "boost": 950,
             "nitroAddedSpeed": 15, "nitroStrength": 6},
}

# The four physics wheels: name, side, axle index (0 front, 2 rear).
WHEELS = [("FL", -1, 0), ("FR", 1, 0), ("RL", -1, 2), ("RR", 1, 2)]


def material(rgb, shader="Standard"):
    return "material:%s?r=%.2f&g=%.2f&b=%.2f" % (shader, rgb[0], rgb[1], rgb[2])


def renderer(mesh, rgb, shader="Standard"):
    return {"type": "MeshRenderer", "mesh": mesh, "materials": [material(rgb, shader)]}


def truck(design):
    rear_grip = AI[design["name"]].get("rearGrip", REAR_GRIP)
    c = design
    name = design["name"]
    half_len = c["length"] / 2
    _, box_centre, box_size, top = geometry(design)
    children = [
        {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "meshes/trucks/%s.mesh" % name,
                                         "materials": colour_materials(design)}]},
        {"id": "brakelights", "name": "BrakeLights", "active": True, "position": [0, 1.0 + design.get("ride", 0), -half_len - 0.03],
         "children": [
             {"name": "BrakeLight" + side, "position": [x * c["width"] * 0.38, 0, 0],
              "components": [renderer("mesh:box?x=0.3&y=0.14&z=0.04", [1, 0.05, 0.05], "Unlit"),
                             {"type": "Light", "kind": "Point", "color": [1, 0.05, 0.05, 1], "intensity": 5,
                              "range": 2.2, "flareSize": 0.55}]}
             for side, x in (("L", -1), ("R", 1))]},
        *[{"name": "HeadLight" + side, "position": [x * c["width"] * 0.36, 1.05 + design.get("ride", 0), half_len + 0.05],
           "components": [{"type": "Light", "kind": "Spot", "color": [1, 0.95, 0.82, 1], "intensity": 1.6,
                           "range": 16, "spotAngle": 55, "flareSize": 0.8}]}
          for side, x in (("L", -1), ("R", 1))],
        {"id": "nitro", "name": "NitroGroup", "position": [0, 0.4, -half_len - 0.1],
         "children": [
             {"name": "Flame%s" % side, "template": "PlayerVehicles/Effects/NitroFlame", "position": [x, 0, 0],
              "rotation": [0, 180, 0],
              "components": [{"type": "ParticleSystem", "playOnAwake": False, "emission": False}]}
             for side, x in (("L", -0.5), ("R", 0.5))]},
    ]
    wheel_mesh = {"type": "MeshRenderer", "mesh": "meshes/trucks/%s_wheel.mesh" % name,
                  "materials": ["material:Standard?r=0.08&g=0.08&b=0.08", "material:Standard?r=0.72&g=0.72&b=0.74"]}
    for wname, sx, axle in WHEELS:
        z = c["axles"][axle]
        pos = [sx * c["track"] / 2, SUSPENSION * 0.5, z]
        children.append({
            "id": "%s_collider" % wname, "name": "%s_WheelCollider" % wname, "position": pos,
            "components": [
                {"type": "WheelCollider", "radius": c["wheelRadius"], "mass": 50,
                 "suspensionDistance": SUSPENSION,
                 "suspensionSpring": {"spring": 55000, "damper": 4000, "targetPosition": 0.5},
                 "wheelDampingRate": 5,
                 "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.0, "asymptoteSlip": 0.8,
                                     "asymptoteValue": 0.75, "stiffness": GRIP},
                 "sidewaysFriction": {"extremumSlip": 0.25, "extremumValue": 1.0, "asymptoteSlip": 0.6,
                                      "asymptoteValue": 0.8, "stiffness": GRIP}},
                {"type": "Wheels"},
                {"type": "AudioSource", "clip": "sounds/surface/skid_asphalt.wav", "loop": True,
                 "volume": 0, "spatialBlend": 1, "minDistance": 2, "playOnAwake": False}]})
        children.append({"id": "%s_mesh" % wname, "name": "%s_Wheel" % wname, "position": [pos[0], 0, z],
                         "components": [wheel_mesh]})
    # The middle pair has no physics wheel: it copies the rear pair's spin.
    for wname, sx, source in (("ML", -1, "RL_mesh"), ("MR", 1, "RR_mesh")):
        children.append({"id": "%s_mesh" % wname, "name": "%s_Wheel" % wname,
                         "position": [sx * c["track"] / 2, -0.02, c["axles"][1]],
                         "components": [wheel_mesh, {"type": "WheelSpinCopy", "source": {"ref": source}}]})
    com = [0, round(-0.6 * c["wheelRadius"], 3), round((c["axles"][0] + c["axles"][2]) / 2, 3)]

    car = {"type": "Car_Controller",
           "FL_Wheel": {"ref": "FL_mesh"}, "FR_Wheel": {"ref": "FR_mesh"},
           "RL_Wheel": {"ref": "RL_mesh"}, "RR_Wheel": {"ref": "RR_mesh"},
           "FL_WheelCollider": {"ref": "FL_collider"}, "FR_WheelCollider": {"ref": "FR_collider"},
           "RL_WheelCollider": {"ref": "RL_collider"}, "RR_WheelCollider": {"ref": "RR_collider"},
           "centerOfMass": com,
           "engineAudioSource": {"ref": "root"}, "engineSound": "sounds/vehicle/engine_ai.wav",
           "nitroSound": "sounds/vehicle/nitro.wav",
           "crashSounds": ["sounds/vehicle/crash_1.wav", "sounds/vehicle/crash_2.wav", "sounds/vehicle/crash_3.wav"],
           "brakelightGroup": {"ref": "brakelights"}, "nitroGroup": {"ref": "nitro"},
           "enableNitro": True, "enableSlipstream": True, "slipstreamRayHeight": 0.3,
           "traction": round((rear_grip if AI[name]["_propulsion"] == "RWD" else GRIP) - 1, 2),
           "controllable": True}
    car.update({k: v for k, v in AI[name].items() if k != "rearGrip"})

    root = {
        "id": "root", "name": name, "tag": "Opponent",
        "components": [
            # The controller sets the same centre of mass on its first frame.
            {"type": "Rigidbody", "mass": round(c["mass"] * 0.8), "drag": 0.01, "angularDrag": 0,
             "centerOfMass": com, "automaticCenterOfMass": False},
            car,
            # Less caution than the driver's defaults: these trucks grip well enough to carry speed into bends.
            {"type": "OpponentControl", "cautionSpeed": CAUTION_SPEED, "cautionAngle": CAUTION_ANGLE,
             "steerSensitivity": STEER_SENSITIVITY},
            {"type": "Statistics", "racerDetails": {"vehicleName": name}},
            {"type": "ProgressTracker"},
            {"type": "AudioSource", "loop": True, "spatialBlend": 1, "minDistance": 3, "playOnAwake": False},
        ],
        # The body's box sits on a child of its own: moving a truck's parts to another physics
        # layer (a knocked-out racer, a respawn, the time trial's ghost) moves its parts, not the
        # truck itself, and a box left on the truck would keep hitting the others.
        "children": [{"name": "BodyCollider", "components": [{"type": "BoxCollider", "center": box_centre, "size": box_size}]}]
        + children,
    }
    return {"root": root}


def main():
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        if old.endswith(".template.json") and old[:-len(".template.json")] not in AI:
            os.remove(os.path.join(OUT, old))
    for design in DESIGNS:
        path = os.path.join(OUT, design["name"] + ".template.json")
        with open(path, "w") as f:
            json.dump(truck(design), f, indent=1)
            f.write("\n")
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
