#pragma once
// A 4x4 single-precision matrix acting on column vectors: p' = M * p, so M = A * B applies B
// first. Element access is m(row, column); the translation sits in column 3.

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector3.hpp"
#include "engine/core/Vector4.hpp"

namespace Halvorn::engine {

struct Matrix4x4 {
    float m[4][4] = {};  // [row][column]

    // The zero matrix; use identity() for "no transform".
    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
        : m{{c0.x, c1.x, c2.x, c3.x},
            {c0.y, c1.y, c2.y, c3.y},
            {c0.z, c1.z, c2.z, c3.z},
            {c0.w, c1.w, c2.w, c3.w}} {}

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() {
        return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    }

    constexpr float& operator()(int row, int column) { return m[row][column]; }
    constexpr float operator()(int row, int column) const { return m[row][column]; }
    constexpr Vector4 GetColumn(int i) const { return {m[0][i], m[1][i], m[2][i], m[3][i]}; }
    constexpr Vector4 GetRow(int i) const { return {m[i][0], m[i][1], m[i][2], m[i][3]}; }
    void SetColumn(int i, Vector4 c);
    void SetRow(int i, Vector4 r);
    // The translation part (column 3).
    constexpr Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }

    static Matrix4x4 Translate(Vector3 t);
    // q is taken as a unit quaternion.
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    // Translate(position) * Rotate(rotation) * Scale(scale): scale first, then rotate, then move.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // Perspective projection for a camera space that looks along +Z (left-handed, +Y up):
    // fieldOfView is vertical, in degrees; aspect is width / height. Clip w is the camera-space z,
    // and z / w runs from -1 at zNear to +1 at zFar.
    static Matrix4x4 Perspective(float fieldOfView, float aspect, float zNear, float zFar);

    Matrix4x4 transpose() const;
    float determinant() const;
    // The general inverse; the zero matrix when the matrix is singular.
    Matrix4x4 inverse() const;

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    // A point with w = 1, divided by the resulting w (projections).
    Vector3 MultiplyPoint(Vector3 p) const;
    // A point through the upper 3x4 part (affine transforms; no divide).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // A direction through the upper 3x3 part (no translation).
    Vector3 MultiplyVector(Vector3 v) const;

    // Exact comparison of the elements.
    bool operator==(const Matrix4x4&) const = default;
};

}  // namespace Halvorn::engine
