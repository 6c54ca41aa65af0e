/*
 * Builds, combines, inverts and applies 4x4 float matrices. Elements are m[row][column] and
 * vectors are columns multiplied from the right, so translation sits in column 3 and in a product
 * A * B the right-hand matrix acts first. The determinant and the inverse share the minors
 * computed by a local helper.
 */
#include "engine/core/Matrix4x4.hpp"

#include <cmath>

#include "engine/core/Mathf.hpp"

namespace Halvorn::engine {

void Matrix4x4::SetColumn(int i, Vector4 c) {
    m[0][i] = c.x;
    m[1][i] = c.y;
    m[2][i] = c.z;
    m[3][i] = c.w;
}

void Matrix4x4::SetRow(int i, Vector4 r) {
    m[i][0] = r.x;
    m[i][1] = r.y;
    m[i][2] = r.z;
    m[i][3] = r.w;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r = identity();
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    // The images of the three axes are the columns.
    return {Vector4(q * Vector3::right(), 0.0f), Vector4(q * Vector3::up(), 0.0f),
            Vector4(q * Vector3::forward(), 0.0f), Vector4(0, 0, 0, 1)};
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    return {{s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}, {0, 0, 0, 1}};
}

// Gives Translate * Rotate * Scale without the two products: each rotated axis is scaled and
// becomes a column. With scale 2, no rotation and position (5, 0, 0), the point (1, 0, 0) goes to
// (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    return {Vector4(rotation * Vector3::right() * scale.x, 0.0f),
            Vector4(rotation * Vector3::up() * scale.y, 0.0f),
            Vector4(rotation * Vector3::forward() * scale.z, 0.0f), Vector4(position, 1.0f)};
}

// Looks along +z: the 1 in the bottom row copies z into w for the later division. Depth runs from
// -1 at zNear to 1 at zFar: with 1 and 3 the depth row is 2z - 3, giving -1 / 1 and 3 / 3.
// fieldOfView is the full vertical angle in degrees, so 90 gives f = 1. aspect must not be 0, and
// zNear and zFar must differ.
Matrix4x4 Matrix4x4::Perspective(float fieldOfView, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float depth = zFar - zNear;
    Matrix4x4 r;
    r.m[0][0] = f / aspect;
    r.m[1][1] = f;
    r.m[2][2] = (zFar + zNear) / depth;
    r.m[2][3] = -2.0f * zFar * zNear / depth;
    r.m[3][2] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

namespace {

// The 2x2 minors of the upper two rows (s) and lower two rows (c) give the determinant and the
// adjugate by Laplace expansion; worked in double.
struct Minors {
    // Index 0 to 5 stands for the column pairs 01, 02, 03, 12, 13, 23 in both arrays. The
    // determinant pairs s[i] with c[5 - i], whose columns are the other two. A product of two
    // floats is exact in double, so rounding starts at the subtraction.
    double s[6], c[6], det;
    explicit Minors(const float (&a)[4][4]) {
        s[0] = double(a[0][0]) * a[1][1] - double(a[1][0]) * a[0][1];
        s[1] = double(a[0][0]) * a[1][2] - double(a[1][0]) * a[0][2];
        s[2] = double(a[0][0]) * a[1][3] - double(a[1][0]) * a[0][3];
        s[3] = double(a[0][1]) * a[1][2] - double(a[1][1]) * a[0][2];
        s[4] = double(a[0][1]) * a[1][3] - double(a[1][1]) * a[0][3];
        s[5] = double(a[0][2]) * a[1][3] - double(a[1][2]) * a[0][3];
        c[5] = double(a[2][2]) * a[3][3] - double(a[3][2]) * a[2][3];
        c[4] = double(a[2][1]) * a[3][3] - double(a[3][1]) * a[2][3];
        c[3] = double(a[2][1]) * a[3][2] - double(a[3][1]) * a[2][2];
        c[2] = double(a[2][0]) * a[3][3] - double(a[3][0]) * a[2][3];
        c[1] = double(a[2][0]) * a[3][2] - double(a[3][0]) * a[2][2];
        c[0] = double(a[2][0]) * a[3][1] - double(a[3][0]) * a[2][1];
        det = s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

}  // namespace

float Matrix4x4::determinant() const {
    return static_cast<float>(Minors(m).det);
}

Matrix4x4 Matrix4x4::inverse() const {
    const Minors k(m);
    // A singular matrix, or one whose determinant is infinite or NaN, yields the zero matrix,
    // which callers can test for. The comparison is exact, so a nearly singular matrix is still
    // inverted, with large elements.
    if (k.det == 0.0 || !std::isfinite(k.det)) return zero();
    const double* s = k.s;
    const double* c = k.c;
    const auto a = [this](int r, int col) { return static_cast<double>(m[r][col]); };
    // The adjugate, that is the cofactors already transposed. Its first two columns use the lower
    // minors c and its last two the upper minors s. For the diagonal 2, 4, 5, 1 the determinant is
    // 40 and b[0][0] is 4 * 5 = 20, so the result starts with 0.5.
    const double b[4][4] = {
        {a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3],
         -a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3],
         a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3],
         -a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]},
        {-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1],
         a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1],
         -a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1],
         a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]},
        {a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0],
         -a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0],
         a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0],
         -a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]},
        {-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0],
         a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0],
         -a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0],
         a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]},
    };
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(b[i][j] / k.det);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] +
                        m[i][3] * o.m[3][j];
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * v.w,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * v.w,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * v.w,
            m[3][0] * v.x + m[3][1] * v.y + m[3][2] * v.z + m[3][3] * v.w};
}

// Divides by w, as projection matrices need; w must not be 0. For a matrix from Perspective, w is
// the point's z.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4(p, 1.0f);
    return Vector3(r.x, r.y, r.z) / r.w;
}

// Skips the bottom row and the division, so it agrees with MultiplyPoint when that row is 0, 0, 0,
// 1, as TRS builds it.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out column 3, so directions ignore translation; scale still changes their length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

}  // namespace Halvorn::engine
