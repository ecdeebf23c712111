#include "race/track/barrier_walls.h"

#include <algorithm>
#include <cmath>

namespace race {

using eng::Vec3;

namespace {

// How far the boxes reach beyond each end, so neighbours overlap and leave no seam.
constexpr float kOverlap = 0.25f;
// Below the ground line, so no truck slips under a wall.
constexpr float kFoot = 1.0f;
// From the inner face to the back of a box, whatever the drawn wall's thickness: a truck's
// corner driven hard into a wall sinks up to about 0.3 m before the contact turns it, and a
// box it reached the far half of would push it out behind the wall.
constexpr float kDepth = 1.5f;

float distanceToLine(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
    const float len = ab.magnitude();
    if (len < 1e-4f) return ap.magnitude();
    return std::fabs(ab.x * ap.z - ab.z * ap.x) / len;
}

}  // namespace

std::vector<WallBox> buildBarrierWalls(const TrackData& t, float tolerance, float maxLength) {
    std::vector<WallBox> out;
    const int n = t.size();
    if (n < 3) return out;
    const float height = std::max(t.barrierHeight, t.barrierWallHeight) + kFoot;
    const float thick = std::max(t.barrierThickness, kDepth);
    for (float side : {-1.0f, 1.0f}) {
        auto base = [&](int i) { return t.base.empty() ? 0.0f : t.base[static_cast<size_t>(t.wrap(i))]; };
        auto inner = [&](int i) {
            const Vec3 p = t.points[static_cast<size_t>(t.wrap(i))];
            const float off = side < 0 ? t.barrierLeft(i) : t.barrierRight(i);
            const Vec3 r = t.right(i);
            return Vec3{p.x + r.x * side * off, 0, p.z + r.z * side * off};
        };
        for (int s = 0; s < n;) {
            int e = s + 1;
            // Grow the box while the points between stay close to its line.
            while (e < n) {
                const int next = e + 1;
                const Vec3 a = inner(s), b = inner(next);
                if (Vec3{b.x - a.x, 0, b.z - a.z}.magnitude() > maxLength) break;
                // ...and the ground under it keeps within a metre.
                bool straight = std::fabs(base(next) - base(s)) <= 1.0f;
                for (int k = s + 1; k < next && straight; ++k) straight = distanceToLine(inner(k), a, b) <= tolerance;
                if (!straight) break;
                e = next;
            }
            const Vec3 a = inner(s), b = inner(e);
            Vec3 along{b.x - a.x, 0, b.z - a.z};
            const float len = along.magnitude();
            if (len > 1e-3f) {
                along = along * (1.0f / len);
                // Away from the road: the side the centre line is not on.
                Vec3 away{along.z, 0, -along.x};
                const Vec3 c = t.points[static_cast<size_t>(t.wrap(s))];
                if (eng::dot(away, Vec3{c.x - a.x, 0, c.z - a.z}) > 0) away = away * -1.0f;
                const Vec3 mid = (a + b) * 0.5f + away * (thick * 0.5f);
                float low = base(s), high = base(s);
                for (int k = s + 1; k <= e; ++k) low = std::min(low, base(k)), high = std::max(high, base(k));
                const float h = height + (high - low);
                out.push_back({{mid.x, low - kFoot + h * 0.5f, mid.z}, eng::Quat::lookRotation(along),
                               {thick, h, len + 2 * kOverlap}});
            }
            s = e;
        }
    }
    return out;
}

}  // namespace race
