/*
 * Implements the engine's rotations, 4x4 matrices, smoothing, random numbers, gradient noise and
 * number formatting. Rotations pass between quaternions, Euler angles in degrees and basis vectors
 * by way of a small 3x3 matrix, and Mat4 stores its elements as m[column][row]. Most functions are
 * pure; the random functions share one generator whose state moves with each draw, and the noise
 * reads a table built once on first use.
 */
#include "platform/math.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace eng {

// The product applies z first, then x, then y. eulerAngles() and yaw() read their matrix elements
// for exactly this order, so the three must change together.
Quat Quat::euler(float ex, float ey, float ez) {
    Quat qy = angleAxis(ey, Vec3::up());
    Quat qx = angleAxis(ex, Vec3::right());
    Quat qz = angleAxis(ez, Vec3::forward());
    return (qy * qx * qz).normalized();
}

namespace {
// Rotation matrix rows from a unit quaternion.
struct Mat3 {
    float m[3][3];
};
// Indexed m[row][column], the opposite of Mat4. The terms assume a unit quaternion; another length
// would add scale and skew.
Mat3 toMat3(Quat q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}
// Quaternion from an orthonormal basis given as columns (x axis, y axis, z axis).
Quat fromBasis(Vec3 c0, Vec3 c1, Vec3 c2) {
    float m00 = c0.x, m11 = c1.y, m22 = c2.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch takes the root for the largest component, so the division by s is never by a
    // value near zero. Here s is 4w: the identity basis has trace 3, which gives s = 4 and w = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(c1.z - c2.y) / s, (c2.x - c0.z) / s, (c0.y - c1.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(c1.x + c0.y) / s, 0.25f * s, (c2.y + c1.z) / s, (c2.x - c0.z) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(c2.x + c0.z) / s, (c2.y + c1.z) / s, 0.25f * s, (c0.y - c1.x) / s};
    }
    return q.normalized();
}
float wrap360(float a) {
    // fmod keeps the sign of its argument: -30 stays -30 and becomes 330 below.
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which has to come out as 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vec3 Quat::eulerAngles() const {
    Mat3 r = toMat3(normalized());
    // Element [1][2] is minus the sine of the x angle. Rounding can push it just past 1, where
    // asin would give NaN, hence the clamp.
    float sx = std::clamp(-r.m[1][2], -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Beyond this bound, about 89.7 degrees of pitch, the y and z turns share one axis and the
    // usual elements are close to zero. The whole turn is then given to y, with z set to 0.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(r.m[0][2], r.m[2][2]);
        ez = std::atan2(r.m[1][0], r.m[1][1]);
    } else {
        ey = std::atan2(-r.m[2][0], r.m[0][0]);
        ez = 0;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

float Quat::yaw() const {
    Mat3 r = toMat3(normalized());
    float sx = std::clamp(-r.m[1][2], -1.0f, 1.0f);
    // The same two cases as in eulerAngles(), so yaw() agrees with its y angle.
    float ey = std::fabs(sx) < 0.99999f ? std::atan2(r.m[0][2], r.m[2][2]) : std::atan2(-r.m[2][0], r.m[0][0]);
    return wrap360(ey * kRad2Deg);
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 z = forward.normalized();
    // A forward without length has no direction; the default Quat comes back.
    if (z.sqrMagnitude() < kEpsilon) return Quat{};
    // The order of the operands sets the handedness: up (0,1,0) with z (0,0,1) gives x (1,0,0).
    Vec3 x = cross(up, z);
    if (x.sqrMagnitude() < 1e-10f) {
        // forward is parallel to up: pick any perpendicular right axis
        x = cross(std::fabs(z.x) < 0.9f ? Vec3::right() : Vec3::forward(), z);
        // The second product leaves the helper axis minus its part along z, so x stays as near to
        // the helper as it can.
        x = cross(z, x);
    }
    x = x.normalized();
    // z and x are perpendicular unit vectors, so y needs no normalizing.
    Vec3 y = cross(z, x);
    return fromBasis(x, y, z);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = dot(a, b);
    // Directions less than about 0.08 degrees apart count as equal.
    if (d > 0.999999f) return Quat{};
    // For opposite directions both the cross product and 1 + d vanish, so the formula below has no
    // axis. Any perpendicular one will do for a half turn; the second try covers a vector that
    // lies along right().
    if (d < -0.999999f) {
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = cross(a, b);
    // Normalizing (a x b, 1 + a.b) gives the half-angle form without trigonometry: at 90 degrees w
    // is 1 / sqrt(2), the cosine of 45.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float angleBetween(Quat a, Quat b) {
    // q and -q are the same rotation, hence fabs; the upper limit keeps acos in its domain.
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    // The dot product is the cosine of half the angle. Near 1 acos magnifies rounding noise, so
    // angles below about 0.16 degrees are reported as 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat lerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
}

// The inputs must be unit quaternions, because their dot product is used directly as a cosine.
Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close quaternions make sin(th) nearly zero, and rounding could take d above 1, where acos is
    // NaN. A straight blend hardly differs over so small an arc.
    if (d > 0.9995f) return lerp(a, b, t);
    float th = std::acos(d), s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float ang = angleBetween(from, to);
    // angleBetween() gives 0 for tiny angles, so this both avoids a division by zero and lands
    // exactly on the goal.
    if (ang < kEpsilon) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3.
    return slerp(from, to, std::min(1.0f, maxDegrees / ang));
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float m = d.magnitude();
    // Returning the target itself avoids overshoot and lets callers compare for equality on
    // arrival. A negative maxDelta gets past this test and moves away from the target.
    if (m <= maxDelta || m < kEpsilon) return target;
    return current + d / m * maxDelta;
}

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    // r is not normalized here, so it has to be a unit quaternion.
    Mat3 rm = toMat3(r);
    Mat4 o;
    for (int c = 0; c < 3; ++c) {
        float sc = c == 0 ? s.x : (c == 1 ? s.y : s.z);
        // Each basis column is scaled by its own factor, so a point is scaled first, then rotated,
        // then moved by t.
        for (int row = 0; row < 3; ++row) o.m[c][row] = rm.m[row][c] * sc;
        o.m[c][3] = 0;
    }
    o.m[3][0] = t.x;
    o.m[3][1] = t.y;
    o.m[3][2] = t.z;
    o.m[3][3] = 1;
    return o;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    // A field of view of 90 degrees gives f = 1. The aspect is width over height and must not be
    // zero, and nearZ and farZ must differ.
    float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    Mat4 o;
    o.m[0][0] = f / aspect;
    o.m[1][1] = f;
    o.m[2][2] = (farZ + nearZ) / (nearZ - farZ);
    // Clip w becomes -z, the distance ahead in view space. After the division by w, z = -nearZ
    // lands on -1 and z = -farZ on +1.
    o.m[2][3] = -1;
    o.m[3][2] = 2 * farZ * nearZ / (nearZ - farZ);
    o.m[3][3] = 0;
    return o;
}

// Maps the box to -1..1 on each axis: with l = 0 and r = 800, x = 0 gives -1 and x = 800 gives 1.
// Opposite bounds must differ. Elements not set here keep the defaults of Mat4.
Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.m[0][0] = 2 / (r - l);
    o.m[1][1] = 2 / (t - b);
    o.m[2][2] = -2 / (f - n);
    o.m[3][0] = -(r + l) / (r - l);
    o.m[3][1] = -(t + b) / (t - b);
    o.m[3][2] = -(f + n) / (f - n);
    return o;
}

Mat4 Mat4::view(Vec3 eye, Quat rot) {
    // World is left-handed with the camera looking along +z; GL clip space wants -z, so the
    // view flips z after undoing the camera pose.
    Mat4 inv = trs(eye, rot, Vec3::one()).inverse();
    // Negates the z row: a point 5 units ahead of the camera gets z = -5, from which perspective()
    // makes w = 5.
    for (int c = 0; c < 4; ++c) inv.m[c][2] = -inv.m[c][2];
    return inv;
}

// In a * b, b acts on a vector first.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

// The resulting w is dropped without dividing by it, so this suits affine matrices, not
// projections.
Vec3 Mat4::transformPoint(Vec3 p) const {
    Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
    return {r.x, r.y, r.z};
}
Vec3 Mat4::transformDirection(Vec3 d) const {
    // With w = 0 the translation drops out; rotation and scale still apply, so the length can
    // change.
    Vec4 r = *this * Vec4{d.x, d.y, d.z, 0};
    return {r.x, r.y, r.z};
}

// Cofactor method: inv collects the adjugate, which is then divided by the determinant.
// Transposing a matrix transposes its inverse too, so the formulas hold for either storage order
// as long as input and output share it.
Mat4 Mat4::inverse() const {
    const float* a = data();
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
             a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
             a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
              a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
              a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 o;
    // A nearly singular matrix yields the default Mat4, with no error. The bound is absolute: a
    // uniform scale of 1e-7 has a determinant of 1e-21 and already falls under it.
    if (std::fabs(det) < 1e-20f) return o;
    float id = 1.0f / det;
    float* out = &o.m[0][0];
    for (int i = 0; i < 16; ++i) out[i] = inv[i] * id;
    return o;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Leaves velocity as it is, and keeps the division by dt below from meeting zero.
    if (dt <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) for a critically damped spring. With smoothTime 0.5 and dt 0.1, omega
    // is 4, x is 0.4 and ex is about 0.670.
    float ex = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * ex;
    float out = target + (change + temp) * ex;
    // True when the step reached or passed the target, from either side. The value then stops
    // there, and the velocity comes out as 0 because out equals originalTo.
    if ((originalTo - current > 0.0f) == (out > originalTo)) {
        out = originalTo;
        velocity = (out - originalTo) / dt;
    }
    return out;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // The target is restated relative to current, so the result is not wrapped: from 350 with a
    // difference of 20 it heads for 370.
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, dt);
}

double roundHalfEven(double v, int decimals) {
    double p = std::pow(10.0, decimals);
    // nearbyint follows the current floating-point rounding mode, which is half to even by
    // default: 0.125 at 2 decimals becomes 12.5, then 12, then 0.12.
    return std::nearbyint(v * p) / p;
}

// ---- Random: xoshiro128** seeded through splitmix64 ----
namespace {
struct Rng {
    // The state must never be all zeros, since next() would then return 0 forever.
    uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
    // k must lie in 1..31; a shift by 32 bits is undefined.
    static uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    uint32_t next() {
        uint32_t r = rotl(s[1] * 5, 7) * 9, t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 11);
        return r;
    }
    void seed(uint64_t v) {
        // Each state word comes from its own mixing step, so neighbouring seeds such as 1 and 2
        // still start from very different states.
        for (auto& w : s) {
            v += 0x9E3779B97F4A7C15ull;
            uint64_t z = v;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            w = static_cast<uint32_t>(z ^ (z >> 31));
        }
    }
};
Rng& rng() {
    static Rng r = [] {
        Rng x;
        // A fixed seed makes the sequence the same in every run until Random::seed() is called.
        x.seed(1);
        return x;
    }();
    return r;
}
}  // namespace

void Random::seed(uint64_t s) { rng().seed(s); }
int Random::range(int lo, int hi) {
    // An empty or reversed range returns lo without drawing, so the sequence does not advance.
    if (hi <= lo) return lo;
    // Widened before subtracting, as hi - lo can exceed the int range.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    uint64_t m = static_cast<uint64_t>(rng().next()) * span;
    // The high half of the product scales the draw to 0..span-1, so hi is excluded: a draw of
    // 0x80000000 with a span of 6 gives 3.
    return static_cast<int>(lo + static_cast<int64_t>(m >> 32));
}
// Keeps 24 bits, which a float holds exactly, and divides by the largest such value, so both 0 and
// 1 can occur. The float range() can therefore reach hi, unlike the int one.
float Random::value() { return static_cast<float>(rng().next() >> 8) / 16777215.0f; }
float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

// ---- Perlin noise (classic gradient noise, fixed permutation) ----
namespace {
const std::array<uint8_t, 512>& perm() {
    static const std::array<uint8_t, 512> p = [] {
        std::array<uint8_t, 512> t{};
        std::array<uint8_t, 256> base{};
        for (int i = 0; i < 256; ++i) base[i] = static_cast<uint8_t>(i);
        uint32_t st = 0x2545F491u;
        // Shuffles with a constant start state, independent of Random, so the noise is the same
        // whatever the seed.
        for (int i = 255; i > 0; --i) {
            st ^= st << 13;
            st ^= st >> 17;
            st ^= st << 5;
            int j = static_cast<int>(st % static_cast<uint32_t>(i + 1));
            std::swap(base[i], base[j]);
        }
        // The table is doubled so that p[..] + yi + 1, at most 255 + 255 + 1 = 511, needs no
        // wrapping.
        for (int i = 0; i < 512; ++i) t[i] = base[i & 255];
        return t;
    }();
    return p;
}
// Runs from 0 to 1 with zero slope and curvature at both ends, which hides the seams between
// cells.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float grad(int h, float x, float y) {
    // The low three bits pick one of eight directions, and the result is its dot product with the
    // offset (x, y).
    switch (h & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}
}  // namespace

float perlinNoise(float x, float y) {
    const auto& p = perm();
    float fx = std::floor(x), fy = std::floor(y);
    // The pattern repeats every 256 units. floor and the mask also handle negatives: x = -0.25
    // gives cell 255 and xf = 0.75. The floored coordinates must fit an int.
    int xi = static_cast<int>(fx) & 255, yi = static_cast<int>(fy) & 255;
    float xf = x - fx, yf = y - fy;
    float u = fade(xf), v = fade(yf);
    int aa = p[p[xi] + yi], ab = p[p[xi] + yi + 1], ba = p[p[xi + 1] + yi],
        bb = p[p[xi + 1] + yi + 1];
    float x1 = lerpUnclamped(grad(aa, xf, yf), grad(ba, xf - 1, yf), u);
    float x2 = lerpUnclamped(grad(ab, xf, yf - 1), grad(bb, xf - 1, yf - 1), u);
    float n = lerpUnclamped(x1, x2, v);  // about -1..1
    // At whole-number coordinates the offset is zero, so the result is always 0.5 there.
    return clamp01(0.5f + 0.5f * n);
}

std::string formatN0(double v) {
    double r = std::round(v);  // half away from zero
    bool neg = r < 0;
    // The rounded magnitude must fit 64 bits, and v must not be NaN.
    unsigned long long n = static_cast<unsigned long long>(neg ? -r : r);
    std::string digits = std::to_string(n), out;
    int count = 0;
    // Digits are taken from the right so the commas fall every three places; the reversed text is
    // turned round at the end. -1234.5 gives "-1,235".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (count > 0 && count % 3 == 0) out.push_back(',');
        out.push_back(*it);
        ++count;
    }
    if (neg && n != 0) out.push_back('-');
    return {out.rbegin(), out.rend()};
}

std::string formatFloat(double v) {
    char buf[64];
    // Narrowing first gives the shortest text that reads back as the same float: "0.1" rather than
    // the long expansion of that float as a double.
    float f = static_cast<float>(v);
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

}  // namespace eng
