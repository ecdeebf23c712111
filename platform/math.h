#pragma once
// Vector, quaternion and interpolation maths shared by the game and every engine facility.
//
// Conventions: left-handed axes, y up, z forward, x right; metres, seconds, degrees.
// Euler angles (x, y, z) build R = Ry(y) * Rx(x) * Rz(z): roll first, then pitch, then yaw.
// Angles read back from a rotation lie in [0, 360).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace eng {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vec3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vec3{};
    }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

inline constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
inline Vec3 project(Vec3 v, Vec3 onNormal) {
    float d = dot(onNormal, onNormal);
    return d < kEpsilon ? Vec3{} : onNormal * (dot(v, onNormal) / d);
}
inline Vec3 projectOnPlane(Vec3 v, Vec3 normal) { return v - project(v, normal); }
/// Unsigned angle between two vectors in degrees, 0..180; 0 when either is zero.
inline float angleBetween(Vec3 a, Vec3 b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    return std::acos(std::clamp(dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

/// Linear colour with alpha, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {}; }
    constexpr bool operator==(const Quat&) const = default;

    /// Rotation of `degrees` about `axis` (need not be normalised).
    static Quat angleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.normalized();
        float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    /// R = Ry(y) * Rx(x) * Rz(z), degrees.
    static Quat euler(float ex, float ey, float ez);
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
    /// Rotation whose +z is `forward` and whose +y is as close as possible to `up`.
    /// A zero `forward` gives the identity.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    /// Shortest rotation taking direction `from` to direction `to`.
    static Quat fromToRotation(Vec3 from, Vec3 to);

    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    constexpr Quat inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
    Quat normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        return m < kEpsilon ? Quat{} : Quat{x / m, y / m, z / m, w / m};
    }
    /// Euler angles in degrees, each in [0, 360), matching euler().
    Vec3 eulerAngles() const;
    /// eulerAngles().y alone (the heading), the same value for a third of the work.
    float yaw() const;
    Vec3 forward() const { return *this * Vec3::forward(); }
    Vec3 up() const { return *this * Vec3::up(); }
    Vec3 right() const { return *this * Vec3::right(); }
    bool isFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }
};
inline constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
/// Angle in degrees between two rotations, 0..180.
float angleBetween(Quat a, Quat b);
/// Normalised linear interpolation, t clamped to [0, 1], shortest way round.
Quat lerp(Quat a, Quat b, float t);
/// Spherical interpolation, t clamped to [0, 1], shortest way round.
Quat slerp(Quat a, Quat b, float t);
/// Rotates `from` towards `to` by at most `maxDegrees`.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

/// Column-major 4x4 matrix (m[col][row]) for transforms and rendering.
struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ,
                             float farZ);
    /// View matrix of a camera at `eye` with rotation `rot` (camera looks along rot * +z).
    static Mat4 view(Vec3 eye, Quat rot);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const;
    Vec4 operator*(Vec4 v) const;
    Mat4 inverse() const;
    const float* data() const { return &m[0][0]; }
};

// ---- Scalar helpers with the engine's usual semantics ----

inline constexpr float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
/// t clamped to [0, 1].
inline constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
inline Color lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
/// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
inline constexpr float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}
/// A step of at most maxDelta towards target, with no overshoot.
inline constexpr float moveTowards(float current, float target, float maxDelta) {
    if ((target - current < 0 ? current - target : target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
/// t - floor(t / length) * length, in [0, length).
inline float repeat(float t, float length) {
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
/// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
/// Interpolates angles the shortest way round, t clamped.
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
inline float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}
/// Critically damped follower (no speed cap); `velocity` is carried between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
/// As smoothDamp, but wraps angles in degrees.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);
/// +1 for x >= 0, -1 otherwise.
inline constexpr float sign(float x) { return x >= 0 ? 1.0f : -1.0f; }
/// Round half to even, to an integer.
inline float roundHalfEven(float v) { return std::nearbyint(v); }
/// Round half to even to `decimals` places.
double roundHalfEven(double v, int decimals);
/// Truncation towards zero.
inline int truncToInt(float v) { return static_cast<int>(v); }

// ---- Random numbers and noise ----

/// The engine's process-wide uniform random source. Deterministic for a given seed.
class Random {
public:
    static void seed(uint64_t s);
    /// Integer in [lo, hi); returns lo when hi <= lo.
    static int range(int lo, int hi);
    /// Float in [lo, hi], both ends included.
    static float range(float lo, float hi);
    /// Float in [0, 1].
    static float value();
};

/// Smooth deterministic 2D noise in about [0, 1].
float perlinNoise(float x, float y);

// ---- Text formats ----

/// Integer with "," thousands separators and no decimals ("N0"); .5 rounds away from zero.
std::string formatN0(double v);
/// Shortest text for a float; a whole value prints without a decimal point ("57").
std::string formatFloat(double v);

}  // namespace eng
