/*
 * Parses hex colours, builds and blends rotations, and evaluates colour gradients. The blends
 * expect unit quaternions and normalise what they return. They treat q and -q as the same rotation
 * and take the shorter way round. RotateTowards rests on Angle and Slerp, and Slerp hands nearly
 * equal rotations to Lerp.
 */
#include "platform/math/Math.h"

#include <cstring>
#include <cstdlib>

namespace nf {

// `out` is written only after every pair has parsed, so a failed call leaves it alone. "#ff8000"
// gives 255, 128, 0 and the default alpha 255, so (1, 0.502, 0, 1).
bool Color::FromHex(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    std::size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < n / 2; ++i) {
        char buf[3] = {text[1 + i * 2], text[2 + i * 2], 0};
        char* end = nullptr;
        long c = std::strtol(buf, &end, 16);
        // A pair such as "1g" stops strtol after one character, which refuses the whole text.
        if (end != buf + 2) return false;
        v[i] = static_cast<unsigned>(c);
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // z, then x, then y, as a left-handed engine composes Euler angles.
    float cx = std::cos(xDeg * kDeg2Rad * 0.5f), sx = std::sin(xDeg * kDeg2Rad * 0.5f);
    float cy = std::cos(yDeg * kDeg2Rad * 0.5f), sy = std::sin(yDeg * kDeg2Rad * 0.5f);
    float cz = std::cos(zDeg * kDeg2Rad * 0.5f), sz = std::sin(zDeg * kDeg2Rad * 0.5f);
    Quat qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
    return qy * qx * qz;
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return identity();
    return {x / l, y / l, z / l, w / l};
}

// Rotates without building a matrix; the formula holds only for a unit quaternion. A quarter turn
// about z on (1, 0, 0): t = (0, 1.414, 0), t * w adds (0, 1, 0), the last cross adds (-1, 0, 0),
// giving (0, 1, 0).
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

float Quat::EulerZ() const {
    // Exact for rotations about z; good enough for the readouts of others.
    float siny = 2.0f * (w * z + x * y);
    float cosy = 1.0f - 2.0f * (y * y + z * z);
    float deg = std::atan2(siny, cosy) * kRad2Deg;
    if (deg < 0) deg += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
    if (deg >= 360.0f) deg -= 360.0f;
    return deg;
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0.0f) return identity();
    Vec3 r = Vec3::Cross(up, f);
    if (r.SqrLength() < 1e-12f) {
        // up parallel to forward: any perpendicular right axis will do
        r = Vec3::Cross(Vec3{1, 0, 0}, f);
        if (r.SqrLength() < 1e-12f) r = Vec3::Cross(Vec3{0, 1, 0}, f);
    }
    r = r.Normalized();
    Vec3 u = Vec3::Cross(f, r);
    // rotation matrix columns: r, u, f
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by a term made from the largest candidate, so s stays well above zero.
    // Facing (0, 0, -1) with y up has trace -1 and m11 = 1, so the third branch gets s = 4 and q =
    // (0, 1, 0, 0).
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.0f) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // sin(th) nears zero here and would make the weights unstable; over so small an arc Lerp is
    // nearly the same.
    if (d > 0.9995f) return Lerp(a, b, t);
    float th = std::acos(mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

float Quat::Angle(Quat a, Quat b) {
    float d = std::fabs(Dot(a, b));
    if (d > 1.0f) d = 1.0f;
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    // Angle reports 0 below roughly 0.16 degrees, so this snaps to `to` and also avoids dividing
    // by zero.
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Color Gradient::Evaluate(float t) const {
    if (count == 0) return Color::white();
    t = mathf::Clamp01(t);
    if (t <= keys[0].time) return keys[0].color;
    // The first key at or past t closes the segment, so keys must be added in rising time. Keys at
    // 0.2 and 0.6 with t = 0.3 give f = 0.25.
    for (int i = 1; i < count; ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return Color::Lerp(keys[i - 1].color, keys[i].color, f);
        }
    }
    return keys[count - 1].color;
}

} // namespace nf
