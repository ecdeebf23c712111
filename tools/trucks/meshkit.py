"""A small kit for modelling meshes in plain Python and writing them as the game's ".mesh" files
(layout in engine/render/mesh_file.h): parts made of boxes, chamfered boxes, side profiles
extruded across the truck, cylinders, lathes and rings, each put into a material slot.

Axes are the game's: x right, y up, z forward, metres. A triangle's front face has
cross(b - a, c - a) along its normal (the engine's winding); every part is made with outward
normals and its winding is fixed from them, so parts never need hand-ordered indices.
"""
import math
import struct


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _norm(a):
    n = math.sqrt(_dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


class Part:
    """Vertices (position, normal, uv) and triangles of one shape, in its own frame."""

    def __init__(self):
        self.pos, self.nrm, self.uv, self.tris = [], [], [], []

    def vertex(self, p, n, uv=(0.0, 0.0)):
        self.pos.append(tuple(float(c) for c in p))
        self.nrm.append(_norm(n))
        self.uv.append((float(uv[0]), float(uv[1])))
        return len(self.pos) - 1

    def quad(self, a, b, c, d):
        """Two triangles over the corners a, b, c, d in order round the face."""
        self.tris += [(a, b, c), (a, c, d)]

    def face(self, corners, normal, uvs=None):
        """A flat convex polygon with one normal (its own vertices: hard edges)."""
        idx = [self.vertex(p, normal, uvs[k] if uvs else (0, 0)) for k, p in enumerate(corners)]
        for k in range(1, len(idx) - 1):
            self.tris.append((idx[0], idx[k], idx[k + 1]))
        return self

    def merge(self, other):
        base = len(self.pos)
        self.pos += other.pos
        self.nrm += other.nrm
        self.uv += other.uv
        self.tris += [(a + base, b + base, c + base) for a, b, c in other.tris]
        return self

    def transformed(self, move=(0, 0, 0), rot_deg=(0, 0, 0), scale=(1, 1, 1)):
        """A copy scaled, then rotated (z, then x, then y, degrees), then moved."""
        rx, ry, rz = (math.radians(a) for a in rot_deg)

        def rot(v):
            x, y, z = v
            x, y = x * math.cos(rz) - y * math.sin(rz), x * math.sin(rz) + y * math.cos(rz)
            y, z = y * math.cos(rx) - z * math.sin(rx), y * math.sin(rx) + z * math.cos(rx)
            x, z = x * math.cos(ry) + z * math.sin(ry), -x * math.sin(ry) + z * math.cos(ry)
            return (x, y, z)

        out = Part()
        out.uv = list(self.uv)
        out.tris = list(self.tris)
        for p in self.pos:
            q = rot((p[0] * scale[0], p[1] * scale[1], p[2] * scale[2]))
            out.pos.append((q[0] + move[0], q[1] + move[1], q[2] + move[2]))
        for n in self.nrm:
            out.nrm.append(_norm(rot((n[0] / scale[0], n[1] / scale[1], n[2] / scale[2]))))
        flip = scale[0] * scale[1] * scale[2] < 0
        if flip:
            out.tris = [(a, c, b) for a, b, c in out.tris]
        return out

    def fix_winding(self):
        fixed = []
        for a, b, c in self.tris:
            g = _cross(_sub(self.pos[b], self.pos[a]), _sub(self.pos[c], self.pos[a]))
            n = tuple(self.nrm[a][k] + self.nrm[b][k] + self.nrm[c][k] for k in range(3))
            fixed.append((a, c, b) if _dot(g, n) < 0 else (a, b, c))
        self.tris = fixed
        return self


def box(size, centre=(0, 0, 0), uv_scale=None):
    """An axis-aligned box; uvs per face from the face's own extent (or metres / uv_scale)."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    cx, cy, cz = centre
    p = Part()
    faces = [
        ((1, 0, 0), [(hx, -hy, -hz), (hx, -hy, hz), (hx, hy, hz), (hx, hy, -hz)]),
        ((-1, 0, 0), [(-hx, -hy, hz), (-hx, -hy, -hz), (-hx, hy, -hz), (-hx, hy, hz)]),
        ((0, 1, 0), [(-hx, hy, -hz), (hx, hy, -hz), (hx, hy, hz), (-hx, hy, hz)]),
        ((0, -1, 0), [(-hx, -hy, hz), (hx, -hy, hz), (hx, -hy, -hz), (-hx, -hy, -hz)]),
        ((0, 0, 1), [(hx, -hy, hz), (-hx, -hy, hz), (-hx, hy, hz), (hx, hy, hz)]),
        ((0, 0, -1), [(-hx, -hy, -hz), (hx, -hy, -hz), (hx, hy, -hz), (-hx, hy, -hz)]),
    ]
    for n, corners in faces:
        p.face([(x + cx, y + cy, z + cz) for x, y, z in corners], n, [(0, 1), (1, 1), (1, 0), (0, 0)])
    return p.fix_winding()


def profile_prism(points, x0, x1, caps=True):
    """A side profile (a closed polygon of (z, y) points, counter-clockwise or not) extruded
    across the truck from x = x0 to x = x1: cabs, bonnets, tipper bodies. Hard edges."""
    p = Part()
    pts = list(points)
    # Orientation of the polygon in the (z, y) plane.
    area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1] for i in range(len(pts)))
    ccw = area > 0
    for i in range(len(pts)):
        (z0, y0), (z1, y1) = pts[i], pts[(i + 1) % len(pts)]
        dz, dy = z1 - z0, y1 - y0
        # Outward normal of the edge in (z, y): right of the direction for a counter-clockwise loop.
        n = (0, -dz, dy) if ccw else (0, dz, -dy)
        p.face([(x0, y0, z0), (x1, y0, z0), (x1, y1, z1), (x0, y1, z1)], n, [(0, 1), (1, 1), (1, 0), (0, 0)])
    if caps:
        for x, nx in ((x0, -1), (x1, 1)):
            p.face([(x, y, z) for z, y in pts], (nx, 0, 0))
    return p.fix_winding()


def chamfer_box(size, centre=(0, 0, 0), bevel=0.08):
    """A box whose four edges along x are cut at 45 degrees (`bevel` m): bumpers, bonnets."""
    hy, hz = size[1] / 2, size[2] / 2
    b = min(bevel, hy * 0.9, hz * 0.9)
    cy, cz = centre[1], centre[2]
    prof = [(cz - hz + b, cy - hy), (cz + hz - b, cy - hy), (cz + hz, cy - hy + b), (cz + hz, cy + hy - b),
            (cz + hz - b, cy + hy), (cz - hz + b, cy + hy), (cz - hz, cy + hy - b), (cz - hz, cy - hy + b)]
    return profile_prism(prof, centre[0] - size[0] / 2, centre[0] + size[0] / 2)


def cylinder_x(radius, length, centre=(0, 0, 0), segments=16, caps=True, smooth=True):
    """A cylinder along x (an axle, a stack laid over, a light)."""
    p = Part()
    cx, cy, cz = centre
    h = length / 2
    ring = [(math.cos(2 * math.pi * i / segments), math.sin(2 * math.pi * i / segments)) for i in range(segments + 1)]
    if smooth:
        base = len(p.pos)
        for i, (c, s) in enumerate(ring):
            u = i / segments
            p.vertex((cx - h, cy + c * radius, cz + s * radius), (0, c, s), (u, 1))
            p.vertex((cx + h, cy + c * radius, cz + s * radius), (0, c, s), (u, 0))
        for i in range(segments):
            a = base + 2 * i
            p.quad(a, a + 2, a + 3, a + 1)
    else:
        for i in range(segments):
            (c0, s0), (c1, s1) = ring[i], ring[i + 1]
            n = ((0, (c0 + c1) / 2, (s0 + s1) / 2))
            p.face([(cx - h, cy + c0 * radius, cz + s0 * radius), (cx - h, cy + c1 * radius, cz + s1 * radius),
                    (cx + h, cy + c1 * radius, cz + s1 * radius), (cx + h, cy + c0 * radius, cz + s0 * radius)], n)
    if caps:
        for side in (-1, 1):
            corners = [(cx + side * h, cy + c * radius, cz + s * radius) for c, s in ring[:-1]]
            uvs = [(0.5 + s * 0.5, 0.5 - c * 0.5) for c, s in ring[:-1]]
            p.face(corners, (side, 0, 0), uvs)
    return p.fix_winding()


def cylinder_y(radius, height, centre=(0, 0, 0), segments=12):
    """An upright cylinder (posts, exhaust stacks, beacons) standing on centre y."""
    return cylinder_x(radius, height, (0, 0, 0), segments).transformed((centre[0], centre[1] + height / 2, centre[2]), (0, 0, 90))


def lathe_x(profile, segments=24, smooth=True, face_uv_radius=None):
    """A surface of revolution about the x axis from a polyline of (x, r) points: tyres, rim
    dishes, hub caps. With `face_uv_radius` the uvs are a face-on projection (u from z, v from
    y over that radius), as the rim textures are drawn; otherwise u goes round and v along."""
    p = Part()
    rows = []
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        c, s = math.cos(a), math.sin(a)
        row = []
        for k, (x, r) in enumerate(profile):
            # Normal of the profile at this point (perpendicular to the neighbouring segment).
            x0, r0 = profile[max(k - 1, 0)]
            x1, r1 = profile[min(k + 1, len(profile) - 1)]
            dx, dr = x1 - x0, r1 - r0
            nx, nr = -dr, dx
            n = (nx, nr * c, nr * s)
            if face_uv_radius:
                uv = (0.5 + r * s / (2 * face_uv_radius), 0.5 - r * c / (2 * face_uv_radius))
            else:
                uv = (i / segments, k / max(1, len(profile) - 1))
            row.append(p.vertex((x, r * c, r * s), n, uv))
        rows.append(row)
    for i in range(segments):
        for k in range(len(profile) - 1):
            p.quad(rows[i][k], rows[i + 1][k], rows[i + 1][k + 1], rows[i][k + 1])
    p.fix_winding()
    if not smooth:
        return p
    return p


def disc_x(radius, x, facing, segments=24, centre=(0, 0), face_uv_radius=None):
    """A flat disc across x at `x`, facing +x (facing=1) or -x; face-on uvs."""
    p = Part()
    cy, cz = centre
    uvr = face_uv_radius or radius
    c0 = p.vertex((x, cy, cz), (facing, 0, 0), (0.5, 0.5))
    ring = []
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        y, z = math.cos(a) * radius, math.sin(a) * radius
        ring.append(p.vertex((x, cy + y, cz + z), (facing, 0, 0), (0.5 + z / (2 * uvr), 0.5 - y / (2 * uvr))))
    for i in range(segments):
        p.tris.append((c0, ring[i], ring[i + 1]))
    return p.fix_winding()


def arch_x(radius, thickness, width, centre, start_deg=0, end_deg=180, segments=10):
    """A wheel arch: a half ring (angles measured from +z towards +y, 0..180 over the wheel)
    across x, `width` wide, `thickness` deep, round the wheel centre."""
    p = Part()
    cx, cy, cz = centre
    r0, r1 = radius, radius + thickness
    hx = width / 2
    for i in range(segments):
        a0 = math.radians(start_deg + (end_deg - start_deg) * i / segments)
        a1 = math.radians(start_deg + (end_deg - start_deg) * (i + 1) / segments)
        pts = lambda r, a: (cy + math.sin(a) * r, cz + math.cos(a) * r)  # (y, z)
        (y00, z00), (y01, z01) = pts(r0, a0), pts(r0, a1)
        (y10, z10), (y11, z11) = pts(r1, a0), pts(r1, a1)
        am = (a0 + a1) / 2
        out = (0, math.sin(am), math.cos(am))
        inn = (0, -math.sin(am), -math.cos(am))
        p.face([(cx - hx, y10, z10), (cx + hx, y10, z10), (cx + hx, y11, z11), (cx - hx, y11, z11)], out)
        p.face([(cx - hx, y00, z00), (cx - hx, y01, z01), (cx + hx, y01, z01), (cx + hx, y00, z00)], inn)
        for x, nx in ((cx - hx, -1), (cx + hx, 1)):
            p.face([(x, y00, z00), (x, y10, z10), (x, y11, z11), (x, y01, z01)], (nx, 0, 0))
    return p.fix_winding()


class Model:
    """Parts sorted into material slots; written as one mesh with a sub-mesh per slot."""

    def __init__(self, slots):
        self.slots = [Part() for _ in range(slots)]

    def add(self, slot, part):
        self.slots[slot].merge(part)
        return self

    def mirrored_x(self, slot, part):
        """Adds `part` and its mirror image across x = 0 (left and right sides)."""
        self.add(slot, part)
        self.add(slot, part.transformed(scale=(-1, 1, 1)).fix_winding())
        return self

    def bounds(self):
        pts = [q for s in self.slots for q in s.pos]
        lo = tuple(min(p[k] for p in pts) for k in range(3))
        hi = tuple(max(p[k] for p in pts) for k in range(3))
        return lo, hi

    def triangle_count(self):
        return sum(len(s.tris) for s in self.slots)

    def paint_uvs(self, slot, lo, hi):
        """Box-projected uvs for a painted slot: side faces take (z, y), front and back (x, y),
        tops (x, z), each over the body's extent, so a livery band at a height runs round the
        truck. v = 0 at the top of the body."""
        part = self.slots[slot]
        ext = [max(hi[k] - lo[k], 1e-6) for k in range(3)]
        f = lambda v, k: (v - lo[k]) / ext[k]
        uvs = []
        for p, n in zip(part.pos, part.nrm):
            ax = max(range(3), key=lambda k: abs(n[k]))
            if ax == 0:
                uvs.append((f(p[2], 2), 1 - f(p[1], 1)))
            elif ax == 2:
                uvs.append((f(p[0], 0), 1 - f(p[1], 1)))
            else:
                uvs.append((f(p[0], 0), f(p[2], 2) * 0.1))
        part.uv = uvs

    def write(self, path):
        pos, nrm, uv, idx, subs = [], [], [], [], []
        for s in self.slots:
            base = len(pos)
            pos += s.pos
            nrm += s.nrm
            uv += s.uv
            first = len(idx)
            for a, b, c in s.tris:
                idx += [a + base, b + base, c + base]
            subs.append((first, len(idx) - first))
        short = len(pos) <= 65536
        flags = 1 | 2 | (4 if short else 0)
        out = bytearray(b"TRMESH1\n")
        out += struct.pack("<IIII", len(pos), len(idx), len(subs), flags)
        out += b"".join(struct.pack("<3f", *p) for p in pos)
        out += b"".join(struct.pack("<3f", *n) for n in nrm)
        out += b"".join(struct.pack("<2f", *t) for t in uv)
        out += b"".join(struct.pack("<II", a, n) for a, n in subs)
        out += struct.pack("<%d%s" % (len(idx), "H" if short else "I"), *idx)
        with open(path, "wb") as f:
            f.write(out)
        return len(out)
