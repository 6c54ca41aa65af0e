// Placement in the access-point scene with a fake raycast service and scene anchors: the search
// over frames, the proxy check under the screen ray, the content at the anchor; the road from
// standing still to the experience; the small components of the content.
#include <gtest/gtest.h>

#include "ap/APAnchor.hpp"
#include "ap/APCanvas.hpp"
#include "ap/AP_Detector.hpp"
#include "ap/Anchorer.hpp"
#include "ap/MovementChecker.hpp"
#include "ap/PlacementController.hpp"
#include "ap/ProgressLoader.hpp"
#include "ap/ProxyAnchor.hpp"
#include "ap/RotateTowardsCamera.hpp"
#include "ap/scene/ApPlacementTemplates.hpp"
#include "engine/core/Camera.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ARAnchor.hpp"
#include "engine/platform/ARPointCloud.hpp"
#include "engine/platform/FeaturePoints.hpp"
#include "engine/platform/Raycasts.hpp"
#include "engine/platform/SceneAnchors.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/ui/Text.hpp"
#include "tests/ap/ApSceneFixture.hpp"

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Halvorn::AP_RF_AR;
using Halvorn::engine::Pose;
using Halvorn::engine::Quaternion;
using Halvorn::engine::Vector2;
using Halvorn::engine::Vector3;

// Hits where the test says: `script` decides call by call, then `hitting`. Each hit lies at
// `pose`, moved along x by 1 mm per call when `numbered` (so a test can tell which call placed).
struct FakeRaycasts : Halvorn::engine::Raycasts {
    // Each call takes one entry from the front; once the script is empty, hitting decides. A test
    // that leaves hitting false therefore gets misses after its last scripted call.
    std::deque<bool> script;
    bool hitting = false;
    bool numbered = false;
    Pose pose{{0.0f, 0.0f, 2.0f}, Quaternion::identity()};
    std::vector<Vector2> points;
    std::vector<Halvorn::engine::TrackableType> types;
    int calls = 0;

    // Calls are numbered from 1, because CastRay counts before it asks for the pose. With the
    // default pose the tenth call lies at x = 0.010.
    Pose poseOfCall(int call) const {
        Pose p = pose;
        if (numbered) p.position.x += 0.001f * static_cast<float>(call);
        return p;
    }

  protected:
    void CastRay(Vector2 point, Halvorn::engine::TrackableType t,
                 std::vector<Halvorn::engine::ARRaycastHit>& hits) override {
        // Point and type are recorded before the outcome is decided, so misses are counted and can
        // be checked as well.
        ++calls;
        points.push_back(point);
        types.push_back(t);
        bool hit = hitting;
        if (!script.empty()) {
            hit = script.front();
            script.pop_front();
        }
        if (!hit) return;
        // The farther hit goes into the list first on purpose. Code that took the first entry
        // without looking at distance would place the anchor at z = 6 instead of 2, and the
        // position checks would fail.
        Halvorn::engine::ARRaycastHit far;  // listed first, but farther
        far.pose = Pose{{0.0f, 0.0f, 6.0f}, Quaternion::identity()};
        far.distance = 6.0f;
        far.hitType = Halvorn::engine::TrackableType::FeaturePoint;
        hits.push_back(far);
        Halvorn::engine::ARRaycastHit near;
        near.pose = poseOfCall(calls);
        near.distance = 2.0f;
        near.hitType = Halvorn::engine::TrackableType::PlaneInsidePolygon;
        hits.push_back(near);
    }
};

// Hands out real scene anchors through the base class, so parenting and removal work as in the
// scene, but counts the requests and can refuse them.
struct TestAnchors : Halvorn::engine::SceneAnchors {
    bool refuse = false;
    int asked = 0;
    Halvorn::engine::ARAnchor* AddAnchor(const Pose& pose) override {
        // Refused requests count too, which lets a test see that the search tried again although
        // no anchor exists.
        ++asked;
        return refuse ? nullptr : SceneAnchors::AddAnchor(pose);
    }
};

struct FakeFeaturePoints : Halvorn::engine::FeaturePoints {
    // Plain pointers without ownership: the clouds are components of scene objects, and the test
    // adds them when it wants the points to appear.
    std::vector<Halvorn::engine::ARPointCloud*> clouds;
    std::vector<Halvorn::engine::ARPointCloud*> pointClouds() const override { return clouds; }
};

struct PlacementScene : halvorn_test::ApSceneTest {
    // Members are initialised in the order of declaration, so both fakes must stand above the
    // scoped backends that receive them.
    std::shared_ptr<FakeRaycasts> rays = std::make_shared<FakeRaycasts>();
    std::shared_ptr<TestAnchors> anchors = std::make_shared<TestAnchors>();
    Halvorn::engine::ScopedBackend<Halvorn::engine::Raycasts> installRays{rays};
    Halvorn::engine::ScopedBackend<Halvorn::engine::Anchors> installAnchors{anchors};

    // Fixes the screen centre at (540, 1170), which the ray checks rely on.
    PlacementScene() { Halvorn::engine::Screen::SetResolution(1080, 2340); }

    // The whole scene, detector included; the stillness watcher only when asked for.
    void loadScene(bool keepWatcher = false) {
        Halvorn::engine::SceneManager::LoadScene(std::string(ApScene::Name));
        // The camera stands still in most tests, and the watcher would start calibration by itself
        // after about 4 s. It is destroyed at once, before the first frame can run it.
        if (!keepWatcher) Halvorn::engine::Object::DestroyImmediate(MovementChecker::Instance());
        runUntil(0.2);
        answer(OneAp);
    }
    // Loads, places the anchor by hand (aiming at the screen centre) and enters placement.
    void startPlacement() {
        loadScene();
        // PlaceAnchor also stores the screen centre as the point to aim at. Entering calibration
        // by setting the state leaves that point at zero.
        app().PlaceAnchor();
        player.Step(Dt);  // the calibration stage starts
        // Setting the state directly skips the wait for feature points that normally ends
        // calibration.
        app().SetCurrentAppState(State::Placement);
    }
    Halvorn::engine::Camera& camera() { return *Halvorn::engine::Camera::main(); }
    PlacementController& controller() {
        // The flag includes inactive objects, so the controller can be read before the placement
        // state has been entered.
        return *app().placementContainer->GetComponentInChildren<PlacementController>(true);
    }
    float progress() { return ProgressLoader::Instance()->Progress(); }
    // Returns null when no anchor stands, which is how the tests see that a lost or refused proxy
    // left nothing behind.
    Halvorn::engine::ARAnchor* anchor() {
        const auto all = anchors->anchors();
        return all.empty() ? nullptr : all.front();
    }
    // Steps until a proxy stands (at most `limit` frames); the frames it took.
    int stepUntilProxy(int limit = 20) {
        // Returns 0 if a proxy already stands. Reaching the limit is not a failure here, so
        // callers check the anchor or the proxy state afterwards.
        int frames = 0;
        while (!controller().checkingProxy() && frames < limit) {
            player.Step(Dt);
            ++frames;
        }
        return frames;
    }
    // 64 frames make 1 s, so a frame is 1/64 s. That fraction is exact in binary: 128 frames add
    // up to exactly 2 s, and a limit of more than 2 s is crossed on frame 129 without rounding
    // noise.
    void steps(int n) {
        for (int i = 0; i < n; ++i) player.Step(Dt);
    }
};

TEST_F(PlacementScene, AMissResetsTheRunAndTheFifthHitInARowPlacesTheProxy) {
    rays->numbered = true;
    // Calls 1 to 4 hit, call 5 misses and calls 6 to 10 hit. Without the reset the proxy would
    // already stand after the sixth call, the fifth hit in total.
    rays->script = {true, true, true, true, false, true, true, true, true, true};
    startPlacement();
    Halvorn::engine::LogCapture cap;
    stepUntilProxy();
    ASSERT_TRUE(controller().checkingProxy());
    ASSERT_EQ(rays->calls, 10);
    steps(3);
    EXPECT_EQ(rays->calls, 10);  // no search while the proxy is checked

    // The nearest hit of the tenth call, the fifth of the second run.
    ASSERT_NE(anchor(), nullptr);
    EXPECT_EQ(anchor()->transform().position(), rays->poseOfCall(10).position);
    EXPECT_EQ(anchors->anchors().size(), 1u);
    EXPECT_TRUE(cap.contains("Using hit pose"));
    EXPECT_TRUE(cap.contains("Checking for proxy"));
    // Checks each cast, the miss included: all go through the centre of the 1080 x 2340 screen and
    // ask for planes and feature points together.
    for (size_t i = 0; i < rays->points.size(); ++i) {
        EXPECT_EQ(rays->points[i], Vector2(540.0f, 1170.0f));
        EXPECT_EQ(rays->types[i], Halvorn::engine::TrackableType::Planes |
                                      Halvorn::engine::TrackableType::FeaturePoint);
    }
    Halvorn::engine::GameObject* proxy = Anchorer::Instance()->proxyObj.get();
    ASSERT_NE(proxy, nullptr);
    // As a child of the anchor, the proxy shares its pose.
    EXPECT_EQ(proxy->transform().parent(), &anchor()->transform());
}

TEST_F(PlacementScene, AProxyHeldForMoreThanTwoSecondsPlacesTheContentAndEndsDetection) {
    rays->hitting = true;
    startPlacement();
    stepUntilProxy();
    ASSERT_NE(anchor(), nullptr);
    ASSERT_NE(AP_Detector::Instance(), nullptr);

    // The capture starts once the proxy stands, so the success message is counted for the checking
    // phase alone.
    Halvorn::engine::LogCapture cap;
    steps(64);  // 1 s of hits
    EXPECT_FLOAT_EQ(progress(), 0.75f);
    steps(64);  // 2 s: not more than 2 yet
    EXPECT_EQ(state(), State::Placement);
    EXPECT_FLOAT_EQ(progress(), 1.0f);
    // Frame 129 brings the held time above 2 s; the state changes within this same frame.
    player.Step(Dt);
    EXPECT_EQ(state(), State::Experience);
    EXPECT_EQ(cap.count("Placement successful"), 1u);
    EXPECT_EQ(AP_Detector::Instance(), nullptr);  // disposed and gone with the frame
    EXPECT_EQ(Halvorn::engine::GameObject::Find(ApScene::DetectorObjectName), nullptr);

    // The content stands next to the proxy under the one anchor.
    Halvorn::engine::Transform& a = anchor()->transform();
    // The proxy stays as the first child and the content is added as the second. Neither replaces
    // the other.
    ASSERT_EQ(a.childCount(), 2);
    EXPECT_EQ(a.GetChild(0)->gameObject().GetComponent<ProxyAnchor>() != nullptr, true);
    EXPECT_NE(a.GetChild(1)->gameObject().GetComponent<APAnchor>(), nullptr);
    EXPECT_EQ(anchors->anchors().size(), 1u);

    // The AP panel at the anchor shows the closest access point.
    player.Step(Dt);
    auto* panel = a.GetComponentInChildren<APCanvas>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->container->gameObject().activeInHierarchy());
    EXPECT_EQ(panel->apName->plainText(), "AP Name:  Hall ");
    EXPECT_FALSE(ProgressLoader::Instance()->transform().parent()->gameObject().activeSelf());
    EXPECT_FALSE(app().placementContainer->activeSelf());
    // Further frames in the experience must not place the content a second time.
    steps(10);
    EXPECT_EQ(a.childCount(), 2);
}

TEST_F(PlacementScene, LosingTheProxyRemovesItAndSearchesAgainFromZero) {
    rays->hitting = true;
    startPlacement();
    stepUntilProxy();
    steps(64);
    EXPECT_FLOAT_EQ(progress(), 0.75f);

    Halvorn::engine::LogCapture cap;
    const int callsBefore = rays->calls;
    // The fake raycasts ignore the camera, so moving it affects the proxy check alone. The proxy
    // stands at x = 0, z = 2 and the ray now runs 1 m to its side.
    camera().transform().SetPosition({1.0f, 0.0f, 0.0f});  // the screen ray passes beside it
    player.Step(Dt);
    // Moved back after one frame, so that the next proxy lies under the ray again.
    camera().transform().SetPosition(Vector3::zero());
    EXPECT_EQ(cap.count("Lost proxy - Retrying placement..."), 1u);
    EXPECT_EQ(anchor(), nullptr);
    EXPECT_EQ(Anchorer::Instance()->proxyObj.get(), nullptr);
    EXPECT_EQ(rays->calls, callsBefore + 1);  // the search starts at once

    // Five frames in a row again, then a fresh 2 s.
    EXPECT_EQ(stepUntilProxy(), 4);
    ASSERT_NE(anchor(), nullptr);
    // The second collected before the loss must be gone: if it still counted, placement would end
    // after about 64 of these 128 frames.
    steps(128);
    EXPECT_EQ(state(), State::Placement);
    player.Step(Dt);
    EXPECT_EQ(state(), State::Experience);
    // One request for the lost anchor and one for its successor.
    EXPECT_EQ(anchors->asked, 2);
}

TEST_F(PlacementScene, HitsTenCentimetresOrCloserNeitherCountNorLoseTheProxy) {
    rays->hitting = true;
    startPlacement();
    stepUntilProxy();
    steps(64);
    // The camera's ray starts inside the proxy: a hit at distance 0.
    camera().transform().SetPosition({0.0f, 0.0f, 1.8f});
    // These 3 s alone would exceed the limit if such hits counted. Progress stays at the 0.75
    // reached after the first second, and the anchor survives.
    steps(192);
    EXPECT_EQ(state(), State::Placement);
    EXPECT_FLOAT_EQ(progress(), 0.75f);
    ASSERT_NE(anchor(), nullptr);

    camera().transform().SetPosition(Vector3::zero());
    // 64 frames from before and 64 now make exactly 2 s, so one more frame is needed.
    steps(64);  // the time accumulated before still counts
    EXPECT_EQ(state(), State::Placement);
    player.Step(Dt);
    EXPECT_EQ(state(), State::Experience);
}

// The hit's forward axis against the camera's (dot product at least 0.35 keeps the hit's rotation).
class ForwardAxis : public PlacementScene, public ::testing::WithParamInterface<float> {};

TEST_P(ForwardAxis, AHitFacingTooFarFromTheCameraLooksAlongTheCamera) {
    const float dot = GetParam();
    const bool keepsRotation = dot >= 0.35f;
    // acos gives radians and the factor turns them into degrees. A dot product of 0.36 becomes a
    // tilt of about 68.9 degrees, 0.34 about 70.1.
    const Quaternion tilted = Quaternion::AngleAxis(std::acos(dot) * 57.29578f, Vector3::right());
    rays->hitting = true;
    rays->pose = Pose{{0.0f, 0.0f, 2.0f}, tilted};
    // Computed again from the pose, because the round trip through angle and quaternion can change
    // the last digits and the log message prints the number in full.
    const float d = Vector3::Dot(rays->pose.forward(), Vector3::forward());
    startPlacement();
    Halvorn::engine::LogCapture cap;
    stepUntilProxy();
    ASSERT_NE(anchor(), nullptr);
    const Quaternion placed = anchor()->transform().rotation();
    EXPECT_EQ(anchor()->transform().position(), rays->pose.position);
    if (keepsRotation) {
        EXPECT_TRUE(cap.contains("Using hit pose"));
        EXPECT_LT(Quaternion::Angle(placed, tilted), 0.01f);
    } else {
        EXPECT_TRUE(cap.contains(fmt::format(
            "Too big of a diff {} between hit pose and camera. Overriding rotation", d)));
        // The camera has no rotation in this scene, so looking along it means identity. The hit's
        // position is kept in both cases.
        EXPECT_LT(Quaternion::Angle(placed, Quaternion::identity()), 0.01f);
    }
}

// 0.36 and 0.34 lie just either side of the limit; 1 is fully aligned and -0.5 faces away from the
// camera's direction.
INSTANTIATE_TEST_SUITE_P(Dots, ForwardAxis, ::testing::Values(0.36f, 0.34f, 1.0f, -0.5f));

TEST_F(PlacementScene, WithoutADetectionTheRayGoesThroughTheLowerLeftCorner) {
    rays->hitting = false;
    loadScene();
    app().SetCurrentAppState(State::Calibration);  // by the detector or stillness: no mid point
    player.Step(Dt);
    app().SetCurrentAppState(State::Placement);
    steps(30);
    ASSERT_FALSE(rays->points.empty());
    EXPECT_EQ(rays->points.back(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(anchor(), nullptr);  // no hit: the search goes on without end
    // One cast per frame plus one extra when the search begins: 30 + 1.
    EXPECT_EQ(rays->calls, 31);
}

TEST_F(PlacementScene, TheScreenCentreIsTakenOnceInWholePixels) {
    Halvorn::engine::Screen::SetResolution(1081, 2401);
    loadScene();
    app().PlaceAnchor();
    // Halves are cut off: 1081 / 2 gives 540 and 2401 / 2 gives 1200.
    EXPECT_EQ(controller().ScreenMidPoint, Vector3(540.0f, 1200.0f, 0.0f));
    Halvorn::engine::Screen::SetResolution(2401, 1081);  // turned to landscape
    // A centre computed afresh would be (1200, 540). The stored point must survive the turn.
    EXPECT_EQ(controller().ScreenPointToUse(), Vector3(540.0f, 1200.0f, 0.0f));
}

TEST_F(PlacementScene, ARefusedAnchorSearchesAgain) {
    rays->hitting = true;
    anchors->refuse = true;
    startPlacement();
    Halvorn::engine::LogCapture cap;
    // Enough frames for two full runs of five hits, each ending in a refused request.
    steps(12);
    EXPECT_GE(anchors->asked, 2);
    EXPECT_EQ(anchor(), nullptr);
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Warning,
                             "No anchor could be placed at the placement pose"));
    anchors->refuse = false;
    stepUntilProxy();
    ASSERT_NE(anchor(), nullptr);
    // 128 frames make the 2 s and one more exceeds them, so earlier refusals add no delay.
    steps(129);
    EXPECT_EQ(state(), State::Experience);
}

TEST_F(PlacementScene, AProxyWithoutAColliderEndsPlacementWithAnError) {
    // Static because the Anchorer is given its address, and the fixture's scene outlives the body
    // of this test.
    static const Halvorn::engine::Template bare{"Bare Proxy", [](Halvorn::engine::GameObject&) {}};
    rays->hitting = true;
    startPlacement();
    // The Anchorer exists once the scene is loaded, and the swap must come before the fifth hit
    // creates the proxy.
    Anchorer::Instance()->proxyAnchorTemplate = &bare;
    Halvorn::engine::LogCapture cap;
    steps(10);
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Error,
                             "The placement proxy has no collider - placement stopped"));
    // Unlike a refused anchor, this error ends the search: no more rays are cast, the anchor is
    // removed and the state remains Placement.
    const int calls = rays->calls;
    steps(10);
    EXPECT_EQ(rays->calls, calls);
    EXPECT_EQ(anchor(), nullptr);
    EXPECT_EQ(state(), State::Placement);
}

// The road without a detection: standing still starts calibration, feature points lead to
// placement, the held proxy to the experience, where the watcher stops.
TEST_F(PlacementScene, StandingStillLeadsThroughCalibrationToTheExperience) {
    auto points = std::make_shared<FakeFeaturePoints>();
    Halvorn::engine::ScopedBackend<Halvorn::engine::FeaturePoints> installPoints(points);
    loadScene(true);
    // Placement aims at the detector's position: nothing detected, the lower-left corner.
    rays->hitting = true;
    // The proxy check uses the same screen point as the search. A hit straight ahead would put the
    // proxy away from the corner ray, so the pose is set 2 m along that ray.
    rays->pose.position = camera().ScreenPointToRay(Vector3::zero()).GetPoint(2.0f);
    MovementChecker* watcher = MovementChecker::Instance();
    ASSERT_NE(watcher, nullptr);
    EXPECT_TRUE(watcher->initiated);
    Halvorn::engine::LogCapture cap;
    // 3.9 s and then 4.1 s bracket the 4 s of standing still.
    runFor(3.9);
    EXPECT_EQ(state(), State::FindAP);
    runFor(0.2);
    EXPECT_EQ(state(), State::Calibration);
    EXPECT_EQ(cap.count("User standing still - starting calibration"), 1u);

    auto* cloud =
        Halvorn::engine::GameObject::Create("Cloud")->AddComponent<Halvorn::engine::ARPointCloud>();
    cloud->SetPositions(std::vector<Vector3>(128));
    // The cloud appears after calibration has begun; until then the service reports no clouds.
    points->clouds.push_back(cloud);
    runFor(1.0);
    EXPECT_EQ(state(), State::Placement);
    EXPECT_FALSE(app().calibrationContainer->activeSelf());

    // Leaves room for the five hits of the search and the more than 2 s of holding the proxy.
    runFor(2.5);
    EXPECT_EQ(state(), State::Experience);
    EXPECT_FALSE(watcher->enabled());
    EXPECT_EQ(rays->points.front(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(cap.count("Update state: Calibration"), 1u);  // later still frames changed nothing
}

TEST(APAnchorOrientation, FollowsTheUpAxis) {
    Halvorn::engine::Player player;
    auto* anchor = Halvorn::engine::GameObject::Create("AP")->AddComponent<APAnchor>();
    using O = APAnchor::APOrientation;
    // The angle tilts the up axis away from the world's. Pointing up counts as HorizontalDown and
    // pointing down as HorizontalUp. At -85 degrees the axis is 5 degrees off level and still
    // Vertical, while 150, 30 degrees short of straight down, is already Unknown.
    struct Case {
        float degreesAboutX;
        O orientation;
    };
    for (const Case c :
         {Case{0.0f, O::HorizontalDown}, Case{180.0f, O::HorizontalUp}, Case{90.0f, O::Vertical},
          Case{-85.0f, O::Vertical}, Case{45.0f, O::Unknown}, Case{150.0f, O::Unknown}}) {
        anchor->transform().SetRotation(Quaternion::AngleAxis(c.degreesAboutX, Vector3::right()));
        EXPECT_EQ(anchor->Orientation(), c.orientation) << c.degreesAboutX;
    }
}

TEST(RotateTowardsCamera, TurnsAboutTheVerticalToFaceTheCamera) {
    Halvorn::engine::Player player;
    Halvorn::engine::GameObject* cam = Halvorn::engine::GameObject::Create("Camera");
    cam->tag = Halvorn::engine::Camera::MainCameraTag;
    cam->AddComponent<Halvorn::engine::Camera>();
    cam->transform().SetPosition({3.0f, 1.5f, 0.0f});
    Halvorn::engine::GameObject* panel = Halvorn::engine::GameObject::Create("Panel");
    panel->transform().SetPosition({0.0f, 2.5f, 0.0f});
    auto* turner = panel->AddComponent<RotateTowardsCamera>();
    player.Step();
    // The target takes x and z from the camera but keeps the panel's own height of 2.5. Aiming at
    // the camera's height of 1.5 would tip the panel downwards.
    EXPECT_EQ(turner->LookAtTarget(), Vector3(3.0f, 2.5f, 0.0f));
    const Vector3 forward = panel->transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
    EXPECT_EQ(turner->Camera(), cam->GetComponent<Halvorn::engine::Camera>());
}

TEST(APAnchorDebugAxis, HidesItselfWhenCreated) {
    Halvorn::engine::Player player;
    Halvorn::engine::GameObject* content =
        Halvorn::engine::Instantiate(ApPlacementTemplates::AnchorContent());
    // No frame has been stepped, so the axis must be hidden during instantiation itself. Find
    // still returns it while it is inactive.
    Halvorn::engine::Transform* axis =
        content->transform().Find(ApPlacementTemplates::DebugAxisName);
    ASSERT_NE(axis, nullptr);
    EXPECT_FALSE(axis->gameObject().activeSelf());
}

}  // namespace
