// The camera and collider components: projections through a transform hierarchy, main-camera
// selection, and ray tests against rotated and scaled boxes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Camera.hpp"
#include "engine/core/Collider.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "tests/engine/MathTestSupport.hpp"

#include <cmath>
#include <string>
#include <vector>

using namespace Halvorn::engine;
using mathtest::Vec3Near;

namespace {

constexpr float kTol = 1e-3f;

// A camera 1 unit above a rig at (10, 0, 0) that is turned to look along +X and scaled by 2:
// the camera sits at (10, 2, 0) and looks along +X, its right pointing along -Z.
class CameraRigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetResolution(1000, 500);
        GameObject* rig = GameObject::Create("Rig");
        rig->transform().SetPosition({10, 0, 0});
        rig->transform().SetRotation(Quaternion::Euler(0, 90, 0));
        rig->transform().SetLocalScale({2, 2, 2});
        GameObject* cam = GameObject::Create("Camera", &rig->transform());
        cam->transform().SetLocalPosition({0, 1, 0});
        camera = cam->AddComponent<Camera>();
    }
    Player player;
    Camera* camera = nullptr;
};

TEST_F(CameraRigTest, ProjectsWithTheWorldPoseOfItsTransform) {
    ASSERT_THAT(camera->transform().position(), Vec3Near(Vector3(10, 2, 0), kTol));
    EXPECT_EQ(camera->pixelWidth(), 1000);
    EXPECT_EQ(camera->pixelHeight(), 500);

    // Straight ahead: the screen centre, at the true distance (the rig's scale plays no part).
    EXPECT_THAT(camera->WorldToScreenPoint({14, 2, 0}), Vec3Near(Vector3(500, 250, 4), kTol));
    // One unit to the camera's right at depth 4: half width there is 4 tan 30 deg x aspect 2.
    const float halfWidth = 4.0f * std::tan(30.0f * 3.14159265f / 180.0f) * 2.0f;
    const float vx = 0.5f + 0.5f / halfWidth;
    EXPECT_THAT(camera->WorldToViewportPoint({14, 2, -1}), Vec3Near(Vector3(vx, 0.5f, 4), kTol));
    EXPECT_THAT(camera->WorldToScreenPoint({14, 2, -1}),
                Vec3Near(Vector3(vx * 1000, 250, 4), 0.05f));
    // Behind the camera: negative depth.
    EXPECT_LT(camera->WorldToViewportPoint({6, 2, 0}).z, 0.0f);

    // Back from the screen to the world, and the rays through the centre.
    EXPECT_THAT(camera->ScreenToWorldPoint({vx * 1000, 250, 4}),
                Vec3Near(Vector3(14, 2, -1), kTol));
    EXPECT_THAT(camera->ScreenToWorldPoint({500, 250, 0}), Vec3Near(Vector3(10, 2, 0), kTol));
    const Ray screenRay = camera->ScreenPointToRay({500, 250, 0});
    EXPECT_THAT(screenRay.origin, Vec3Near(Vector3(10.3f, 2, 0), kTol));
    EXPECT_THAT(screenRay.direction, Vec3Near(Vector3(1, 0, 0), kTol));
    // The viewport ray through the same point passes through (14, 2, -1).
    const Ray viewportRay = camera->ViewportPointToRay({vx, 0.5f, 0});
    const Vector3 p(14, 2, -1);
    const Vector3 closest =
        viewportRay.GetPoint(Vector3::Dot(p - viewportRay.origin, viewportRay.direction));
    EXPECT_THAT(closest, Vec3Near(p, kTol));
}

TEST_F(CameraRigTest, FollowsItsParentAndTheScreen) {
    // The rig turns back to look along +Z; the camera follows without being touched.
    camera->transform().parent()->SetRotation(Quaternion::identity());
    EXPECT_THAT(camera->WorldToScreenPoint({10, 2, 5}), Vec3Near(Vector3(500, 250, 5), kTol));
    Screen::SetResolution(600, 800);
    EXPECT_THAT(camera->WorldToScreenPoint({10, 2, 5}), Vec3Near(Vector3(300, 400, 5), kTol));
    EXPECT_NEAR(camera->aspect(), 0.75f, 1e-6f);
}

TEST(CameraMainTest, IsTheFirstEnabledActiveCameraTaggedMainCamera) {
    Player player;
    EXPECT_EQ(Camera::main(), nullptr);

    auto make = [](const std::string& name, const std::string& tag) {
        GameObject* o = GameObject::Create(name);
        o->tag = tag;
        return o->AddComponent<Camera>();
    };
    make("Untagged", "Untagged");
    Camera* disabled = make("Disabled", Camera::MainCameraTag);
    disabled->SetEnabled(false);
    Camera* inactive = make("Inactive", Camera::MainCameraTag);
    inactive->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);

    Camera* first = make("First", Camera::MainCameraTag);
    Camera* second = make("Second", Camera::MainCameraTag);
    EXPECT_EQ(Camera::main(), first);

    inactive->gameObject().SetActive(true);  // created before the others: it comes first again
    EXPECT_EQ(Camera::main(), inactive);
    Object::Destroy(&inactive->gameObject());
    player.Step();  // gone at the end of the frame
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().tag = "Untagged";
    EXPECT_EQ(Camera::main(), second);
}

// A unit box on a child of a parent at (0, 0, 10) that is turned a quarter about Y; parent and
// child each scale x by 2, so the box is 4 long along the box's x axis, which the turn lays along
// world -Z: it spans z 8..12 and x -0.5..0.5 (without the turn it would span z 9.5..10.5).
class ColliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* parent = GameObject::Create("Parent");
        parent->transform().SetPosition({0, 0, 10});
        parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
        parent->transform().SetLocalScale({2, 1, 1});
        GameObject* child = GameObject::Create("Box", &parent->transform());
        child->transform().SetLocalScale({2, 1, 1});
        collider = child->AddComponent<Collider>();
    }
    Player player;
    Collider* collider = nullptr;
};

TEST_F(ColliderTest, RaycastHitsTheRotatedScaledBox) {
    RaycastHit hit;
    ASSERT_TRUE(collider->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, Mathf::Infinity));
    EXPECT_NEAR(hit.distance, 8.0f, kTol);
    EXPECT_THAT(hit.point, Vec3Near(Vector3(0, 0, 8), kTol));
    EXPECT_THAT(hit.normal, Vec3Near(Vector3(0, 0, -1), kTol));

    // From the side: the box is 1 deep along x.
    ASSERT_TRUE(collider->Raycast(Ray({-5, 0, 11.5f}, {1, 0, 0}), hit, Mathf::Infinity));
    EXPECT_NEAR(hit.distance, 4.5f, kTol);

    struct Case {
        const char* what;
        Ray ray;
        float maxDistance;
        bool hits;
    };
    const std::vector<Case> cases{
        {"passes beside the box (it is only 1 wide along x)", Ray({1, 0, 0}, {0, 0, 1}),
         Mathf::Infinity, false},
        {"points away", Ray({0, 0, 0}, {0, 0, -1}), Mathf::Infinity, false},
        {"stops short", Ray({0, 0, 0}, {0, 0, 1}), 7.9f, false},
        {"reaches exactly", Ray({0, 0, 0}, {0, 0, 1}), 8.0f, true},
        {"starts inside", Ray({0, 0, 11.9f}, {0, 1, 0}), Mathf::Infinity, true},
    };
    for (const Case& c : cases) {
        RaycastHit h;
        h.distance = -1.0f;
        EXPECT_EQ(collider->Raycast(c.ray, h, c.maxDistance), c.hits) << c.what;
        if (!c.hits) {
            EXPECT_EQ(h.distance, -1.0f) << c.what << ": a miss leaves the hit alone";
        }
    }
    EXPECT_NEAR(collider->bounds().min().z, 8.0f, kTol);
    EXPECT_NEAR(collider->bounds().max().x, 0.5f, kTol);
}

TEST_F(ColliderTest, DisabledOrInactiveCollidersAreNotHit) {
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    collider->SetEnabled(false);
    EXPECT_FALSE(collider->Raycast(ray, hit));
    collider->SetEnabled(true);
    collider->transform().parent()->gameObject().SetActive(false);
    EXPECT_FALSE(collider->Raycast(ray, hit));
    collider->transform().parent()->gameObject().SetActive(true);
    EXPECT_TRUE(collider->Raycast(ray, hit));
}

TEST_F(ColliderTest, CenterAndSizeAreScaledWithTheObject) {
    // Local centre 0.5 along x becomes 2 world units along -Z; a local size 0.5 along x, 2 units.
    collider->center = {0.5f, 0, 0};
    collider->size = {0.5f, 1, 1};
    RaycastHit hit;
    ASSERT_TRUE(collider->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 7.0f, kTol);
}

}  // namespace
