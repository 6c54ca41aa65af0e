// Ray tests against boxes: hit distance, point and normal; misses; rays from inside; rotated,
// offset and scaled boxes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Bounds.hpp"
#include "engine/core/BoxCollider.hpp"
#include "engine/core/CameraProjection.hpp"
#include "engine/core/Mathf.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Ray.hpp"
#include "engine/core/RaycastHit.hpp"
#include "tests/engine/MathTestSupport.hpp"

using Halvorn::engine::Bounds;
using Halvorn::engine::BoxCollider;
using Halvorn::engine::CameraProjection;
using Halvorn::engine::Mathf;
using Halvorn::engine::Pose;
using Halvorn::engine::Quaternion;
using Halvorn::engine::Ray;
using Halvorn::engine::RaycastHit;
using Halvorn::engine::Vector3;
using mathtest::Vec3Near;

namespace {

// A 1 m cube centred 5 m in front of the origin.
BoxCollider cubeAhead() {
    BoxCollider box;
    box.pose = Pose({0, 0, 5}, Quaternion::identity());
    return box;
}

}  // namespace

TEST(BoxColliderRaycast, HitReportsExactDistancePointAndNormal) {
    const BoxCollider box = cubeAhead();
    RaycastHit hit;
    ASSERT_TRUE(box.Raycast(Ray({0, 0, 0}, Vector3::forward()), Mathf::Infinity, hit));
    EXPECT_EQ(hit.distance, 4.5f);
    EXPECT_EQ(hit.point, Vector3(0, 0, 4.5f));
    EXPECT_EQ(hit.normal, Vector3::back());

    // From the side and from above, off-centre.
    ASSERT_TRUE(box.Raycast(Ray({-3, 0.2f, 5.1f}, Vector3::right()), Mathf::Infinity, hit));
    EXPECT_EQ(hit.distance, 2.5f);
    EXPECT_EQ(hit.normal, Vector3::left());
    ASSERT_TRUE(box.Raycast(Ray({0.25f, 10, 5}, Vector3::down()), Mathf::Infinity, hit));
    EXPECT_EQ(hit.distance, 9.5f);
    EXPECT_EQ(hit.point, Vector3(0.25f, 0.5f, 5));
    EXPECT_EQ(hit.normal, Vector3::up());

    // A slanted ray: 3-4-5 triangle onto the front face.
    ASSERT_TRUE(box.Raycast(Ray({-0.3f, 0, 0.5f}, {3, 0, 40}), Mathf::Infinity, hit));
    EXPECT_NEAR(hit.distance, std::sqrt(0.3f * 0.3f + 4.0f * 4.0f), 1e-5f);
    EXPECT_THAT(hit.point, Vec3Near(Vector3(0, 0, 4.5f), 1e-5f));
    EXPECT_EQ(hit.normal, Vector3::back());
}

TEST(BoxColliderRaycast, MaxDistanceIsInclusive) {
    const BoxCollider box = cubeAhead();
    const Ray ray({0, 0, 0}, Vector3::forward());
    RaycastHit hit;
    EXPECT_TRUE(box.Raycast(ray, 4.5f, hit));
    EXPECT_FALSE(box.Raycast(ray, 4.4999995f, hit));
    EXPECT_FALSE(box.Raycast(ray, 0.0f, hit));
    EXPECT_FALSE(box.Raycast(ray, -1.0f, hit));
}

TEST(BoxColliderRaycast, MissesLeaveTheHitAlone) {
    const BoxCollider box = cubeAhead();
    const Ray misses[] = {
        Ray({0, 0, 0}, Vector3::back()),         // pointing away
        Ray({0, 0, 10}, Vector3::forward()),     // box behind the origin
        Ray({0.6f, 0, 0}, Vector3::forward()),   // passes beside
        Ray({0, 0.51f, 0}, Vector3::forward()),  // passes above, parallel to the top face
        Ray({-5, 0, 0}, {1, 0, 0.5f}),           // crosses the box's depth off to the side
        Ray({0, 0, 0}, Vector3::zero()),         // no direction
    };
    for (const Ray& ray : misses) {
        RaycastHit hit;
        hit.distance = 123.0f;
        EXPECT_FALSE(box.Raycast(ray, Mathf::Infinity, hit))
            << ray.origin.ToString() << " " << ray.direction.ToString();
        EXPECT_EQ(hit.distance, 123.0f);
    }
    // Grazing the edge along a face counts.
    RaycastHit hit;
    EXPECT_TRUE(box.Raycast(Ray({0.5f, 0, 0}, Vector3::forward()), Mathf::Infinity, hit));
    EXPECT_EQ(hit.distance, 4.5f);
}

TEST(BoxColliderRaycast, RayFromInsideHitsAtOnce) {
    const BoxCollider box = cubeAhead();
    const Ray ray({0.1f, -0.2f, 5.3f}, {1, 1, 0});
    RaycastHit hit;
    ASSERT_TRUE(box.Raycast(ray, Mathf::Infinity, hit));
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.point, ray.origin);
    EXPECT_THAT(hit.normal, Vec3Near(-ray.direction, 1e-6f));
    // Even with no length allowed.
    EXPECT_TRUE(box.Raycast(ray, 0.0f, hit));
    // Starting on the surface, pointing in: a hit at 0 through that face.
    ASSERT_TRUE(box.Raycast(Ray({0, 0, 4.5f}, Vector3::forward()), Mathf::Infinity, hit));
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.normal, Vector3::back());
}

TEST(BoxColliderRaycast, RotatedBox) {
    // A 2 m cube at the origin turned 45 degrees about Y: its front edge points at -Z.
    BoxCollider box;
    box.size = {2, 2, 2};
    box.pose = Pose(Vector3::zero(), Quaternion::Euler(0, 45, 0));
    const float s = std::sqrt(0.5f);
    RaycastHit hit;
    // Slightly right of the edge: the face whose normal is the box's right axis.
    ASSERT_TRUE(box.Raycast(Ray({0.3f, 0, -5}, Vector3::forward()), Mathf::Infinity, hit));
    EXPECT_NEAR(hit.distance, 5.0f + 0.3f - std::sqrt(2.0f), 1e-5f);
    EXPECT_THAT(hit.normal, Vec3Near(Vector3(s, 0, -s), 1e-6f));
    EXPECT_THAT(hit.normal, Vec3Near(box.pose.right(), 1e-6f));
    // Slightly left: the back face.
    ASSERT_TRUE(box.Raycast(Ray({-0.3f, 0, -5}, Vector3::forward()), Mathf::Infinity, hit));
    EXPECT_NEAR(hit.distance, 5.0f + 0.3f - std::sqrt(2.0f), 1e-5f);
    EXPECT_THAT(hit.normal, Vec3Near(Vector3(-s, 0, -s), 1e-6f));
    // An axis-aligned box of the same size would be hit here; the turned one is not.
    EXPECT_FALSE(box.Raycast(Ray({0.9f, 5, 0.9f}, Vector3::down()), Mathf::Infinity, hit));
    // Through the corner region that only the turned box covers.
    EXPECT_TRUE(box.Raycast(Ray({1.3f, 0, -5}, Vector3::forward()), Mathf::Infinity, hit));
}

TEST(BoxColliderRaycast, CentreOffsetRotationAndScaleCombine) {
    // Local centre (0, 0, 1), turned a quarter about Y: the centre moves to world (1, 0, 4).
    BoxCollider box;
    box.center = {0, 0, 1};
    box.size = {1, 1, 2};
    box.pose = Pose({0, 0, 4}, Quaternion::Euler(0, 90, 0));
    EXPECT_THAT(box.worldCenter(), Vec3Near(Vector3(1, 0, 4), 1e-6f));
    RaycastHit hit;
    // Local x (size 1) now runs along world -Z: the front face is at z = 3.5.
    ASSERT_TRUE(box.Raycast(Ray({1, 0, 0}, Vector3::forward()), Mathf::Infinity, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-6f);
    EXPECT_THAT(hit.normal, Vec3Near(Vector3::back(), 1e-6f));
    // Local z (size 2) runs along world +X: the box spans x 0..2.
    EXPECT_TRUE(box.Raycast(Ray({1.9f, 0, 0}, Vector3::forward()), Mathf::Infinity, hit));
    EXPECT_FALSE(box.Raycast(Ray({2.1f, 0, 0}, Vector3::forward()), Mathf::Infinity, hit));

    // Scale stretches size and centre; a negative scale mirrors without turning the box inside
    // out.
    BoxCollider scaled;
    scaled.center = {1, 0, 0};
    scaled.scale = {-2, 1, 1};
    EXPECT_EQ(scaled.worldCenter(), Vector3(-2, 0, 0));
    ASSERT_TRUE(scaled.Raycast(Ray({-10, 0, 0}, Vector3::right()), Mathf::Infinity, hit));
    EXPECT_EQ(hit.distance, 7.0f);
    EXPECT_EQ(hit.normal, Vector3::left());
}

TEST(BoxColliderRaycast, FlatBoxIsHitOnItsPlane) {
    // A pattern-sized quad with no depth, facing the camera.
    BoxCollider quad;
    quad.size = {0.2f, 0.2f, 0};
    quad.pose = Pose({0, 0, 0.75f}, Quaternion::identity());
    RaycastHit hit;
    ASSERT_TRUE(quad.Raycast(Ray({0.05f, -0.05f, 0}, Vector3::forward()), Mathf::Infinity, hit));
    EXPECT_EQ(hit.distance, 0.75f);
    EXPECT_EQ(hit.normal, Vector3::back());
    EXPECT_FALSE(quad.Raycast(Ray({0.11f, 0, 0}, Vector3::forward()), Mathf::Infinity, hit));
    // A zero rotation (an unset pose) counts as no rotation.
    quad.pose.rotation = Quaternion();
    EXPECT_TRUE(quad.Raycast(Ray({0.05f, -0.05f, 0}, Vector3::forward()), Mathf::Infinity, hit));
}

TEST(BoxColliderRaycast, CameraCentreRayHitsTheBoxItLooksAt) {
    CameraProjection camera;
    camera.pixelWidth = 1080;
    camera.pixelHeight = 2400;
    camera.nearClipPlane = 0.1f;
    camera.pose = Pose({0.5f, 1.2f, -1}, Quaternion::Euler(10, -25, 0));
    BoxCollider box;
    box.size = {0.3f, 0.3f, 0.01f};
    box.pose = Pose(camera.pose.position + camera.pose.forward() * 2.0f, camera.pose.rotation);
    RaycastHit hit;
    ASSERT_TRUE(box.Raycast(camera.ScreenPointToRay({540, 1200}), Mathf::Infinity, hit));
    // Measured from the ray's origin on the near plane.
    EXPECT_NEAR(hit.distance, 2.0f - 0.005f - 0.1f, 1e-5f);
    EXPECT_THAT(hit.normal, Vec3Near(-camera.pose.forward(), 1e-5f));
    EXPECT_FALSE(box.Raycast(camera.ScreenPointToRay({0, 0}), Mathf::Infinity, hit));
}

TEST(BoxColliderRaycast, WorldBoundsEncloseTheTurnedBox) {
    BoxCollider box;
    box.pose = Pose({1, 2, 3}, Quaternion::Euler(0, 45, 0));
    const Bounds b = box.bounds();
    EXPECT_THAT(b.center, Vec3Near(Vector3(1, 2, 3), 1e-6f));
    EXPECT_THAT(b.extents, Vec3Near(Vector3(std::sqrt(0.5f), 0.5f, std::sqrt(0.5f)), 1e-6f));
}

TEST(BoundsTest, IntersectRayContainsAndEncapsulate) {
    Bounds b({0, 0, 5}, {1, 2, 1});
    EXPECT_EQ(b.extents, Vector3(0.5f, 1, 0.5f));
    EXPECT_EQ(b.min(), Vector3(-0.5f, -1, 4.5f));
    EXPECT_EQ(b.max(), Vector3(0.5f, 1, 5.5f));
    float distance = -1;
    EXPECT_TRUE(b.IntersectRay(Ray({0, 0.9f, 0}, Vector3::forward()), distance));
    EXPECT_EQ(distance, 4.5f);
    EXPECT_FALSE(b.IntersectRay(Ray({0, 1.1f, 0}, Vector3::forward())));
    EXPECT_TRUE(b.IntersectRay(Ray({0, 0, 5}, Vector3::up()), distance));
    EXPECT_EQ(distance, 0.0f);
    EXPECT_TRUE(b.Contains({0.5f, -1, 5}));  // faces included
    EXPECT_FALSE(b.Contains({0.5f, -1.01f, 5}));
    b.Encapsulate({2, 0, 0});
    EXPECT_EQ(b.min(), Vector3(-0.5f, -1, 0));
    EXPECT_EQ(b.max(), Vector3(2, 1, 5.5f));
}
