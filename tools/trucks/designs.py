"""The ten trucks of the game: what each one is, its size, its colours, its price and its
handling. The player truck templates (player_trucks.py), the AI trucks (make_ai_trucks.py),
the measured catalogue stats (truck_stats) and the paint textures (truck_paint.py) all read
this table.

Units: metres, kg, N·m; speeds of the player's truck in its display unit (m/s x 2.7).
Axles are the z of the front, middle and rear hubs (front = +z); the hubs are at y = 0.
Page order is the catalogue's order: the first three keep the places saved games know.
"""

# handling: VehicleControl.carSetting fields and the body; everything else takes BASE_SETTING.
BASE_SETTING = {"springs": 50000, "dampers": 3500, "carPower": 120, "shiftPower": 150, "brakePower": 8000,
                "maxSteerAngle": 25, "stiffness": 7.0, "LimitForwardSpeed": 220}

DESIGNS = [
    {"name": "Ranger", "style": "pickup", "what": "a work pickup on a tandem rear", "price": 0,
     "paint": [0.95, 0.45, 0.08], "trim": [0.12, 0.12, 0.14], "accent": [0.85, 0.85, 0.82],
     "length": 5.8, "width": 2.3, "track": 2.0, "wheelRadius": 0.45, "wheelWidth": 0.38,
     "axles": [1.85, -0.9, -2.15], "mass": 1800,
     "setting": {"carPower": 118, "shiftPower": 150, "springs": 50000, "dampers": 3500, "maxSteerAngle": 25,
                 "stiffness": 7.0, "LimitForwardSpeed": 215}},
    {"name": "Hornet", "style": "rally", "what": "a rally raid truck: light, quick and sure-footed", "price": 3000,
     "paint": [0.98, 0.82, 0.10], "trim": [0.10, 0.10, 0.12], "accent": [0.12, 0.12, 0.14],
     "length": 5.9, "width": 2.4, "track": 2.1, "wheelRadius": 0.55, "wheelWidth": 0.45, "lugs": True,
     "axles": [1.95, -0.8, -2.15], "mass": 1550,
     "setting": {"carPower": 120, "shiftPower": 165, "springs": 42000, "dampers": 3000, "maxSteerAngle": 30,
                 "stiffness": 8.0, "shiftUpRPM": 2700, "LimitForwardSpeed": 222}},
    {"name": "Titan", "style": "semi", "what": "a long-nose semi tractor: slow off the line, fast flat out", "price": 6000,
     "paint": [0.10, 0.30, 0.75], "trim": [0.15, 0.15, 0.17], "accent": [0.80, 0.84, 0.92],
     "length": 6.6, "width": 2.5, "track": 2.1, "wheelRadius": 0.52, "wheelWidth": 0.42,
     "axles": [2.45, -1.2, -2.55], "mass": 2400,
     "setting": {"carPower": 150, "shiftPower": 175, "springs": 62000, "dampers": 4200, "maxSteerAngle": 23,
                 "stiffness": 7.5, "brakePower": 9500, "LimitForwardSpeed": 235,
                 "gears": [-10, 8, 5.5, 4.2, 3.1, 2.5]}},
    {"name": "Courier", "style": "van", "what": "a box van: nimble in town, short of breath on the open road", "price": 9000,
     "paint": [0.92, 0.92, 0.90], "trim": [0.18, 0.18, 0.2], "accent": [0.95, 0.95, 0.95],
     "length": 6.0, "width": 2.3, "track": 1.95, "wheelRadius": 0.42, "wheelWidth": 0.36,
     "axles": [2.1, -1.0, -2.2], "mass": 1650,
     "setting": {"carPower": 125, "shiftPower": 150, "springs": 52000, "dampers": 3800, "maxSteerAngle": 30,
                 "stiffness": 7.5, "LimitForwardSpeed": 205}},
    {"name": "Hook", "style": "tow", "what": "a tow truck: strong brakes, steady hands", "price": 13000,
     "paint": [0.80, 0.10, 0.10], "trim": [0.14, 0.14, 0.15], "accent": [1.0, 0.62, 0.05],
     "length": 6.2, "width": 2.35, "track": 2.0, "wheelRadius": 0.46, "wheelWidth": 0.4,
     "axles": [2.0, -1.05, -2.3], "mass": 2000,
     "setting": {"carPower": 128, "shiftPower": 160, "springs": 56000, "dampers": 4000, "maxSteerAngle": 26,
                 "stiffness": 7.8, "brakePower": 11000, "LimitForwardSpeed": 220}},
    {"name": "Quarry", "style": "dump", "what": "a dump truck: a wall of torque and a lot of weight", "price": 18000,
     "paint": [0.95, 0.70, 0.05], "trim": [0.16, 0.16, 0.17], "accent": [0.45, 0.45, 0.47],
     "length": 6.3, "width": 2.5, "track": 2.1, "wheelRadius": 0.55, "wheelWidth": 0.45, "lugs": True,
     "axles": [2.1, -1.0, -2.35], "mass": 2600,
     "setting": {"carPower": 160, "shiftPower": 190, "springs": 66000, "dampers": 4600, "maxSteerAngle": 25,
                 "stiffness": 8.2, "brakePower": 10500, "LimitForwardSpeed": 218,
                 "gears": [-10, 10, 6.5, 4.8, 3.3, 2.6]}},
    {"name": "Blaze", "style": "fire", "what": "a fire engine: heavy, powerful and quick to answer", "price": 24000,
     "paint": [0.85, 0.06, 0.06], "trim": [0.12, 0.12, 0.13], "accent": [0.96, 0.96, 0.96],
     "length": 6.6, "width": 2.45, "track": 2.05, "wheelRadius": 0.5, "wheelWidth": 0.42,
     "axles": [2.2, -1.2, -2.5], "mass": 2300,
     "setting": {"carPower": 158, "shiftPower": 195, "springs": 60000, "dampers": 4300, "maxSteerAngle": 27,
                 "stiffness": 8.5, "brakePower": 10000, "LimitForwardSpeed": 232}},
    {"name": "Sentinel", "style": "military", "what": "a military six-wheeler: grips anything, tires nothing", "price": 31000,
     "paint": [0.33, 0.38, 0.22], "trim": [0.14, 0.15, 0.12], "accent": [0.42, 0.40, 0.30],
     "length": 6.3, "width": 2.45, "track": 2.05, "wheelRadius": 0.58, "wheelWidth": 0.46, "lugs": True,
     "axles": [2.0, -1.0, -2.35], "mass": 2200,
     "setting": {"carPower": 175, "shiftPower": 200, "springs": 58000, "dampers": 4200, "maxSteerAngle": 27,
                 "stiffness": 9.5, "brakePower": 12000, "LimitForwardSpeed": 232}},
    {"name": "Mammoth", "style": "monster", "what": "a monster truck: huge tyres, huge power, a high centre", "price": 40000,
     "paint": [0.15, 0.65, 0.20], "trim": [0.10, 0.10, 0.11], "accent": [0.9, 0.9, 0.92],
     "length": 5.8, "width": 2.6, "track": 2.7, "wheelRadius": 0.95, "wheelWidth": 0.75, "lugs": True,
     "axles": [2.1, 0.0, -2.1], "mass": 2400, "ride": 0.55,
     "setting": {"carPower": 300, "shiftPower": 225, "springs": 48000, "dampers": 3800, "maxSteerAngle": 30,
                 "stiffness": 10.0, "brakePower": 20000, "LimitForwardSpeed": 240,
                 "gears": [-10, 10, 6.8, 5.0, 3.6, 2.8]}},
    {"name": "Dune", "style": "trophy", "what": "a desert trophy truck: the fastest thing on six wheels", "price": 50000,
     "paint": [0.55, 0.18, 0.70], "trim": [0.10, 0.10, 0.12], "accent": [0.95, 0.95, 0.95],
     "length": 6.0, "width": 2.6, "track": 2.3, "wheelRadius": 0.55, "wheelWidth": 0.45, "lugs": True,
     "axles": [2.0, -0.8, -2.1], "mass": 1700,
     "setting": {"carPower": 175, "shiftPower": 230, "springs": 40000, "dampers": 3600, "maxSteerAngle": 27,
                 "stiffness": 10.0, "brakePower": 13000, "LimitForwardSpeed": 250,
                 "gears": [-10, 9, 6.2, 4.6, 3.3, 2.6]}},
]


def design(name):
    for d in DESIGNS:
        if d["name"] == name:
            return d
    raise KeyError(name)


def body_height(d):
    """Height of the body's top above the hubs, for the collider and camera views."""
    from truck_models import body_model
    lo, hi = body_model(d).bounds()
    return hi[1]
