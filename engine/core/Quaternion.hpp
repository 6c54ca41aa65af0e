#pragma once
// A rotation as a unit quaternion, stored (x, y, z, w).
//
// Conventions: left-handed world, +Y up, +Z forward. A positive angle about an axis turns
// clockwise as seen from the axis's tip looking back at the origin (AngleAxis(90, up) * forward
// = right, AngleAxis(90, right) * forward = down). Euler angles are
// degrees applied Z first, then X, then Y: Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right)
// * AngleAxis(z, forward).
//
// A default-constructed Quaternion is (0, 0, 0, 0), not the identity: plain records start all
// zero. Use identity() for "no rotation". Normalize() turns a zero quaternion into the identity.

#include <string>

#include "engine/core/Vector3.hpp"

namespace Halvorn::engine {

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // Rotation by angle degrees about axis (normalised here); the identity for a zero axis.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // The Euler angles (degrees) that Euler() turns back into this rotation, each in [0, 360).
    // x is read as the pitch in -90..90 (so 100 comes back as 80 with y and z turned by 180).
    // At x = 90 or 270 (gimbal lock) z is 0 and y carries the whole turn.
    Vector3 eulerAngles() const;

    // The rotation that turns forward() to forward and up() towards up. Falls back to the
    // smallest turn from forward() to forward when up is parallel to forward, and to the identity
    // when forward is zero.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // The smallest rotation that turns from onto to.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees between two rotations, 0..180 (q and -q count as the same).
    static float Angle(Quaternion a, Quaternion b);
    // The inverse rotation (the conjugate over the squared norm); zero stays zero.
    static Quaternion Inverse(Quaternion q);
    // Unit length; the identity for a zero quaternion.
    static Quaternion Normalize(Quaternion q);
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    // Spherical interpolation along the shorter arc; Slerp clamps t to 0..1, SlerpUnclamped goes
    // on past the ends of the arc (t = 2 turns twice as far as b).
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from towards to by at most maxDegreesDelta.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    // "(x, y, z, w)" with five decimals.
    std::string ToString() const;

    // Composition: (a * b) * v rotates v by b first, then by a.
    constexpr Quaternion operator*(Quaternion r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
    }
    // Rotates a direction or point about the origin (q is taken as a unit quaternion).
    constexpr Vector3 operator*(Vector3 v) const {
        const float x2 = x * 2.0f, y2 = y * 2.0f, z2 = z * 2.0f;
        const float xx = x * x2, yy = y * y2, zz = z * z2;
        const float xy = x * y2, xz = x * z2, yz = y * z2;
        const float wx = w * x2, wy = w * y2, wz = w * z2;
        return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
    }

    // Exact comparison of the components (q and -q differ here; Angle treats them alike).
    bool operator==(const Quaternion&) const = default;
};

}  // namespace Halvorn::engine
