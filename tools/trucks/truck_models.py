"""The ten truck bodies and their wheels, modelled from parts (tools/trucks/meshkit.py).

Every body sits on its axle line (y = 0 at the wheel hubs), faces +z and is symmetric across
x = 0. Material slots, the same on every body:
  0 paint (the body colour the customisation repaints), 1 trim (chassis, bumpers, tyres of the
  spare), 2 glass, 3 head lamps, 4 rear lamps, 5 chrome, 6 accent (canvas, ladders, booms,
  light bars: the part that makes each truck what it is).
A wheel has the tyre in slot 0 and the rim in slot 1, the rim's face mapped face-on so the rim
textures (a wheel seen face on) sit on it.
"""
import math

from meshkit import (Model, Part, arch_x, box, chamfer_box, cylinder_x, cylinder_y, disc_x, lathe_x,
                     profile_prism)

PAINT, TRIM, GLASS, HEAD, REAR, CHROME, ACCENT = range(7)
SLOTS = 7


# ---------------------------------------------------------------------------------------------
# Wheels

def wheel_model(radius, width, rim_ratio=0.62, lugs=False, segments=20):
    """A tyre with a rounded shoulder and tread blocks round it, and a dished rim on both faces."""
    m = Model(2)
    h = width / 2
    shoulder = min(0.08 * radius / 0.45, h * 0.5)
    rr = radius * rim_ratio
    tyre = Part()
    # Tread: blocks round the tyre, every other one raised by `depth` (deeper for lugged tyres).
    depth = radius * (0.07 if lugs else 0.03)

    def prof(r):
        return [(-h, rr * 1.02), (-h, radius - shoulder), (-h + shoulder * 0.4, r - shoulder * 0.25),
                (-h + shoulder, r), (h - shoulder, r), (h - shoulder * 0.4, r - shoulder * 0.25),
                (h, radius - shoulder), (h, rr * 1.02)]
    for i in range(segments):
        a0, a1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
        raised = i % 2 == 0
        tyre.merge(_lathe_span(prof(radius if raised else radius - depth), a0, a1))
        if raised:
            for a, sgn in ((a0, -1), (a1, 1)):
                hi_, lo_ = prof(radius)[1:7], prof(radius - depth)[1:7]
                n = (0, -math.sin(a) * sgn, math.cos(a) * sgn)
                at = lambda x, r: (x, r * math.cos(a), r * math.sin(a))
                for k in range(len(hi_) - 1):
                    tyre.face([at(*hi_[k]), at(*hi_[k + 1]), at(*lo_[k + 1]), at(*lo_[k])], n)
    tyre.fix_winding()
    m.add(0, tyre)
    # Rim: a lip, a dish down to the face and a hub cap, on each side; uvs face-on over the rim.
    for side in (-1, 1):
        x_face = side * (h - width * 0.18)
        lip = lathe_x([(side * h * 1.0, rr * 1.02), (side * h * 0.97, rr * 0.94), (x_face, rr * 0.88)],
                      segments=segments, face_uv_radius=rr)
        m.add(1, lip)
        m.add(1, disc_x(rr * 0.88, x_face, side, segments, face_uv_radius=rr))
        cap = lathe_x([(x_face, rr * 0.24), (x_face + side * 0.04, rr * 0.2), (x_face + side * 0.06, 0.0)],
                      segments=12, face_uv_radius=rr)
        m.add(1, cap)
    return m


def _lathe_span(profile, a0, a1):
    """One block of a lathe between angles a0 and a1 (flat across, so tread blocks read)."""
    p = Part()
    for k in range(len(profile) - 1):
        (x0, r0), (x1, r1) = profile[k], profile[k + 1]
        am = (a0 + a1) / 2
        dx, dr = x1 - x0, r1 - r0
        n = (-dr, dx * math.cos(am), dx * math.sin(am))
        corners = [(x0, r0 * math.cos(a0), r0 * math.sin(a0)), (x1, r1 * math.cos(a0), r1 * math.sin(a0)),
                   (x1, r1 * math.cos(a1), r1 * math.sin(a1)), (x0, r0 * math.cos(a1), r0 * math.sin(a1))]
        p.face(corners, n, [(0, 0), (1, 0), (1, 1), (0, 1)])
    return p.fix_winding()


# ---------------------------------------------------------------------------------------------
# Shared parts

def wheel_arches(m, d, slot=PAINT, flare=0.0):
    """An arch over every wheel, standing just outside the tyre."""
    for z in d["axles"]:
        for side in (-1, 1):
            x = side * (d["track"] / 2)
            m.add(slot, arch_x(d["wheelRadius"] + 0.06, 0.07 + flare * 0.5, d["wheelWidth"] + 0.12 + flare,
                               (x, 0.0, z), 0, 180, 10))


def frame_rails(m, d, z0, z1, y=0.35, slot=TRIM):
    """Two chassis rails and cross members between z0 (rear) and z1 (front)."""
    gap = d["track"] * 0.32
    for side in (-1, 1):
        m.add(slot, box((0.16, 0.26, z1 - z0), (side * gap, y, (z0 + z1) / 2)))
    for z in (z0 + 0.2, (z0 + z1) / 2, z1 - 0.2):
        m.add(slot, box((gap * 2, 0.12, 0.12), (0, y, z)))


def bumper(m, z, width, y, depth=0.22, height=0.28, slot=TRIM, facing=1):
    m.add(slot, chamfer_box((width, height, depth), (0, y, z + facing * depth / 2), bevel=0.06))


def head_lamps(m, z, x, y, r=0.13, round_=True):
    for side in (-1, 1):
        if round_:
            m.add(HEAD, cylinder_x(r, 0.06, (0, 0, 0), 12).transformed((side * x, y, z + 0.02), (0, 90, 0)))
            m.add(CHROME, cylinder_x(r * 1.2, 0.05, (0, 0, 0), 12, caps=False).transformed((side * x, y, z), (0, 90, 0)))
        else:
            m.add(HEAD, box((r * 2.4, r * 1.1, 0.06), (side * x, y, z + 0.02)))


def rear_lamps(m, z, x, y, w=0.28, h=0.16):
    for side in (-1, 1):
        m.add(REAR, box((w, h, 0.05), (side * x, y, z - 0.025)))


def grille(m, z, width, y0, y1, bars=5, slot=CHROME, bar_slot=TRIM):
    """A grille frame on the front face at z with horizontal bars."""
    m.add(slot, box((width, y1 - y0, 0.05), (0, (y0 + y1) / 2, z + 0.02)))
    for k in range(bars):
        yy = y0 + (y1 - y0) * (k + 0.5) / bars
        m.add(bar_slot, box((width * 0.92, (y1 - y0) * 0.09, 0.03), (0, yy, z + 0.05)))


def mirrors(m, x, y, z):
    for side in (-1, 1):
        m.add(TRIM, box((0.05, 0.05, 0.05), (side * (x + 0.12), y, z)))
        m.add(TRIM, box((0.06, 0.28, 0.16), (side * (x + 0.22), y + 0.05, z)))


def cab(m, w, z_back, z_front, y_floor, y_belt, y_roof, rake=0.45, back_rake=0.05, slot=PAINT, pillar=True):
    """A cab from its side profile: the shell in paint, windscreen, side and rear windows in glass.
    The windscreen leans back by `rake` m over the window height."""
    prof = [(z_back, y_floor), (z_front, y_floor), (z_front, y_belt), (z_front - rake, y_roof),
            (z_back + back_rake, y_roof), (z_back, y_belt)]
    m.add(slot, profile_prism(prof, -w / 2, w / 2))
    hw = w / 2
    inset = 0.06
    # Windscreen on the raked face, lifted off it a little along its normal.
    dz, dy = -rake, y_roof - y_belt
    ln = math.hypot(dz, dy)
    nz, ny = dy / ln, -dz / ln  # outward normal of the front face in (z, y)
    t0, t1 = 0.07, 0.93
    za, ya = z_front + dz * t0, y_belt + dy * t0
    zb, yb = z_front + dz * t1, y_belt + dy * t1
    e = 0.012
    m.add(GLASS, Part().face([(-hw + inset, ya + ny * e, za + nz * e), (hw - inset, ya + ny * e, za + nz * e),
                              (hw - inset, yb + ny * e, zb + nz * e), (-hw + inset, yb + ny * e, zb + nz * e)],
                             (0, ny, nz)).fix_winding())
    # Side windows: a quadrilateral following the windscreen and the rear wall.
    top, bottom = y_roof - 0.07, y_belt + 0.06
    def z_front_at(y):
        return z_front - rake * (y - y_belt) / (y_roof - y_belt) - 0.08
    def z_back_at(y):
        return z_back + back_rake * (y - y_belt) / (y_roof - y_belt) + 0.08
    for side in (-1, 1):
        x = side * (hw + 0.006)
        quad = [(x, bottom, z_back_at(bottom)), (x, bottom, z_front_at(bottom)), (x, top, z_front_at(top)), (x, top, z_back_at(top))]
        m.add(GLASS, Part().face(quad, (side, 0, 0)).fix_winding())
        if pillar and z_front_at(bottom) - z_back_at(bottom) > 1.3:
            zc = (z_front_at(bottom) + z_back_at(top)) / 2
            m.add(slot, box((0.02, top - bottom, 0.1), (x + side * 0.006, (top + bottom) / 2, zc)))
    # Rear window.
    m.add(GLASS, Part().face([(-hw + 0.2, y_belt + 0.1, z_back - 0.006), (hw - 0.2, y_belt + 0.1, z_back - 0.006),
                              (hw - 0.2, y_roof - 0.12, z_back + back_rake - 0.006), (-hw + 0.2, y_roof - 0.12, z_back + back_rake - 0.006)],
                             (0, 0, -1)).fix_winding())


def bonnet(m, w, z_back, z_front, y_floor, y_top, drop=0.08, slot=PAINT):
    """The engine bonnet in front of a conventional cab, its top falling towards the front."""
    prof = [(z_back, y_floor), (z_front, y_floor), (z_front, y_top - drop - 0.06), (z_front - 0.08, y_top - drop),
            (z_back, y_top)]
    m.add(slot, profile_prism(prof, -w / 2, w / 2))


def beacon_bar(m, w, y, z, slot=ACCENT, depth=0.3):
    m.add(TRIM, box((w, 0.06, depth * 0.8), (0, y, z)))
    m.add(slot, chamfer_box((w * 0.95, 0.14, depth), (0, y + 0.1, z), bevel=0.05))


def exhaust_stack(m, x, z, y0, y1, r=0.085):
    m.add(CHROME, cylinder_y(r, y1 - y0, (x, y0, z), 10))
    m.add(TRIM, cylinder_y(r * 0.8, 0.04, (x, y1, z), 10))


def fuel_tank(m, x, z, y, length=1.1, r=0.28):
    m.add(CHROME, cylinder_x(r, length, (0, 0, 0), 14).transformed((x, y, z), (0, 90, 0)))


def ladder(m, x0, x1, y, z0, z1, rungs=8, slot=ACCENT):
    for x in (x0, x1):
        m.add(slot, box((0.06, 0.08, z1 - z0), (x, y, (z0 + z1) / 2)))
    for k in range(rungs):
        z = z0 + (z1 - z0) * (k + 0.5) / rungs
        m.add(slot, box((x1 - x0, 0.04, 0.04), ((x0 + x1) / 2, y, z)))


def spare_wheel(m, d, pos, rot=(0, 0, 0), scale=1.0):
    """A spare tyre (trim) with a chrome hub, e.g. on a rear rack."""
    r, w = d["wheelRadius"] * scale, d["wheelWidth"] * scale
    m.add(TRIM, cylinder_x(r, w, (0, 0, 0), 18).transformed(pos, rot))
    m.add(CHROME, cylinder_x(r * 0.55, w * 1.05, (0, 0, 0), 12).transformed(pos, rot))


def tube(m, a, b, r=0.04, slot=CHROME):
    """A round bar from a to b (roll cages, booms, bull bars)."""
    dx, dy, dz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
    length = math.sqrt(dx * dx + dy * dy + dz * dz)
    yaw = math.degrees(math.atan2(dz, dx))  # cylinder_x runs along x
    pitch = math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    centre = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2)
    part = cylinder_x(r, length, (0, 0, 0), 8, caps=False).transformed((0, 0, 0), (0, 0, pitch))
    m.add(slot, part.transformed(centre, (0, -yaw, 0)))


# ---------------------------------------------------------------------------------------------
# The ten bodies. `d` holds the design's dimensions (see player_trucks.py): length, width,
# track, wheelRadius, wheelWidth, axles (front, middle, rear z of the hubs), ride (height of
# the frame above the hubs).

def pickup(m, d):
    L, W = d["length"], d["width"]
    zf, zr = L / 2, -L / 2
    ride = d.get("ride", 0.0)
    fl = 0.45 + ride  # floor of the body
    frame_rails(m, d, zr + 0.3, zf - 0.3, 0.3 + ride)
    bonnet(m, W, zf - 1.55, zf - 0.05, fl, fl + 0.75)
    cab(m, W, zf - 3.2, zf - 1.55, fl, fl + 0.8, fl + 1.55, rake=0.55)
    # Bed: floor, sides and tailgate.
    zb0, zb1 = zr + 0.05, zf - 3.28
    m.add(TRIM, box((W - 0.1, 0.08, zb1 - zb0), (0, fl + 0.1, (zb0 + zb1) / 2)))
    for side in (-1, 1):
        m.add(PAINT, chamfer_box((0.1, 0.75, zb1 - zb0), (side * (W / 2 - 0.05), fl + 0.38, (zb0 + zb1) / 2), 0.03))
        m.add(CHROME, box((0.12, 0.04, zb1 - zb0), (side * (W / 2 - 0.05), fl + 0.77, (zb0 + zb1) / 2)))
    m.add(PAINT, box((W, 0.75, 0.08), (0, fl + 0.38, zb0 + 0.04)))
    m.add(PAINT, box((W - 0.2, 0.75, 0.08), (0, fl + 0.38, zb1 - 0.04)))
    grille(m, zf - 0.05, W * 0.55, fl + 0.15, fl + 0.6)
    head_lamps(m, zf - 0.05, W * 0.36, fl + 0.42, 0.12, round_=False)
    bumper(m, zf - 0.05, W + 0.05, fl - 0.05, slot=CHROME)
    bumper(m, zr + 0.05, W, fl - 0.05, slot=CHROME, facing=-1)
    rear_lamps(m, zr, W / 2 - 0.12, fl + 0.55, 0.14, 0.3)
    mirrors(m, W / 2, fl + 1.0, zf - 1.6)
    wheel_arches(m, d)


def rally_raid(m, d):
    """A rally raid truck: short nose, tall cab with a roof scoop and lamp pod, a rear rack of
    spare wheels, a snorkel."""
    L, W = d["length"], d["width"]
    zf, zr = L / 2, -L / 2
    fl = 0.55
    frame_rails(m, d, zr + 0.3, zf - 0.3, 0.35)
    bonnet(m, W * 0.92, zf - 1.3, zf - 0.1, fl, fl + 0.95, drop=0.18)
    cab(m, W, zf - 3.0, zf - 1.3, fl, fl + 0.95, fl + 1.95, rake=0.42)
    m.add(ACCENT, chamfer_box((0.7, 0.25, 0.8), (0, fl + 2.08, zf - 2.3), 0.08))        # roof scoop
    m.add(TRIM, box((W * 0.8, 0.08, 0.16), (0, fl + 1.99, zf - 1.55)))
    for k in range(4):                                                                 # lamp pod
        m.add(HEAD, cylinder_x(0.09, 0.05, (0, 0, 0), 10).transformed(((k - 1.5) * 0.36, fl + 2.12, zf - 1.5), (0, 90, 0)))
    # Cargo box and the rack of spares.
    zb0, zb1 = zr + 0.55, zf - 3.05
    m.add(PAINT, chamfer_box((W, 1.45, zb1 - zb0), (0, fl + 0.72, (zb0 + zb1) / 2), 0.12))
    m.add(TRIM, box((W * 0.9, 0.05, zb1 - zb0 - 0.3), (0, fl + 1.47, (zb0 + zb1) / 2)))
    for k, x in enumerate((-0.48, 0.48)):
        spare_wheel(m, d, (x, fl + 1.1, zr + 0.35), (0, 90, 0), 0.95)
    m.add(TRIM, box((W, 0.1, 0.5), (0, fl + 0.42, zr + 0.3)))
    grille(m, zf - 0.1, W * 0.6, fl + 0.2, fl + 0.7, bars=3, slot=TRIM, bar_slot=CHROME)
    head_lamps(m, zf - 0.1, W * 0.33, fl + 0.55, 0.12)
    bumper(m, zf - 0.1, W * 0.9, fl - 0.05, depth=0.3, height=0.35, slot=ACCENT)
    rear_lamps(m, zr + 0.55, W / 2 - 0.15, fl + 0.4)
    exhaust_stack(m, W / 2 + 0.06, zf - 1.45, fl + 0.6, fl + 2.0, 0.07)               # snorkel
    mirrors(m, W / 2, fl + 1.2, zf - 1.4)
    wheel_arches(m, d, ACCENT, flare=0.08)


def semi_cab(m, d):
    """A long-nose semi tractor: bonnet, cab with a sleeper, twin stacks, fuel tanks and the
    fifth-wheel plate over the tandem."""
    L, W = d["length"], d["width"]
    zf, zr = L / 2, -L / 2
    fl = 0.6
    frame_rails(m, d, zr + 0.1, zf - 0.3, 0.45)
    bonnet(m, W * 0.86, zf - 2.2, zf - 0.1, fl, fl + 1.05, drop=0.22)
    cab(m, W, zf - 3.9, zf - 2.2, fl, fl + 1.15, fl + 2.15, rake=0.4, back_rake=0.0)
    m.add(PAINT, chamfer_box((W, 2.45, 1.3), (0, fl + 1.22, zf - 4.55), 0.14))            # sleeper
    m.add(ACCENT, profile_prism([(zf - 3.9, fl + 2.15), (zf - 2.55, fl + 2.15), (zf - 3.9, fl + 2.6)], -W / 2 + 0.05, W / 2 - 0.05))  # fairing
    m.add(TRIM, cylinder_y(0.55, 0.1, (0, fl - 0.05, zr + 1.3), 16))                       # fifth wheel
    for side in (-1, 1):
        exhaust_stack(m, side * (W / 2 - 0.05), zf - 3.95, fl + 0.3, fl + 3.0, 0.1)
        fuel_tank(m, side * (W / 2 - 0.25), zf - 3.5, fl + 0.05, 1.1, 0.3)
    grille(m, zf - 0.1, W * 0.62, fl + 0.1, fl + 0.9, bars=7)
    head_lamps(m, zf - 0.35, W * 0.4, fl + 0.55, 0.13, round_=False)
    bumper(m, zf - 0.1, W + 0.05, fl - 0.1, depth=0.3, height=0.36, slot=CHROME)
    rear_lamps(m, zr + 0.1, W / 2 - 0.2, fl + 0.15)
    mirrors(m, W / 2, fl + 1.5, zf - 2.4)
    wheel_arches(m, d, TRIM)


def box_van(m, d):
    """A cab-over box van: a flat-fronted cab and a tall box body with a roller door."""
    L, W = d["length"], d["width"]
    zf, zr = L / 2, -L / 2
    fl = 0.5
    frame_rails(m, d, zr + 0.2, zf - 0.3, 0.32)
    cab(m, W, zf - 1.75, zf - 0.05, fl, fl + 1.0, fl + 2.05, rake=0.18)
    m.add(PAINT, chamfer_box((W, 0.5, 1.7), (0, fl + 0.25, zf - 0.9), 0.08))
    zb0, zb1 = zr + 0.05, zf - 1.85
    m.add(ACCENT, chamfer_box((W + 0.1, 2.5, zb1 - zb0), (0, fl + 1.35, (zb0 + zb1) / 2), 0.06))
    m.add(PAINT, box((W + 0.12, 0.35, zb1 - zb0 - 0.2), (0, fl + 0.95, (zb0 + zb1) / 2)))      # side band
    for k in range(8):                                                                       # roller door
        m.add(TRIM, box((W * 0.85, 0.03, 0.02), (0, fl + 0.3 + k * 0.28, zb0 - 0.02)))
    grille(m, zf - 0.05, W * 0.5, fl + 0.2, fl + 0.55, bars=3, slot=TRIM, bar_slot=CHROME)
    head_lamps(m, zf - 0.05, W * 0.38, fl + 0.4, 0.11, round_=False)
    bumper(m, zf - 0.05, W, fl - 0.05)
    bumper(m, zr + 0.05, W, fl - 0.05, facing=-1)
    rear_lamps(m, zb0, W / 2 - 0.15, fl + 0.3)
    mirrors(m, W / 2, fl + 1.45, zf - 0.3)
    wheel_arches(m, d, TRIM)


def dump_truck(m, d):
    """A cab-over dump truck: a steel tipper with its canopy reaching over the cab."""
    L, W = d["length"], d["width"]
    zf, zr = L / 2, -L / 2
    fl = 0.6
    frame_rails(m, d, zr + 0.2, zf - 0.3, 0.42)
    cab(m, W * 0.96, zf - 1.8, zf - 0.05, fl, fl + 1.05, fl + 2.1, rake=0.12)
    m.add(PAINT, chamfer_box((W * 0.96, 0.55, 1.75), (0, fl + 0.27, zf - 0.92), 0.08))
    zb0, zb1 = zr + 0.05, zf - 1.95
    y0 = fl + 0.35
    tipper = [(zb0, y0 + 0.2), (zb1, y0), (zb1, y0 + 1.6), (zb1 + 0.9, y0 + 1.75), (zb1 + 0.9, y0 + 1.85),
              (zb1 - 0.1, y0 + 1.85), (zb0 - 0.05, y0 + 1.5)]
    m.add(ACCENT, profile_prism(tipper, -W / 2 - 0.04, W / 2 + 0.04))
    for k in range(4):                                                                       # ribs
        z = zb0 + (zb1 - zb0) * (k + 0.5) / 4
        for side in (-1, 1):
            m.add(TRIM, box((0.06, 1.3, 0.1), (side * (W / 2 + 0.06), y0 + 0.85, z)))
    m.add(CHROME, cylinder_y(0.12, 1.0, (0, fl + 0.2, zb1 - 0.05), 10))                      # ram
    grille(m, zf - 0.05, W * 0.55, fl + 0.25, fl + 0.75, bars=4)
    head_lamps(m, zf - 0.05, W * 0.38, fl + 0.35, 0.12, round_=False)
    bumper(m, zf - 0.05, W + 0.05, fl - 0.1, depth=0.3, height=0.34)
    rear_lamps(m, zr + 0.1, W / 2 - 0.15, fl + 0.1)
    mirrors(m, W / 2, fl + 1.5, zf - 0.3)
    wheel_arches(m, d, TRIM)


def fire_truck(m, d):
    """A cab-over fire engine: crew cab, a body of lockers, a ladder on the roof, a light bar."""
    L, W = d["length"], d["width"]
    zf, zr = L / 2, -L / 2
    fl = 0.55
    frame_rails(m, d, zr + 0.2, zf - 0.3, 0.38)
    cab(m, W, zf - 2.5, zf - 0.05, fl, fl + 1.0, fl + 2.0, rake=0.16)
    m.add(PAINT, chamfer_box((W, 0.5, 2.45), (0, fl + 0.25, zf - 1.27), 0.08))
    m.add(ACCENT, box((W + 0.02, 0.14, 2.4), (0, fl + 0.72, zf - 1.27)))                        # white band
    zb0, zb1 = zr + 0.05, zf - 2.6
    m.add(PAINT, chamfer_box((W, 1.9, zb1 - zb0), (0, fl + 0.95, (zb0 + zb1) / 2), 0.06))
    for k in range(4):                                                                       # lockers
        z = zb0 + (zb1 - zb0) * (k + 0.5) / 4
        for side in (-1, 1):
            m.add(CHROME, box((0.02, 1.4, (zb1 - zb0) / 4 - 0.12), (side * (W / 2 + 0.01), fl + 0.95, z)))
    m.add(ACCENT, box((W + 0.02, 0.14, zb1 - zb0), (0, fl + 0.72, (zb0 + zb1) / 2)))
    ladder(m, -0.45, 0.45, fl + 2.05, zr + 0.1, zf - 0.6, 12)
    for z in (zr + 0.6, zf - 1.2):
        for side in (-1, 1):
            m.add(TRIM, box((0.08, 0.2, 0.08), (side * 0.45, fl + 1.95, z)))
    beacon_bar(m, W * 0.8, fl + 2.02, zf - 0.4, REAR)
    m.add(CHROME, cylinder_x(0.3, 0.5, (0, 0, 0), 14).transformed((0, fl + 0.7, zb0 - 0.12), (0, 90, 0)))  # hose reel
    grille(m, zf - 0.05, W * 0.5, fl + 0.2, fl + 0.6, bars=4)
    head_lamps(m, zf - 0.05, W * 0.38, fl + 0.4, 0.12)
    bumper(m, zf - 0.05, W + 0.05, fl - 0.05, depth=0.35, slot=CHROME)
    rear_lamps(m, zb0, W / 2 - 0.12, fl + 0.25)
    mirrors(m, W / 2, fl + 1.45, zf - 0.3)
    wheel_arches(m, d, CHROME)


def military_6x6(m, d):
    """A military six-wheeler: a flat bonnet, an upright cab, a cargo bed under a canvas tilt on
    bows, a spare wheel behind the cab and jerry cans."""
    L, W = d["length"], d["width"]
    zf, zr = L / 2, -L / 2
    fl = 0.65
    frame_rails(m, d, zr + 0.2, zf - 0.3, 0.45)
    bonnet(m, W * 0.8, zf - 1.5, zf - 0.15, fl, fl + 0.9, drop=0.03)
    cab(m, W, zf - 2.7, zf - 1.5, fl, fl + 0.9, fl + 1.75, rake=0.08, back_rake=0.0, pillar=False)
    zb0, zb1 = zr + 0.05, zf - 3.05
    m.add(PAINT, box((W, 0.55, zb1 - zb0), (0, fl + 0.28, (zb0 + zb1) / 2)))
    tilt = [(zb0, fl + 0.55), (zb1, fl + 0.55), (zb1, fl + 1.75), (zb1 - 0.2, fl + 2.0), (zb0 + 0.2, fl + 2.0), (zb0, fl + 1.75)]
    m.add(ACCENT, profile_prism(tilt, -W / 2 + 0.02, W / 2 - 0.02))
    for k in range(5):                                                                       # bows
        z = zb0 + 0.2 + (zb1 - zb0 - 0.4) * k / 4
        m.add(TRIM, box((W + 0.02, 0.06, 0.08), (0, fl + 2.01, z)))
    spare_wheel(m, d, (0, fl + 0.95, zf - 2.9), (0, 90, 0), 1.0)
    for side in (-1, 1):
        m.add(PAINT, box((0.15, 0.45, 0.32), (side * (W / 2 + 0.08), fl + 0.35, zf - 2.2)))      # jerry cans
    grille(m, zf - 0.15, W * 0.6, fl + 0.15, fl + 0.8, bars=6, slot=TRIM, bar_slot=PAINT)
    head_lamps(m, zf - 0.15, W * 0.33, fl + 0.85, 0.1)
    bumper(m, zf - 0.15, W + 0.1, fl - 0.05, depth=0.3, height=0.35, slot=TRIM)
    rear_lamps(m, zr + 0.05, W / 2 - 0.15, fl + 0.1, 0.16, 0.12)
    mirrors(m, W / 2, fl + 1.2, zf - 1.6)
    wheel_arches(m, d, PAINT, flare=0.06)


def monster_truck(m, d):
    """A monster truck: a pickup body high above huge tyres, an exposed frame with shocks and
    a roll bar."""
    L, W = d["length"], d["width"]
    zf, zr = L / 2, -L / 2
    ride = d.get("ride", 0.55)
    fl = 0.45 + ride
    frame_rails(m, d, zr + 0.4, zf - 0.4, 0.25)
    for z in d["axles"]:                                                                    # shocks
        for side in (-1, 1):
            tube(m, (side * d["track"] * 0.3, 0.2, z), (side * d["track"] * 0.3, fl + 0.1, z + 0.15), 0.07)
    bonnet(m, W * 0.95, zf - 1.5, zf - 0.3, fl, fl + 0.7)
    cab(m, W * 0.95, zf - 2.9, zf - 1.5, fl, fl + 0.75, fl + 1.4, rake=0.5)
    zb0, zb1 = zr + 0.4, zf - 2.95
    m.add(TRIM, box((W * 0.9, 0.08, zb1 - zb0), (0, fl + 0.1, (zb0 + zb1) / 2)))
    for side in (-1, 1):
        m.add(PAINT, chamfer_box((0.1, 0.65, zb1 - zb0), (side * (W * 0.45 - 0.05), fl + 0.33, (zb0 + zb1) / 2), 0.03))
        tube(m, (side * W * 0.4, fl + 0.7, zf - 3.0), (side * W * 0.4, fl + 1.45, zf - 3.2))
    tube(m, (-W * 0.4, fl + 1.45, zf - 3.2), (W * 0.4, fl + 1.45, zf - 3.2))
    for k in range(4):
        m.add(HEAD, cylinder_x(0.08, 0.05, (0, 0, 0), 10).transformed(((k - 1.5) * 0.3, fl + 1.55, zf - 3.2), (0, 90, 0)))
    m.add(PAINT, box((W * 0.9, 0.65, 0.08), (0, fl + 0.33, zb0 + 0.04)))
    grille(m, zf - 0.3, W * 0.5, fl + 0.1, fl + 0.55, bars=3)
    head_lamps(m, zf - 0.3, W * 0.36, fl + 0.38, 0.11)
    tube(m, (-W * 0.45, fl - 0.05, zf - 0.2), (W * 0.45, fl - 0.05, zf - 0.2), 0.06)          # bull bar
    rear_lamps(m, zb0, W * 0.4, fl + 0.5, 0.14, 0.25)
    mirrors(m, W * 0.475, fl + 0.95, zf - 1.55)


def trophy_truck(m, d):
    """A desert trophy truck: long, low and wide, a steep windscreen, wide flares, a light bar
    and a rear cage with two spare tyres."""
    L, W = d["length"], d["width"]
    zf, zr = L / 2, -L / 2
    fl = 0.55
    frame_rails(m, d, zr + 0.3, zf - 0.4, 0.3)
    bonnet(m, W * 0.9, zf - 2.0, zf - 0.15, fl, fl + 0.62, drop=0.16)
    cab(m, W * 0.9, zf - 3.3, zf - 2.0, fl, fl + 0.65, fl + 1.3, rake=0.7, back_rake=0.15)
    beacon_bar(m, W * 0.75, fl + 1.32, zf - 2.55, HEAD, 0.2)
    zb0, zb1 = zr + 0.6, zf - 3.35
    m.add(PAINT, profile_prism([(zb0, fl), (zb1, fl), (zb1, fl + 0.62), (zb0 + 0.3, fl + 0.55), (zb0, fl + 0.35)], -W * 0.45, W * 0.45))
    for side in (-1, 1):                                                                    # cage
        tube(m, (side * W * 0.38, fl + 0.55, zb1), (side * W * 0.38, fl + 1.25, zb1 + 0.1))
        tube(m, (side * W * 0.38, fl + 1.25, zb1 + 0.1), (side * W * 0.3, fl + 0.7, zr + 0.3))
    tube(m, (-W * 0.38, fl + 1.25, zb1 + 0.1), (W * 0.38, fl + 1.25, zb1 + 0.1))
    for x in (-0.45, 0.45):
        spare_wheel(m, d, (x, fl + 0.7, zr + 0.75), (0, 0, 90), 0.9)
    grille(m, zf - 0.15, W * 0.4, fl + 0.15, fl + 0.4, bars=2, slot=TRIM, bar_slot=CHROME)
    head_lamps(m, zf - 0.3, W * 0.3, fl + 0.42, 0.1, round_=False)
    rear_lamps(m, zr + 0.4, W * 0.35, fl + 0.3, 0.2, 0.08)
    mirrors(m, W * 0.45, fl + 0.85, zf - 2.05)
    wheel_arches(m, d, PAINT, flare=0.18)


def tow_truck(m, d):
    """A wrecker: a conventional cab, a short bed with the boom, hook and winch, amber beacons."""
    L, W = d["length"], d["width"]
    zf, zr = L / 2, -L / 2
    fl = 0.5
    frame_rails(m, d, zr + 0.2, zf - 0.3, 0.35)
    bonnet(m, W * 0.9, zf - 1.7, zf - 0.05, fl, fl + 0.85)
    cab(m, W, zf - 3.3, zf - 1.7, fl, fl + 0.9, fl + 1.75, rake=0.45)
    beacon_bar(m, W * 0.85, fl + 1.77, zf - 2.4, ACCENT)
    zb0, zb1 = zr + 0.3, zf - 3.4
    m.add(TRIM, box((W, 0.15, zb1 - zb0), (0, fl + 0.15, (zb0 + zb1) / 2)))
    for side in (-1, 1):
        m.add(PAINT, chamfer_box((0.5, 0.9, zb1 - zb0), (side * (W / 2 - 0.25), fl + 0.6, (zb0 + zb1) / 2), 0.06))
    # Boom: a pillar behind the cab, the arm running back over the bed, the cable and hook.
    m.add(ACCENT, box((0.35, 1.6, 0.35), (0, fl + 1.0, zb1 - 0.3)))
    tube(m, (0, fl + 1.7, zb1 - 0.3), (0, fl + 1.2, zr - 0.2), 0.12, ACCENT)
    m.add(TRIM, box((0.03, 0.6, 0.03), (0, fl + 0.85, zr - 0.2)))
    m.add(CHROME, box((0.12, 0.16, 0.05), (0, fl + 0.5, zr - 0.2)))
    m.add(TRIM, box((W * 0.8, 0.25, 0.35), (0, fl + 0.1, zr + 0.1)))                          # under-lift
    grille(m, zf - 0.05, W * 0.55, fl + 0.15, fl + 0.65, bars=5)
    head_lamps(m, zf - 0.05, W * 0.36, fl + 0.45, 0.12)
    bumper(m, zf - 0.05, W + 0.05, fl - 0.05, slot=CHROME)
    rear_lamps(m, zr + 0.3, W / 2 - 0.15, fl + 0.85)
    mirrors(m, W / 2, fl + 1.1, zf - 1.75)
    wheel_arches(m, d)


BODIES = {
    "pickup": pickup, "rally": rally_raid, "semi": semi_cab, "van": box_van, "dump": dump_truck,
    "fire": fire_truck, "military": military_6x6, "monster": monster_truck, "trophy": trophy_truck,
    "tow": tow_truck,
}


def body_model(design):
    m = Model(SLOTS)
    BODIES[design["style"]](m, design)
    lo, hi = m.bounds()
    m.paint_uvs(PAINT, lo, hi)
    m.paint_uvs(ACCENT, lo, hi)
    return m
