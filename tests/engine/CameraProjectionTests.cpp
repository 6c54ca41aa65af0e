// Projection of a perspective camera: screen pixels from the lower left, viewport 0..1, z as the
// distance along the camera's forward axis.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CameraProjection.hpp"
#include "engine/core/Mathf.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector3.hpp"
#include "tests/engine/MathTestSupport.hpp"

using Halvorn::engine::CameraProjection;
using Halvorn::engine::Mathf;
using Halvorn::engine::Pose;
using Halvorn::engine::Quaternion;
using Halvorn::engine::Ray;
using Halvorn::engine::Vector3;
using Halvorn::engine::Vector4;
using mathtest::Vec3Near;

namespace {

// A portrait phone camera, away from the origin and turned.
class CameraProjectionTest : public testing::Test {
  protected:
    // The three turns and the offset keep the camera's axes off the world's, so a swapped axis or
    // a wrong sign shows. The size gives an aspect of 1080 / 1920 = 0.5625 and a centre at (540,
    // 960), and half the field of view is 30 degrees.
    CameraProjectionTest() {
        camera.fieldOfView = 60.0f;
        camera.nearClipPlane = 0.1f;
        camera.farClipPlane = 100.0f;
        camera.pixelWidth = 1080;
        camera.pixelHeight = 1920;
        camera.pose = Pose({1, 1.5f, -2}, Quaternion::Euler(15, 40, 5));
    }

    // The pose's own axes let the tests build expected points in world space without using the
    // projection that they check.
    Vector3 forward() const { return camera.pose.forward(); }
    Vector3 up() const { return camera.pose.up(); }
    Vector3 right() const { return camera.pose.right(); }

    CameraProjection camera;
};

}  // namespace

TEST_F(CameraProjectionTest, ScreenCentreIsTheForwardAxis) {
    for (float d : {0.5f, 2.0f, 30.0f}) {
        const Vector3 onAxis = camera.pose.position + forward() * d;
        EXPECT_THAT(camera.WorldToScreenPoint(onAxis), Vec3Near(Vector3(540, 960, d), 1e-3f));
        EXPECT_THAT(camera.WorldToViewportPoint(onAxis), Vec3Near(Vector3(0.5f, 0.5f, d), 1e-6f));
    }
    const Ray ray = camera.ScreenPointToRay({540, 960});
    EXPECT_THAT(ray.direction, Vec3Near(forward(), 1e-6f));
    // The ray starts on the near clip plane.
    EXPECT_THAT(ray.origin, Vec3Near(camera.pose.position + forward() * 0.1f, 1e-6f));
    const Ray viewportRay = camera.ViewportPointToRay({0.5f, 0.5f});
    // Half of 1080 is 540 and half of 1920 is 960, so the viewport centre and the pixel used above
    // describe the same ray.
    EXPECT_EQ(viewportRay, ray);
}

TEST_F(CameraProjectionTest, ScreenOriginIsLowerLeftAndZIsDepthAlongForward) {
    const Vector3 ahead = camera.pose.position + forward() * 4.0f;
    // At depth 4 the half height is 4 tan 30 deg = 2.309, so half a unit up moves y by 0.5 / 2.309
    // x 960, about 208 pixels, to about 1168. Half a unit right moves x by the same 208 pixels, to
    // about 748, since pixels are square.
    const Vector3 above = camera.WorldToScreenPoint(ahead + up() * 0.5f);
    const Vector3 toRight = camera.WorldToScreenPoint(ahead + right() * 0.5f);
    EXPECT_GT(above.y, 960.0f);
    EXPECT_NEAR(above.x, 540.0f, 1e-3f);
    EXPECT_GT(toRight.x, 540.0f);
    EXPECT_NEAR(toRight.y, 960.0f, 1e-3f);
    // Sideways offsets do not change z: it is the depth, not the distance from the camera.
    EXPECT_NEAR(toRight.z, 4.0f, 1e-5f);
    // This point is sqrt(16 + 9 + 4), about 5.39 units, from the camera, yet its z must stay 4.
    EXPECT_NEAR(camera.WorldToScreenPoint(ahead + right() * 3 + up() * 2).z, 4.0f, 1e-5f);
    // Behind the camera z is negative.
    EXPECT_NEAR(camera.WorldToScreenPoint(camera.pose.position - forward() * 2.0f).z, -2.0f, 1e-5f);
}

TEST_F(CameraProjectionTest, ViewportCornersSpanTheFieldOfView) {
    // From the camera, the top edge is half the vertical field of view above the axis and the
    // side edges follow the aspect ratio.
    const float t = std::tan(30.0f * Mathf::Deg2Rad);
    // At depth 5 the half height is 5 x 0.577 = 2.887 and the half width is that times 0.5625, or
    // 1.624.
    const float aspect = 1080.0f / 1920.0f;
    const struct {
        // The signs sx and sy say which way a corner lies along right and up. They equal 2v - 1,
        // so viewport 0 gives -1 and viewport 1 gives 1.
        float vx, vy, sx, sy;
    } corners[] = {{0, 0, -1, -1}, {1, 0, 1, -1}, {0, 1, -1, 1}, {1, 1, 1, 1}};
    for (const auto& c : corners) {
        const Vector3 world = camera.ViewportToWorldPoint({c.vx, c.vy, 5.0f});
        const Vector3 expected = camera.pose.position + forward() * 5.0f +
                                 right() * (c.sx * 5.0f * t * aspect) + up() * (c.sy * 5.0f * t);
        EXPECT_THAT(world, Vec3Near(expected, 1e-5f));
        EXPECT_THAT(camera.WorldToViewportPoint(world), Vec3Near(Vector3(c.vx, c.vy, 5.0f), 1e-5f));
        EXPECT_THAT(camera.WorldToScreenPoint(world),
                    Vec3Near(Vector3(c.vx * 1080, c.vy * 1920, 5.0f), 1e-2f));
    }
    // The middle of the top edge is used because only the vertical angle counts there: half of 60
    // degrees. A corner also leans sideways and would give about 33.5 degrees.
    EXPECT_NEAR(Vector3::Angle(camera.ViewportPointToRay({0.5f, 1.0f}).direction, forward()), 30.0f,
                1e-3f);
}

TEST_F(CameraProjectionTest, WorldToScreenToWorldRoundTrips) {
    const Vector3 points[] = {{1, 1.5f, 3}, {4, -2, 10}, {-1.2f, 2.2f, 0.5f}, {30, 10, 40}};
    for (const Vector3& p : points) {
        const Vector3 screen = camera.WorldToScreenPoint(p);
        // The point has to lie in front of the camera, or the trip back through the screen would
        // not be the case meant here.
        ASSERT_GT(screen.z, 0.0f) << p.ToString();
        // Float rounding grows with the size of the coordinates, so the tolerance does too: (30,
        // 10, 40) is about 51 long and is allowed about 0.005.
        EXPECT_THAT(camera.ScreenToWorldPoint(screen), Vec3Near(p, 1e-4f * (1 + p.magnitude())))
            << p.ToString();
        EXPECT_THAT(camera.ViewportToWorldPoint(camera.WorldToViewportPoint(p)),
                    Vec3Near(p, 1e-4f * (1 + p.magnitude())));
    }
    // And the other way, from pixels.
    const Vector3 pixel(123, 1700, 7.5f);
    // The tolerance is in pixels here. At depth 7.5 one world unit covers about 222 pixels, so a
    // world error of 0.00001 already becomes about 0.002 pixels.
    EXPECT_THAT(camera.WorldToScreenPoint(camera.ScreenToWorldPoint(pixel)),
                Vec3Near(pixel, 1e-2f));
}

TEST_F(CameraProjectionTest, DepthZeroGivesTheCameraPositionExactly) {
    // The visible cross-section shrinks to a point at depth zero, so the pixel no longer matters
    // and two far-apart pixels give the same position.
    EXPECT_EQ(camera.ScreenToWorldPoint({0.5f, 0.5f, 0}), camera.pose.position);
    EXPECT_EQ(camera.ScreenToWorldPoint({900, 10, 0}), camera.pose.position);
}

TEST_F(CameraProjectionTest, ScreenRayPassesThroughThePointsOfItsPixel) {
    const Vector3 pixel(200, 1500, 0);
    const Ray ray = camera.ScreenPointToRay(pixel);
    EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-6f);
    // The first depth is the near plane, where the point coincides with the ray's origin. The
    // offset is then almost zero, which is why the dot product below may be very slightly
    // negative.
    for (float depth : {0.1f, 1.0f, 25.0f}) {
        const Vector3 p = camera.ScreenToWorldPoint({pixel.x, pixel.y, depth});
        const Vector3 fromOrigin = p - ray.origin;
        // With a unit direction, the length of the cross product is the point's distance from the
        // ray's line. The dot product then makes sure that the point is not behind the origin.
        EXPECT_NEAR(Vector3::Cross(ray.direction, fromOrigin).magnitude(), 0.0f, 1e-5f);
        EXPECT_GE(Vector3::Dot(ray.direction, fromOrigin), -1e-6f);
    }
    // The ray's origin is the pixel's point on the near plane.
    EXPECT_THAT(ray.origin, Vec3Near(camera.ScreenToWorldPoint({pixel.x, pixel.y, 0.1f}), 1e-6f));
}

TEST_F(CameraProjectionTest, MatricesAgreeWithTheProjection) {
    const Vector3 p(2, 0.5f, 6);
    // Camera space keeps z positive in front of the camera, so z can be compared directly with the
    // viewport depth below.
    const Vector3 c = camera.worldToCameraMatrix().MultiplyPoint3x4(p);
    EXPECT_THAT(
        c, Vec3Near(Quaternion::Inverse(camera.pose.rotation) * (p - camera.pose.position), 1e-5f));
    EXPECT_NEAR(c.z, camera.WorldToViewportPoint(p).z, 1e-5f);
    // The projected x and y run from -1 to 1, and (n + 1) / 2 maps them to the viewport's 0..1: 0
    // becomes 0.5.
    const Vector3 ndc = camera.projectionMatrix().MultiplyPoint(c);
    const Vector3 viewport = camera.WorldToViewportPoint(p);
    EXPECT_NEAR((ndc.x + 1) * 0.5f, viewport.x, 1e-5f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f, viewport.y, 1e-5f);
    const auto identity = camera.worldToCameraMatrix() * camera.cameraToWorldMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(identity(i, j), i == j ? 1.0f : 0.0f, 1e-6f);
    // Points on the near and far planes land on the ends of the depth range.
    EXPECT_NEAR(camera.projectionMatrix().MultiplyPoint({0, 0, 0.1f}).z, -1.0f, 1e-5f);
    // Together with the near plane's -1 this fixes a depth range of -1..1, reached with positive
    // camera-space z.
    EXPECT_NEAR(camera.projectionMatrix().MultiplyPoint({0, 0, 100.0f}).z, 1.0f, 1e-4f);
}

TEST(CameraProjectionDefaults, IdentityCameraLooksDownPlusZ) {
    CameraProjection camera;
    EXPECT_EQ(camera.pose, Pose::identity());
    // This pixel is the screen centre only for a default size of 1920 x 1080, which the aspect
    // check below agrees with.
    EXPECT_EQ(camera.ScreenPointToRay({960, 540}).direction, Vector3::forward());
    EXPECT_THAT(camera.WorldToViewportPoint({0, 0, 3}), Vec3Near(Vector3(0.5f, 0.5f, 3), 0));
    EXPECT_NEAR(camera.aspect(), 16.0f / 9.0f, 1e-6f);
}
