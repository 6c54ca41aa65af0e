// Conventions of the engine's math: left-handed, Y up, Z forward; Euler angles applied Z, X, Y.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/Mathf.hpp"
#include "engine/core/Matrix4x4.hpp"
#include "engine/core/Pose.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Rect.hpp"
#include "engine/core/Vector2.hpp"
#include "engine/core/Vector3.hpp"
#include "engine/core/Vector4.hpp"
#include "tests/engine/MathTestSupport.hpp"

using Halvorn::engine::Mathf;
using Halvorn::engine::Matrix4x4;
using Halvorn::engine::Pose;
using Halvorn::engine::Quaternion;
using Halvorn::engine::Rect;
using Halvorn::engine::Vector2;
using Halvorn::engine::Vector3;
using Halvorn::engine::Vector4;
using mathtest::SameRotation;
using mathtest::Vec3Near;

namespace {

// This is an absolute tolerance in degrees for the 45 and 180 degree checks. Floats near 45 are
// about 4e-6 apart, so there it allows a couple of steps of rounding. Near 180 they are about
// 1.5e-5 apart, so that check passes for exactly 180.
constexpr float kTol = 1e-5f;

// Wraps each component into [0, 360) on its own, the range eulerAngles reports: -45 becomes 315
// and -720.5 becomes 359.5. It does not look for another triple with the same rotation, so the
// result can be compared with eulerAngles just where the pitch lies strictly between -90 and 90.
Vector3 normalisedDegrees(Vector3 e) {
    return {Mathf::Repeat(e.x, 360.0f), Mathf::Repeat(e.y, 360.0f), Mathf::Repeat(e.z, 360.0f)};
}

}  // namespace

// ---- Axes and vectors ----

TEST(VectorMath, AxesAreLeftHandedWithYUp) {
    // The component formula gives (1,0,0) x (0,1,0) = (0,0,1), and naming +Z forward is what makes
    // the system left-handed. The first three products run through the axes cyclically; the fourth
    // swaps the operands and must flip the sign.
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::right()), Vector3::back());
}

TEST(VectorMath, LengthsDistancesAndAngles) {
    // The squares 9 + 16 + 144 add up to 169, a perfect square, so the root is exact and needs no
    // tolerance.
    EXPECT_EQ(Vector3(3, 4, 12).magnitude(), 13.0f);
    EXPECT_EQ(Vector3(3, 4, 12).sqrMagnitude(), 169.0f);
    EXPECT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
    EXPECT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5.0f);
    EXPECT_EQ(Vector4(1, 1, 1, 1).magnitude(), 2.0f);
    EXPECT_THAT(Vector3(0, 3, 4).normalized(), Vec3Near(Vector3(0, 0.6f, 0.8f), 1e-7f));
    // Too short to have a direction: zero, not NaN.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector2(0, 0).normalized(), Vector2::zero());
    // The second vector has length sqrt(2), so Angle must allow for the lengths of its inputs.
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3(1, 0, 1)), 45.0f, kTol);
    EXPECT_NEAR(Vector3::Angle(Vector3::up(), Vector3::down()), 180.0f, kTol);
    // A zero vector has no direction; the angle is then defined as 0 instead of coming out as NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
    EXPECT_NEAR(Vector2::Angle(Vector2::right(), Vector2(-1, 1)), 135.0f, 1e-4f);
    EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
}

TEST(VectorMath, ArithmeticAndExactEquality) {
    const Vector3 a(1, 2, 3);
    EXPECT_EQ(a + Vector3(1, 1, 1), Vector3(2, 3, 4));
    EXPECT_EQ(a - Vector3(1, 1, 1), Vector3(0, 1, 2));
    EXPECT_EQ(a * 2.0f, Vector3(2, 4, 6));
    EXPECT_EQ(2.0f * a, Vector3(2, 4, 6));
    EXPECT_EQ(a / 2.0f, Vector3(0.5f, 1, 1.5f));
    EXPECT_EQ(-a, Vector3(-1, -2, -3));
    EXPECT_EQ(Vector3::Scale(a, {2, 0, -1}), Vector3(2, 0, -3));
    // Equality is exact: one unit in the last place differs.
    EXPECT_NE(a, Vector3(1, 2, std::nextafter(3.0f, 4.0f)));
    // The literal rounds to the next float above 2, about 2.4e-7 away, so this too is a difference
    // of one unit in the last place.
    EXPECT_NE(Vector2(1, 2), Vector2(1, 2.0000002f));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 4), Vector4(1, 2, 3, 4));
    // The conversion drops w without dividing by it: (1, 2, 3, 4) gives (1, 2, 3), not (0.25, 0.5,
    // 0.75).
    EXPECT_EQ(static_cast<Vector3>(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
    EXPECT_EQ(static_cast<Vector2>(Vector3(1, 2, 3)), Vector2(1, 2));
    EXPECT_EQ(Vector3(1, 2), Vector3(1, 2, 0));
    // Vectors print two decimals and quaternions five. The float nearest 2.345 is slightly above
    // it, about 2.34500003, which is why it prints as 2.35.
    EXPECT_EQ(Vector3(1, 2.345f, -0.5f).ToString(), "(1.00, 2.35, -0.50)");
    EXPECT_EQ(Quaternion::identity().ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)");
}

TEST(VectorMath, LerpClampsButLerpUnclampedExtrapolates) {
    const Vector3 a(0, 0, 0), b(10, -10, 4);
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(5, -5, 2));
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    // The factor is used as given: 0 + (10, -10, 4) * 2. Lerp with the same factor stops at b,
    // because it limits the factor to 0..1 first.
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(20, -20, 8));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 0.25f), Vector2(0.5f, 1));
    EXPECT_EQ(Vector4::Lerp({0, 0, 0, 0}, {4, 4, 4, 4}, 3.0f), Vector4(4, 4, 4, 4));
}

TEST(VectorMath, MoveTowardsStepsAlongTheLineAndLandsExactly) {
    // 1 m away at 0.25 m per step: exactly on the target after four steps, and it stays there.
    const Vector3 target(0.3f, -0.7f, 0.648074f);  // about 1 m from the origin
    // The target is about 0.99999995 from the origin, a hair under four steps. After three steps
    // the rest is just shorter than 0.25, so the fourth call must return the target itself and not
    // a point computed close to it.
    Vector3 p = Vector3::zero();
    for (int i = 0; i < 4; ++i) {
        const Vector3 next = Vector3::MoveTowards(p, target, 0.25f);
        // The landing step covers whatever distance is left, so the step length is checked just
        // for steps that stop short of the target.
        if (next != target) {
            EXPECT_NEAR(Vector3::Distance(p, next), 0.25f, 1e-6f);
        }
        p = next;
    }
    EXPECT_EQ(p, target);
    EXPECT_EQ(Vector3::MoveTowards(p, target, 0.25f), target);
    // A step exactly as long as the distance lands on the target.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 2}, 2.0f), Vector3(0, 0, 2));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 2}, 0.5f), Vector3(0, 0, 0.5f));
    // A negative step moves away.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 2}, -1.0f), Vector3(0, 0, -1));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 1.0f), Vector2(0.6f, 0.8f));
}

// ---- Scalars ----

TEST(MathfTest, RoundToIntRoundsHalfToEven) {
    // Halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 both to 2. Two rows rule out adding
    // 0.5 and taking the floor: in float, 0.49999997 + 0.5 rounds to 1, and 8388609 + 0.5 rounds
    // to 8388610. Values beyond the int range must stop at INT_MAX or INT_MIN.
    const struct {
        float in;
        int out;
    } cases[] = {{0.5f, 0},        {1.5f, 2},        {2.5f, 2},        {3.5f, 4},
                 {-0.5f, 0},       {-1.5f, -2},      {-2.5f, -2},      {2.4f, 2},
                 {2.6f, 3},        {-2.6f, -3},      {0.49999997f, 0}, {8388609.0f, 8388609},
                 {1e10f, INT_MAX}, {-1e10f, INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    // Casting NaN or an out-of-range float straight to int is undefined behaviour in C++, so these
    // inputs need results fixed by RoundToInt itself; for NaN that is 0.
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
    // Floor goes towards minus infinity, so -0.5 gives -1, where a plain cast to int would cut it
    // to 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(MathfTest, ClampLerpAndApproximately) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 2.0f), 2.0f);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 2), 0);
    EXPECT_EQ(Mathf::Clamp01(1.7f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.2f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
    // This is Lerp run backwards: (12.5 - 10) / (20 - 10) = 0.25. With equal ends, as in the next
    // check, the divisor would be 0, and the result is defined as 0.
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 10.0f, 12.5f), 0.0f);
    // The tolerance grows with the size of the values: a gap of about 5e-4 passes near 1000, while
    // 1e-5 is already too much near 1. Around zero almost nothing is left of it, so 0 and 1e-30
    // count as different.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0005f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    // Zero counts as positive, so code that multiplies by Sign does not lose its value at 0.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_NEAR(Mathf::Deg2Rad * 180.0f, 3.14159265f, 1e-6f);
    EXPECT_EQ(Mathf::Rad2Deg, 57.29578f);
}

TEST(MathfTest, AnglesWrap) {
    EXPECT_EQ(Mathf::Repeat(370.0f, 360.0f), 10.0f);
    // The result takes the sign of the range, not of the input: std::fmod would give -10 here. The
    // upper end is excluded, so 720 comes back as 0 and not 360.
    EXPECT_EQ(Mathf::Repeat(-10.0f, 360.0f), 350.0f);
    EXPECT_EQ(Mathf::Repeat(720.0f, 360.0f), 0.0f);
    EXPECT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // The signed shortest turn lies in (-180, 180]. Exactly half a turn stays positive, while 190
    // becomes 190 - 360 = -170.
    EXPECT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_EQ(Mathf::DeltaAngle(0.0f, 190.0f), -170.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -1.0f, 0.25f), -0.25f);
}

TEST(MathfTest, SmoothDampApproachesWithoutOvershoot) {
    // SmoothDamp keeps its state in velocity between calls, so the same variable has to be handed
    // back on each frame.
    float value = 0.0f, velocity = 0.0f, previous = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        // 120 frames of 1/60 s make 2 s, more than six times the smoothing time of 0.3 s, which is
        // long enough to settle within 0.01. An infinite maximum speed means no limit.
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        EXPECT_GE(value, previous);
        EXPECT_LE(value, 10.0f);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 0.01f);
    // The speed limit holds.
    value = 0.0f;
    // The speed left over from the loop would otherwise carry into this separate run.
    velocity = 0.0f;
    value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.1f, 1.0f, 1.0f / 60.0f);
    // At 1 unit per second, one frame of 1/60 s may cover at most about 0.0167 units, however far
    // away the target is. The extra 1e-6 allows for rounding.
    EXPECT_LE(value, 1.0f / 60.0f + 1e-6f);
}

// ---- Quaternions ----

TEST(QuaternionMath, EulerAppliesZThenXThenY) {
    // The single-axis rows fix the direction of each turn, the composite rows the order. For {0,
    // 90, 90} on up, Z goes first and takes up to left, then Y takes left to forward.
    const struct {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    } cases[] = {
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{-90, 0, 0}, Vector3::forward(), Vector3::up()},
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        {{0, 0, 90}, Vector3::up(), Vector3::left()},
        {{0, 180, 0}, Vector3::forward(), Vector3::back()},
        // Composites: another order would give a different answer in each.
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},   // Y then X: right
        {{0, 90, 90}, Vector3::up(), Vector3::forward()},     // Y then Z: left
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},  // X then Z: up
        {{90, 90, 90}, Vector3::right(), Vector3::right()},   // right -> up -> forward -> right
    };
    for (const auto& c : cases) {
        EXPECT_THAT(Quaternion::Euler(c.euler) * c.in, Vec3Near(c.out, 1e-6f))
            << "Euler" << c.euler.ToString() << " * " << c.in.ToString();
    }
}

TEST(QuaternionMath, EulerIsTheProductOfAxisRotations) {
    const Vector3 angles[] = {{30, 45, 60}, {-20, 170, 5}, {89, -91, 270}, {0, 0, 0}};
    for (const Vector3& e : angles) {
        // In a product the rightmost factor acts first, so Z stands last and Y first. Swapping
        // factors here would describe a different Euler order.
        const Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::up()) *
                                    Quaternion::AngleAxis(e.x, Vector3::right()) *
                                    Quaternion::AngleAxis(e.z, Vector3::forward());
        EXPECT_THAT(Quaternion::Euler(e), SameRotation(expected, 1e-6f)) << e.ToString();
    }
    // A quarter turn about X has the exact components the rack offsets are written with.
    EXPECT_EQ(Quaternion::Euler(90, 0, 0), Quaternion(0.70710677f, 0, 0, 0.70710677f));
    // A quaternion holds the sine and cosine of half the angle. For a quarter turn both are sin 45
    // = 0.70710677, and turning the other way flips just the sign of x.
    EXPECT_EQ(Quaternion::Euler(-90, 0, 0), Quaternion(-0.70710677f, 0, 0, 0.70710677f));
    EXPECT_EQ(Quaternion::Euler(0, 0, 0), Quaternion::identity());
}

TEST(QuaternionMath, AngleAxisTurnsClockwiseSeenFromTheAxisTip) {
    EXPECT_THAT(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(),
                Vec3Near(Vector3::right(), 1e-6f));
    EXPECT_THAT(Quaternion::AngleAxis(90, Vector3::right()) * Vector3::forward(),
                Vec3Near(Vector3::down(), 1e-6f));
    // The axis need not be unit length; a zero axis means no rotation.
    EXPECT_THAT(Quaternion::AngleAxis(90, {0, 5, 0}),
                SameRotation(Quaternion::AngleAxis(90, Vector3::up()), 1e-7f));
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero()), Quaternion::identity());
}

TEST(QuaternionMath, ProductAppliesTheRightHandRotationFirst) {
    const Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 75, 5);
    const Vector3 v(0.3f, -1.2f, 2.0f);
    EXPECT_THAT((a * b) * v, Vec3Near(a * (b * v), 1e-5f));
    // Multiplying by the identity involves just factors of 1 and 0, so the components must come
    // back exactly, without a tolerance.
    EXPECT_EQ(Quaternion::identity() * a, a);
    EXPECT_EQ(a * Quaternion::identity(), a);
}

TEST(QuaternionMath, EulerAnglesRoundTripNormalisedTo0To360) {
    // Each pitch here lies strictly between -90 and 90. In that range the same triple comes back
    // apart from whole turns, so angles can be compared one by one; the next test covers pitches
    // outside it.
    const Vector3 angles[] = {{0, 0, 0},    {10, 20, 30},       {-45, 135, -170},      {80, 350, 5},
                              {89, 10, 20}, {-89.5f, 200, 300}, {45, -720.5f, 359.9f}, {0, 180, 0},
                              {0, 0, 180},  {-30, -30, -30}};
    for (const Vector3& e : angles) {
        const Vector3 back = Quaternion::Euler(e).eulerAngles();
        const Vector3 expected = normalisedDegrees(e);
        for (int i = 0; i < 3; ++i) {
            // Compare on the circle, so 359.9999 and 0 agree.
            EXPECT_NEAR(Mathf::DeltaAngle(back[i], expected[i]), 0.0f, 2e-3f)
                << e.ToString() << " came back as " << back.ToString();
            // DeltaAngle sees no difference between 0 and 360, so the half-open range has to be
            // checked separately.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    EXPECT_THAT(Quaternion::Euler(-90, 0, 0).eulerAngles(), Vec3Near(Vector3(270, 0, 0), 1e-3f));
    EXPECT_THAT(Quaternion::Euler(0, -90, 0).eulerAngles(), Vec3Near(Vector3(0, 270, 0), 1e-3f));
}

TEST(QuaternionMath, EulerAnglesAlwaysDescribeTheSameRotation) {
    // Pitch beyond 90 and gimbal lock come back as other angles for the same rotation.
    const Vector3 angles[] = {{100, 0, 0},  {135, 20, 40}, {90, 30, 40}, {-90, 30, 40},
                              {270, 10, 0}, {90, 0, 0},    {-270, 5, 5}, {179, 179, 179}};
    // These triples do not come back as they went in, so the check rebuilds a rotation from the
    // returned angles and compares rotations, not numbers.
    for (const Vector3& e : angles) {
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.eulerAngles();
        EXPECT_THAT(Quaternion::Euler(back), SameRotation(q, 2e-5f))
            << e.ToString() << " came back as " << back.ToString();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // A pitch past 90 is reported as its mirror, 180 - 100 = 80, with y and z each turned by 180
    // to make up for it.
    EXPECT_THAT(Quaternion::Euler(100, 0, 0).eulerAngles(), Vec3Near(Vector3(80, 180, 180), 1e-3f));
    // In gimbal lock z is 0 and y carries the turn: at x = 90, y and z turn against each other.
    EXPECT_THAT(Quaternion::Euler(90, 30, 40).eulerAngles(), Vec3Near(Vector3(90, 350, 0), 1e-2f));
    // At x = 90 the turn is y - z, 30 - 40 = -10, reported as 350. At x = -90 the two add up
    // instead: 30 + 40 = 70.
    EXPECT_THAT(Quaternion::Euler(-90, 30, 40).eulerAngles(), Vec3Near(Vector3(270, 70, 0), 1e-2f));
}

TEST(QuaternionMath, EulerAnglesNeverReturn360) {
    // Angles a hair below zero must wrap to just under 360 or to 0, never to 360 itself.
    for (float tiny : {-1e-5f, -1e-6f, -1e-7f, -1e-9f}) {
        // Floats just below 360 are about 3e-5 apart, so adding 360 to any of these small negative
        // angles in float rounds to exactly 360. A wrap that merely adds 360 would therefore break
        // the upper bound.
        const Vector3 back = Quaternion::Euler(tiny, tiny, tiny).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f) << tiny;
            EXPECT_LT(back[i], 360.0f) << tiny;
        }
    }
    EXPECT_EQ(Quaternion::identity().eulerAngles(), Vector3::zero());
    // A default-constructed quaternion is all zeros, not the identity, yet it must read as no
    // rotation and not as NaN.
    EXPECT_EQ(Quaternion().eulerAngles(), Vector3::zero());
}

TEST(QuaternionMath, LookRotationTurnsForwardOntoTheDirection) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity());
    EXPECT_THAT(Quaternion::LookRotation(Vector3::right()),
                SameRotation(Quaternion::Euler(0, 90, 0), 1e-6f));
    EXPECT_THAT(Quaternion::LookRotation({1, 0, 1}),
                SameRotation(Quaternion::Euler(0, 45, 0), 1e-6f));
    EXPECT_THAT(Quaternion::LookRotation(Vector3::down(), Vector3::forward()),
                SameRotation(Quaternion::Euler(90, 0, 0), 1e-6f));
    // Forward is already right, so the whole result is roll: -90 about Z carries up onto right.
    EXPECT_THAT(Quaternion::LookRotation(Vector3::forward(), Vector3::right()),
                SameRotation(Quaternion::Euler(0, 0, -90), 1e-6f));

    // The directions are not unit length and most of the up hints are not perpendicular to them,
    // so LookRotation has to normalise and straighten its inputs.
    const struct {
        Vector3 forward, up;
    } cases[] = {{{1, 2, 3}, {0, 1, 0}},
                 {{-4, 0.5f, -1}, {0, 1, 0}},
                 {{0, 0, -1}, {0.3f, 1, 0}},
                 {{2, -1, 0}, {1, 1, 1}}};
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        const Vector3 f = c.forward.normalized();
        EXPECT_THAT(q * Vector3::forward(), Vec3Near(f, 1e-6f));
        // Up stays in the plane of up and forward, on up's side.
        const Vector3 up = q * Vector3::up();
        EXPECT_NEAR(Vector3::Dot(up, f), 0.0f, 1e-6f);
        // Cross(c.up, f) is perpendicular to the plane of both vectors, so a zero dot product puts
        // the resulting up in that plane.
        EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.up, f)), 0.0f, 1e-5f);
        // An upside-down result would pass both dot checks above; this sign rules it out.
        EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
    }
}

TEST(QuaternionMath, LookRotationDegenerateInputs) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Up parallel to forward: still faces forward, by the smallest turn.
    const Quaternion q = Quaternion::LookRotation(Vector3::up());
    EXPECT_THAT(q * Vector3::forward(), Vec3Near(Vector3::up(), 1e-6f));
    EXPECT_THAT(q, SameRotation(Quaternion::Euler(-90, 0, 0), 1e-6f));
    // Forward and back are opposite, so half turns about many axes are equally short. Just the
    // facing direction is checked, not the roll.
    EXPECT_THAT(Quaternion::LookRotation(Vector3::back(), Vector3::back()) * Vector3::forward(),
                Vec3Near(Vector3::back(), 1e-6f));
}

TEST(QuaternionMath, SlerpInterpolatesAndSlerpUnclampedExtrapolates) {
    const Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 30, 0);
    EXPECT_THAT(Quaternion::Slerp(a, b, 0.5f), SameRotation(Quaternion::Euler(0, 15, 0), 1e-6f));
    EXPECT_THAT(Quaternion::Slerp(a, b, 2.0f), SameRotation(b, 1e-6f));
    EXPECT_THAT(Quaternion::Slerp(a, b, -1.0f), SameRotation(a, 1e-6f));
    EXPECT_THAT(Quaternion::SlerpUnclamped(a, b, 2.0f),
                SameRotation(Quaternion::Euler(0, 60, 0), 1e-6f));
    EXPECT_THAT(Quaternion::SlerpUnclamped(a, b, 3.5f),
                SameRotation(Quaternion::Euler(0, 105, 0), 1e-6f));
    EXPECT_THAT(Quaternion::SlerpUnclamped(a, b, -1.0f),
                SameRotation(Quaternion::Euler(0, -30, 0), 1e-6f));
    // About an arbitrary axis, between two arbitrary rotations.
    const Quaternion c = Quaternion::Euler(10, 20, 30);
    const Quaternion step = Quaternion::AngleAxis(12, {1, 2, 3});
    // step * c is c followed by 12 degrees about the axis, so a factor of 2.5 must give c followed
    // by 30 degrees about the same axis.
    EXPECT_THAT(Quaternion::SlerpUnclamped(c, step * c, 2.5f),
                SameRotation(Quaternion::AngleAxis(30, {1, 2, 3}) * c, 1e-5f));
    // q and -q are the same rotation: the shorter arc is taken either way.
    const Quaternion minusB{-b.x, -b.y, -b.z, -b.w};
    // Without flipping the sign of one end, the halfway point would lie on the long arc, 165
    // degrees the other way, instead of at 15.
    EXPECT_THAT(Quaternion::Slerp(a, minusB, 0.5f),
                SameRotation(Quaternion::Euler(0, 15, 0), 1e-6f));
    // Equal rotations and tiny steps stay well defined.
    EXPECT_THAT(Quaternion::SlerpUnclamped(c, c, 5.0f), SameRotation(c, 1e-6f));
    // The two rotations are 0.001 degrees apart. Their dot product rounds to 1 in float, and the
    // usual slerp weights would divide by a sine of almost 0.
    const Quaternion near = Quaternion::Euler(10, 20.001f, 30);
    EXPECT_THAT(Quaternion::SlerpUnclamped(c, near, 0.5f),
                SameRotation(Quaternion::Euler(10, 20.0005f, 30), 1e-6f));
}

TEST(QuaternionMath, AngleBetweenRotations) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f,
                1e-3f);
    // The shorter way round counts: 360 - 200 = 160.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 200, 0)), 160.0f,
                1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(10, 0, 0), Quaternion::Euler(10, 0, 1)), 1.0f,
                1e-2f);
    const Quaternion q = Quaternion::Euler(33, 44, 55);
    EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);
    // The dot product is -1 here, so its sign must be ignored to get 0 instead of a full turn.
    EXPECT_EQ(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f);
    // Dots above 0.999999 (under about 0.16 degrees) count as no angle.
    EXPECT_EQ(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0.05f, 0)), 0.0f);
    // An all-zero quaternion against a rotation: dot 0, half a turn.
    EXPECT_NEAR(Quaternion::Angle(Quaternion(), Quaternion::identity()), 180.0f, 1e-4f);
}

TEST(QuaternionMath, InverseUndoesTheRotation) {
    const Quaternion q = Quaternion::Euler(25, -130, 70);
    const Vector3 v(1, 2, 3);
    EXPECT_THAT(Quaternion::Inverse(q) * (q * v), Vec3Near(v, 1e-5f));
    EXPECT_THAT(Quaternion::Inverse(q) * q, SameRotation(Quaternion::identity(), 1e-6f));
    EXPECT_THAT(q * Quaternion::Inverse(q), SameRotation(Quaternion::identity(), 1e-6f));
    // A rotation's inverse is its conjugate, exactly.
    EXPECT_EQ(Quaternion::Inverse(Quaternion::Euler(90, 0, 0)), Quaternion::Euler(-90, 0, 0));
    EXPECT_EQ(Quaternion::Inverse(q), Quaternion(-q.x, -q.y, -q.z, q.w));
    // A longer quaternion is a true inverse too.
    const Quaternion twice{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
    EXPECT_THAT(Quaternion::Inverse(twice) * twice, SameRotation(Quaternion::identity(), 1e-6f));
    // Dividing by a squared length of 0 would give NaN; a zero quaternion yields zeros instead.
    EXPECT_EQ(Quaternion::Inverse(Quaternion()), Quaternion(-0.0f, -0.0f, -0.0f, 0.0f));
}

TEST(QuaternionMath, NormalizeAndRotateTowards) {
    EXPECT_EQ(Quaternion::Normalize(Quaternion()), Quaternion::identity());
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 2}), Quaternion::identity());
    EXPECT_EQ(Quaternion::Normalize({1, 1, 1, 1}), Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
    // The length is 5, giving 3/5 and 4/5. The member form changes q in place, while the static
    // one returns its result.
    Quaternion q{0, 3, 0, 4};
    q.Normalize();
    EXPECT_EQ(q, Quaternion(0, 0.6f, 0, 0.8f));

    const Quaternion from = Quaternion::identity(), to = Quaternion::Euler(0, 10, 0);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 0.5f)), 0.5f, 0.02f);
    // The step exceeds the 10 degree gap, so the target itself is returned, with no overshoot.
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 20.0f), to);
    EXPECT_THAT(Quaternion::FromToRotation(Vector3::up(), Vector3::right()) * Vector3::up(),
                Vec3Near(Vector3::right(), 1e-6f));
    // Opposite vectors have a zero cross product and so give no axis; FromToRotation must pick a
    // perpendicular one itself.
    EXPECT_THAT(Quaternion::FromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(),
                Vec3Near(Vector3::down(), 1e-6f));
}

// ---- Poses and matrices ----

TEST(PoseMath, AxesAndComposition) {
    const Pose p({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    EXPECT_THAT(p.forward(), Vec3Near(Vector3::right(), 1e-6f));
    EXPECT_THAT(p.right(), Vec3Near(Vector3::back(), 1e-6f));
    EXPECT_THAT(p.up(), Vec3Near(Vector3::up(), 1e-6f));
    const Pose local({0, 0, 2}, Quaternion::Euler(90, 0, 0));
    const Pose world = local.GetTransformedBy(p);
    // The parent turns (0, 0, 2) into (2, 0, 0) and then adds its position (1, 2, 3). The
    // rotations combine as parent times local, X first and then Y.
    EXPECT_THAT(world.position, Vec3Near(Vector3(3, 2, 3), 1e-6f));
    EXPECT_THAT(world.rotation, SameRotation(Quaternion::Euler(90, 90, 0), 1e-6f));
    // A default pose carries the all-zero rotation, so it differs from Pose::identity().
    EXPECT_EQ(Pose(), Pose(Vector3::zero(), Quaternion(0, 0, 0, 0)));
    EXPECT_EQ(Pose::identity().rotation, Quaternion::identity());
}

TEST(MatrixMath, TrsAppliesScaleThenRotationThenTranslation) {
    // The three scale factors differ, so scaling after the rotation instead of before it would
    // change the result.
    const Vector3 t(1, -2, 3), s(2, 3, 4);
    const Quaternion r = Quaternion::Euler(20, 40, 60);
    const Matrix4x4 m = Matrix4x4::TRS(t, r, s);
    const Vector3 p(0.5f, -1, 2);
    EXPECT_THAT(m.MultiplyPoint3x4(p), Vec3Near(t + r * Vector3::Scale(s, p), 1e-5f));
    EXPECT_THAT(m.MultiplyPoint(p), Vec3Near(t + r * Vector3::Scale(s, p), 1e-5f));
    // Vectors are directions, so the translation must not be added.
    EXPECT_THAT(m.MultiplyVector(p), Vec3Near(r * Vector3::Scale(s, p), 1e-5f));
    EXPECT_EQ(m.GetPosition(), t);
    // The determinant is the volume factor 2 * 3 * 4 = 24; rotation and translation leave it
    // unchanged.
    EXPECT_NEAR(m.determinant(), 24.0f, 1e-4f);
    const Matrix4x4 composed = Matrix4x4::Translate(t) * Matrix4x4::Rotate(r) * Matrix4x4::Scale(s);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(composed(i, j), m(i, j), 1e-6f) << i << "," << j;
    EXPECT_EQ(Matrix4x4::TRS(Vector3::zero(), Quaternion::identity(), Vector3::one()),
              Matrix4x4::identity());
}

TEST(MatrixMath, InverseOfGeneralAndSingularMatrices) {
    const Matrix4x4 trs = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 0.5f});
    Matrix4x4 general = trs;
    // Indices are row, then column. A bottom row other than 0 0 0 1 defeats an inverse that
    // handles just rotation, scale and translation.
    general(3, 0) = 0.1f;  // not affine
    general(3, 2) = -0.3f;
    for (const Matrix4x4& m : {trs, general, Matrix4x4::Perspective(60, 1.5f, 0.1f, 100)}) {
        const Matrix4x4 product = m * m.inverse();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(product(i, j), i == j ? 1.0f : 0.0f, 1e-5f);
    }
    Matrix4x4 singular = Matrix4x4::identity();
    // With the z axis flattened the determinant is 0 and no inverse exists. The zero matrix stands
    // for that case, so a caller can test for it.
    singular(2, 2) = 0.0f;
    EXPECT_EQ(singular.inverse(), Matrix4x4::zero());
    EXPECT_EQ(Matrix4x4::identity().inverse(), Matrix4x4::identity());
    EXPECT_EQ(trs.transpose().transpose(), trs);
    EXPECT_EQ(trs.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(trs.transpose().GetRow(3), Vector4(1, 2, 3, 1));
}

TEST(MatrixMath, PerspectiveMapsTheFrustumToMinusOneToOne) {
    const float fov = 60, aspect = 2, zNear = 0.5f, zFar = 50;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // The field of view is the full vertical angle, so the top edge at depth d is d * tan(30). The
    // side edge is that times the aspect: at depth 10, about 5.77 up and 11.55 across.
    const float t = std::tan(30.0f * Mathf::Deg2Rad);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, zNear}).z, -1.0f, 1e-6f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, zFar}).z, 1.0f, 1e-5f);
    // The edges of the view at depth 10.
    EXPECT_THAT(p.MultiplyPoint({10 * t * aspect, 10 * t, 10}),
                Vec3Near(Vector3(1, 1, p.MultiplyPoint({0, 0, 10}).z), 1e-6f));
    EXPECT_THAT(p.MultiplyPoint({-10 * t * aspect, -10 * t, 10}),
                Vec3Near(Vector3(-1, -1, p.MultiplyPoint({0, 0, 10}).z), 1e-6f));
    // Clip w is the camera-space depth.
    EXPECT_EQ((p * Vector4(1, 2, 7, 1)).w, 7.0f);
}

// ---- Rectangles ----

TEST(RectMath, ContainsIsHalfOpen) {
    // The arguments are corner and size, so the maxima are 10 + 100 and 20 + 50. Minimum edges
    // belong to the rectangle and maximum edges do not, so two rectangles side by side never both
    // contain a point on their shared edge.
    const Rect r(10, 20, 100, 50);
    EXPECT_EQ(r.center(), Vector2(60, 45));
    EXPECT_EQ(r.xMax(), 110.0f);
    EXPECT_EQ(r.yMax(), 70.0f);
    EXPECT_TRUE(r.Contains(Vector2(10, 20)));
    EXPECT_TRUE(r.Contains(Vector2(109.9f, 69.9f)));
    EXPECT_FALSE(r.Contains(Vector2(110, 30)));
    EXPECT_FALSE(r.Contains(Vector2(50, 70)));
    EXPECT_FALSE(r.Contains(Vector2(9.9f, 30)));
    EXPECT_TRUE(r.Contains(Vector3(50, 30, -100)));
    // A flipped rectangle holds nothing unless asked to read it both ways.
    const Rect flipped(110, 70, -100, -50);
    // This covers the same area as r, written from the opposite corner with a negative size. The
    // plain test finds no x that is at least 110 and below 10; passing true sorts the edges out
    // first.
    EXPECT_FALSE(flipped.Contains(Vector2(50, 30)));
    EXPECT_TRUE(flipped.Contains(Vector2(50, 30), true));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
    EXPECT_TRUE(r.Overlaps(Rect(100, 60, 50, 50)));
    EXPECT_FALSE(r.Overlaps(Rect(110, 20, 10, 10)));  // only touching
}
