// The simulated device services against a small world: one device on a rack 2 m ahead, a floor,
// a wall behind the rack.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ARTrackedImage.hpp"
#include "engine/platform/ImageTracking.hpp"
#include "engine/platform/ReferenceImageLibrary.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/platform/WorldTracking.hpp"
#include "rack/tracking/PatternGenerator.hpp"
#include "sim/Scenario.hpp"
#include "sim/SimFeaturePoints.hpp"
#include "sim/SimImageTracking.hpp"
#include "sim/SimRaycasts.hpp"
#include "sim/SimWorld.hpp"
#include "sim/SimWorldTracking.hpp"

using namespace Halvorn::Sim;
using Halvorn::engine::Pose;
using Halvorn::engine::Quaternion;
using Halvorn::engine::TrackableType;
using Halvorn::engine::TrackingState;
using Halvorn::engine::Vector3;

namespace {

// Looking from `from` at `at`.
Pose looking(Vector3 from, Vector3 at) {
    // The two points must differ and not lie one above the other: with the view along world up,
    // LookRotation has nothing left to fix the roll by. The straight up and straight down views
    // further on use Quaternion::Euler for that reason.
    return {from, Quaternion::LookRotation(at - from, Vector3::up())};
}

// With both noise values at zero an image's pose can be compared with the true one to 1e-5 m; the
// noise test sets its own values on a copy.
Scenario smallWorld() {
    Scenario s;
    s.scene = "VazizuvIRScene";
    s.imageTracking.positionNoise = 0.0f;
    s.imageTracking.rotationNoiseDegrees = 0.0f;
    Scenario::Plane floor;
    floor.name = "floor";
    // Half of the 4.5 m depth is 2.25 m, so the floor runs from z = -2 to z = 2.5 and ends where
    // the wall stands.
    floor.center = {0, 0, 0.25f};
    floor.normal = {0, 1, 0};
    floor.size = {4, 4.5f};  // up to the wall
    floor.featureDensity = 150;
    Scenario::Plane wall;
    wall.name = "wall";
    // A centre at 1.4 m and a height of 2.8 m make the wall start at floor level; its normal
    // points back at a camera that looks along +z.
    wall.center = {0, 1.4f, 2.5f};
    wall.normal = {0, 0, -1};
    wall.size = {4, 2.8f};
    wall.featureDensity = 20;
    // The order matters: the tests address the floor as plane 0 and the wall as plane 1, in
    // foundOnPlane, in the ids of raycast hits and in planes[0].color.
    s.planes = {floor, wall};
    s.rack.present = true;
    s.rack.position = {0, 0, 2};
    Scenario::Device d;
    d.mac = "aa:01";
    d.unit = 30;  // pattern centre about 1.4 m up
    // The tests that expect recognition build their library from this same number.
    d.pattern = 3;
    s.rack.devices = {d};
    return s;
}

class SimBackendsTest : public ::testing::Test {
  protected:
    // Leaves a session that is already tracking, with no feature point searched for yet and no
    // reference library set, so each test supplies its own library. The 99 is the seed of the pose
    // noise.
    explicit SimBackendsTest(Scenario s = smallWorld())
        : world(s), tracking(s.tracking), points(world), images(world, 99) {
        // The raycast test takes its screen centre, (540, 1170), from this resolution.
        Halvorn::engine::Screen::SetResolution(1080, 2340);
        tracking.StartSession(0.0, Pose::identity());
        tracking.Update(5.0, Pose::identity());  // past initialising
    }

    // A library with pattern `number` under `name`.
    static std::shared_ptr<Halvorn::engine::ReferenceImageLibrary> library(int number,
                                                                           std::string name) {
        // Name and pixels are chosen separately, so a test can give an entry a name that does not
        // fit its picture.
        Halvorn::engine::ReferenceImage entry;
        entry.name = std::move(name);
        entry.size = {0.02335f, 0.02335f};
        entry.texture = Halvorn::VazizuvIR::PatternGenerator::GeneratePattern(number);
        return std::make_shared<Halvorn::engine::ReferenceImageLibrary>(
            "test", std::vector<Halvorn::engine::ReferenceImage>{entry});
    }

    // The device faces -z, so the camera stands on the near side: with the pattern at about z = 2,
    // a distance of 0.3 puts the camera at about z = 1.7, level with the pattern and looking along
    // +z.
    Pose inFront(float distance) const {
        const Vector3 p = world.devices()[0].patternCenter;
        return looking(p + Vector3(0, 0, -distance), p);
    }

    // Members are built in this order and destroyed in reverse. The player therefore exists before
    // the simulated services and outlasts them, and the world is ready when points and images are
    // built from it.
    Halvorn::engine::Player player;
    SimWorld world;
    SimWorldTracking tracking;
    SimFeaturePoints points;
    SimImageTracking images;
};

// Goes through the conditions for recognition one at a time: most rows change a single thing from
// the first one, so a failure names the condition that broke.
TEST_F(SimBackendsTest, ImageTrackingReportsAShownPatternOnlyWhenItIsSeenWell) {
    const Vector3 p = world.devices()[0].patternCenter;
    // The field tracking is the world tracking flag handed to Update, while expected says whether
    // exactly one image must come out.
    struct Case {
        const char* what;
        Pose camera;
        bool shown;
        int libraryPattern;
        bool tracking;
        bool expected;
    };
    // The side views stay 0.3 m from the pattern, on a circle round it: 1.22 rad is about 70
    // degrees and 0.7 rad about 40. For the edge rows, aiming 0.06 m aside turns the camera by
    // atan(0.06 / 0.3), about 11.3 degrees, and with the pattern's own 2.2 that is 13.5, inside
    // the picture's 15. Aiming 0.08 m aside gives about 14.9, so the pattern's far half falls
    // outside.
    const std::vector<Case> cases = {
        {"straight in front, 30 cm", inFront(0.3f), true, 3, true, true},
        {"the library lacks it", inFront(0.3f), true, 4, true, false},
        {"the device does not show it", inFront(0.3f), false, 3, true, false},
        {"world tracking lost", inFront(0.3f), true, 3, false, false},
        {"too far: too small on screen", inFront(2.0f), true, 3, true, false},
        {"70 degrees to the side",
         looking(p + Vector3(0.3f * std::sin(1.22f), 0, -0.3f * std::cos(1.22f)), p), true, 3, true,
         false},
        {"40 degrees to the side",
         looking(p + Vector3(0.3f * std::sin(0.7f), 0, -0.3f * std::cos(0.7f)), p), true, 3, true,
         true},
        {"from behind the rack", looking(p + Vector3(0, 0, 0.3f), p), true, 3, true, false},
        {"looking away", looking(p + Vector3(0, 0, -0.3f), p + Vector3(0, 0, -1)), true, 3, true,
         false},
        // The picture's half width is about 15 degrees; the pattern's about 2.2 degrees.
        {"near the picture's edge", looking(p + Vector3(0, 0, -0.3f), p + Vector3(0.06f, 0, 0)),
         true, 3, true, true},
        {"half out of the picture", looking(p + Vector3(0, 0, -0.3f), p + Vector3(0.08f, 0, 0)),
         true, 3, true, false},
    };
    for (const Case& c : cases) {
        // A new tracker for each row keeps an image recognised in one row from being carried into
        // the next.
        SimImageTracking tracker(world, 1);
        tracker.SetReferenceLibrary(library(c.libraryPattern, "v2_tr-03"));
        // The world is shared by all rows, so this has to be set both ways each time; otherwise
        // the row with the hidden pattern would inherit the value of the row before it.
        world.SetTrackersShown(c.shown);
        tracker.Update(1.0, c.camera, c.tracking);
        const auto found = tracker.trackables();
        EXPECT_EQ(found.size(), c.expected ? 1u : 0u) << c.what;
        // A failed EXPECT does not end the test, so an empty result must be kept away from
        // found[0].
        if (!found.empty()) {
            EXPECT_EQ(found[0]->trackingState(), TrackingState::Tracking) << c.what;
            EXPECT_EQ(found[0]->referenceImage().name, "v2_tr-03") << c.what;
        }
    }
}

// The device shows pattern 3. A library with the fitting name but the pixels of pattern 4 must
// find nothing, and one with the pixels of pattern 3 under a different name must find it and
// report that name.
TEST_F(SimBackendsTest, AnEntryIsRecognisedByItsPixelsNotByItsName) {
    world.SetTrackersShown(true);
    images.SetReferenceLibrary(library(4, "v2_tr-03"));  // named 3, shows 4
    images.Update(1.0, inFront(0.3f), true);
    EXPECT_TRUE(images.trackables().empty());
    // The same tracker gets the new library, so replacing a library between updates has to work
    // too.
    images.SetReferenceLibrary(library(3, "pattern three"));
    images.Update(1.1, inFront(0.3f), true);
    ASSERT_EQ(images.trackables().size(), 1u);
    EXPECT_EQ(images.trackables()[0]->referenceImage().name, "pattern three");
}

// Follows one image through its whole life: recognised, limited when the camera turns away,
// tracking again when it turns back, removed when the device stops showing the pattern.
TEST_F(SimBackendsTest, ARecognisedPatternGoesLimitedOutOfViewAndIsRemovedWhenHidden) {
    world.SetTrackersShown(true);
    images.SetReferenceLibrary(library(3, "v2_tr-03"));
    std::vector<std::string> changes;
    // The callback writes to a local vector by reference; the fixture's tracker is not updated
    // again after this test body ends.
    images.onChange = [&](const std::string& s) { changes.push_back(s); };

    images.Update(1.0, inFront(0.3f), true);
    ASSERT_EQ(images.trackables().size(), 1u);
    Halvorn::engine::ARTrackedImage* image = images.trackables()[0];
    // The id is kept to show later that the image out of view is the same trackable and not a new
    // one.
    const uint64_t id = image->trackableId();
    // Its pose: at the pattern, up axis out of the device's front, forward axis up.
    const Pose truth = world.PatternPose(0);
    EXPECT_LT(Vector3::Distance(image->transform().position(), truth.position), 1e-5f);
    EXPECT_LT(Vector3::Angle(image->transform().up(), Vector3(0, 0, -1)), 0.01f);
    EXPECT_LT(Vector3::Angle(image->transform().forward(), Vector3::up()), 0.01f);

    // The camera stays where it is and turns 90 degrees to +x, so only the direction of view
    // changes and the distance cannot be the cause.
    const Pose away = looking(inFront(0.3f).position, inFront(0.3f).position + Vector3(1, 0, 0));
    images.Update(1.1, away, true);
    ASSERT_EQ(images.trackables().size(), 1u);
    EXPECT_EQ(images.trackables()[0]->trackableId(), id);
    EXPECT_EQ(images.trackables()[0]->trackingState(), TrackingState::Limited);
    // Out of view the image keeps the pose it was last seen at.
    EXPECT_LT(Vector3::Distance(images.trackables()[0]->transform().position(), truth.position),
              1e-5f);

    images.Update(1.2, inFront(0.3f), true);
    EXPECT_EQ(images.trackables()[0]->trackingState(), TrackingState::Tracking);

    // The camera looks straight at the device again here, so the removal comes from the hidden
    // pattern and not from the view.
    world.SetTrackersShown(false);
    images.Update(1.3, inFront(0.3f), true);
    player.Step();  // removed images go at the end of the frame
    EXPECT_TRUE(images.trackables().empty());
    // One text for each step: recognised, limited, tracking again, removed. An update that changes
    // nothing must not add one.
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_THAT(changes.front(), ::testing::HasSubstr("image v2_tr-03 on aa:01 recognised"));
    EXPECT_THAT(changes.back(), ::testing::HasSubstr("removed"));
}

// Needs its own world because the forget time is part of the scenario, which the fixture has
// already used by the time a test body runs.
TEST(SimImageTrackingForget, APatternOutOfSightIsForgottenAfterTheForgetTime) {
    Scenario s = smallWorld();
    s.imageTracking.forgetSeconds = 2.0;
    // The removal is completed by player.Step(), so a player must exist here as it does in the
    // fixture.
    Halvorn::engine::Player player;
    Halvorn::engine::Screen::SetResolution(1080, 2340);
    SimWorld world(s);
    world.SetTrackersShown(true);
    SimImageTracking images(world, 1);
    Halvorn::engine::ReferenceImage entry;
    entry.name = "v2_tr-03";
    entry.texture = Halvorn::VazizuvIR::PatternGenerator::GeneratePattern(3);
    images.SetReferenceLibrary(std::make_shared<Halvorn::engine::ReferenceImageLibrary>(
        "l", std::vector<Halvorn::engine::ReferenceImage>{entry}));
    const Vector3 p = world.devices()[0].patternCenter;
    images.Update(1.0, looking(p + Vector3(0, 0, -0.3f), p), true);
    const Pose away = looking(p + Vector3(0, 0, -0.3f), p + Vector3(0, 0, -1));
    // The pattern was last seen at 1.0, so 1.9 s have passed, just under the 2 s limit, and the
    // image must still be there.
    images.Update(2.9, away, true);
    EXPECT_EQ(images.trackables().size(), 1u);
    // Now 3.0 - 1.0 is exactly 2.0 s: reaching the limit is enough, it need not be exceeded.
    images.Update(3.0, away, true);
    player.Step();
    EXPECT_TRUE(images.trackables().empty());
}

// Two trackers with the same seed must give identical poses, a different seed must give others,
// and the errors must be neither absent nor far larger than the scenario asks for.
TEST_F(SimBackendsTest, PoseNoiseIsSeededAndOfTheScenarioSize) {
    Scenario noisy = smallWorld();
    noisy.imageTracking.positionNoise = 0.002f;
    noisy.imageTracking.rotationNoiseDegrees = 0.5f;
    SimWorld w(noisy);
    w.SetTrackersShown(true);
    // Each call starts a new tracker, so the random sequence begins again from the seed. The
    // camera holds the view that the first table row recognises, which is why trackables()[0] can
    // be read without a check.
    auto run = [&](uint32_t seed) {
        SimImageTracking t(w, seed);
        t.SetReferenceLibrary(library(3, "v2_tr-03"));
        std::vector<Pose> poses;
        const Vector3 p = w.devices()[0].patternCenter;
        for (int i = 0; i < 50; ++i) {
            t.Update(1.0 + i * 0.1, looking(p + Vector3(0, 0, -0.3f), p), true);
            poses.push_back({t.trackables()[0]->transform().position(),
                             t.trackables()[0]->transform().rotation()});
        }
        return poses;
    };
    const auto a = run(5), b = run(5), c = run(6);
    // This is exact equality on purpose: a seeded run has to repeat to the last bit, not roughly.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    const Pose truth = w.PatternPose(0);
    float worst = 0.0f, sum = 0.0f;
    for (const Pose& pose : a) {
        const float d = Vector3::Distance(pose.position, truth.position);
        worst = std::max(worst, d);
        sum += d;
        // The limit comes to 5 * 0.5 * 1.8 = 4.5 degrees.
        EXPECT_LT(Quaternion::Angle(pose.rotation, truth.rotation), 5 * 0.5f * 1.8f);
    }
    // Distances cannot cancel each other out as signed errors would, so an average above half a
    // millimetre proves that noise was applied.
    EXPECT_GT(sum / a.size(), 0.0005f);
    // That is 0.018 m for the worst of the 50 poses.
    EXPECT_LT(worst, 5 * 0.002f * 1.8f);
}

// Update returns the number of newly found points and the cloud keeps the sum. The test relies on
// that to tell new points from ones already found.
TEST_F(SimBackendsTest, FeaturePointsAccumulateAsTheCameraLooksAround) {
    EXPECT_TRUE(points.pointClouds().empty());
    // Looking at the wall behind the rack from 1 m before the rack: the wall's and the device's
    // points join, floor points (below the picture) do not.
    const Pose atWall = looking({0, 1.4f, 1.0f}, {0, 1.4f, 2.5f});
    const int first = points.Update(atWall, true);
    // This stops the test early, since the checks below read pointClouds()[0] and would say little
    // with a handful of points.
    ASSERT_GT(first, 20);
    ASSERT_EQ(points.pointClouds().size(), 1u);
    EXPECT_EQ(points.pointClouds()[0]->pointCount(), first);
    EXPECT_EQ(points.foundOnPlane(0), 0);
    EXPECT_GT(points.foundOnPlane(1), 0);
    for (const Vector3& v : *points.pointClouds()[0]->positions())
        EXPECT_TRUE(std::fabs(v.z - 2.5f) < 1e-3f || std::fabs(v.z - 2.0f) < 1e-3f)
            << "only the wall and the device's front are in view: " << v.ToString();

    // The same view adds nothing; a view of the floor adds its points; lost tracking adds none.
    EXPECT_EQ(points.Update(atWall, true), 0);
    // From 1.4 m up, aiming at the floor 1.2 m ahead tilts the view down by about 49 degrees.
    const Pose atFloor = looking({0, 1.4f, 0}, {0, 0, 1.2f});
    // The untracked update has to come first: after a tracked one, the same view would return 0 in
    // any case and prove nothing.
    EXPECT_EQ(points.Update(atFloor, false), 0);
    const int floor = points.Update(atFloor, true);
    EXPECT_GT(floor, 0);
    EXPECT_GT(points.foundOnPlane(0), 0);
    EXPECT_EQ(points.pointClouds()[0]->pointCount(), first + floor);
    EXPECT_EQ(Halvorn::engine::FeaturePoints::Instance().totalPointCount(), 0) << "not installed";
    {
        // The shared_ptr is made from an empty owner and the address of the fixture's member, so
        // it points at points without owning it and deletes nothing when it goes. The inner block
        // ends the installation while points is still alive.
        Halvorn::engine::ScopedBackend<Halvorn::engine::FeaturePoints> install(
            std::shared_ptr<Halvorn::engine::FeaturePoints>(std::shared_ptr<void>(), &points));
        EXPECT_EQ(Halvorn::engine::FeaturePoints::Instance().totalPointCount(), first + floor);
    }

    // A new session starts from nothing.
    points.Restart();
    // As with removed images, the old cloud is gone only once the frame has ended.
    player.Step();
    EXPECT_TRUE(points.pointClouds().empty());
    // The same view returned 0 before the restart, so a positive count shows that the found points
    // were forgotten as well as the cloud.
    EXPECT_GT(points.Update(atWall, true), 0);
}

TEST_F(SimBackendsTest, RaycastsHitTheFloorOnceItIsDetected) {
    auto raycasts = std::make_shared<SimRaycasts>(world, points, tracking);
    // Looking 45 degrees down at the floor: the screen's centre hits it at (0, 0, 1.5).
    const Pose down = looking({0, 1.5f, 0}, {0, 0, 1.5f});
    // The ray starts from the camera pose that tracking holds, so tracking has to be updated
    // before each cast from a new view.
    tracking.Update(6.0, down);
    const Halvorn::engine::Vector2 centre(540, 1170);
    std::vector<Halvorn::engine::ARRaycastHit> hits;

    // Not detected yet: only an estimate.
    ASSERT_TRUE(raycasts->Raycast(centre, hits, TrackableType::Planes));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].hitType, TrackableType::PlaneEstimated);
    // Asking for detected polygons alone must fail here, which tells an estimate apart from a real
    // detection.
    EXPECT_FALSE(raycasts->Raycast(centre, hits, TrackableType::PlaneInsidePolygon));

    // Finding feature points on the floor is what turns it into a detected plane.
    points.Update(down, true);
    ASSERT_TRUE(raycasts->Raycast(centre, hits, TrackableType::PlaneInsidePolygon));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].hitType, TrackableType::PlaneInsidePolygon);
    // A plane's id is the base plus its index in the scenario, here 0 for the floor.
    EXPECT_EQ(hits[0].trackableId, SimRaycasts::PlaneIdBase + 0);
    EXPECT_NEAR(hits[0].pose.position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(hits[0].pose.position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hits[0].pose.position.z, 1.5f, 1e-3f);
    // The ray drops 1.5 m over 1.5 m ahead, so it is about 2.121 m long.
    EXPECT_NEAR(hits[0].distance, 1.5f * std::sqrt(2.0f), 1e-3f);
    EXPECT_LT(Vector3::Angle(hits[0].pose.up(), Vector3::up()), 0.01f);

    // Everything: the floor and the nearest feature point along the ray, nearest first.
    ASSERT_TRUE(raycasts->Raycast(centre, hits, TrackableType::All));
    ASSERT_GE(hits.size(), 2u);
    EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.distance < b.distance;
    }));
    const auto point = std::find_if(hits.begin(), hits.end(), [](const auto& h) {
        return h.hitType == TrackableType::FeaturePoint;
    });
    ASSERT_NE(point, hits.end());
    EXPECT_NEAR(point->pose.position.y, 0.0f, 1e-4f);
    // A feature point lies near the ray and not exactly on it, hence a far wider tolerance than
    // for the plane.
    EXPECT_NEAR(point->distance, 1.5f * std::sqrt(2.0f), 0.15f);

    // Beyond the floor's edge (looking far ahead, just below the horizon): the floor only as an
    // infinite plane (the wall is hit inside its rectangle).
    const Pose far = looking({0, 1.5f, 0}, {0, 0, 40});
    // At the wall, z = 2.5, this ray has dropped only about 0.09 m and is still 1.41 m up, well
    // within the wall's height.
    tracking.Update(6.1, far);
    ASSERT_TRUE(raycasts->Raycast(centre, hits, TrackableType::Planes));
    const auto floorHit = std::find_if(hits.begin(), hits.end(), [](const auto& h) {
        return h.trackableId == SimRaycasts::PlaneIdBase + 0;
    });
    ASSERT_NE(floorHit, hits.end());
    EXPECT_EQ(floorHit->hitType, TrackableType::PlaneInfinite);
    // The ray is so flat that 1 mm of height moves the hit by 40 / 1.5, about 27 mm, so this
    // tolerance has to be large.
    EXPECT_NEAR(floorHit->pose.position.z, 40.0f, 0.5f);

    // Not tracking: no hits at all.
    Scenario::Tracking lost;
    lost.interruptions.push_back(
        {6.0, 9.0, Halvorn::engine::NotTrackingReason::InsufficientFeatures});
    SimWorldTracking lostTracking(lost);
    lostTracking.StartSession(0.0, down);
    // At 7.0 the session is inside the interruption from 6.0 to 9.0.
    lostTracking.Update(7.0, down);
    // World and points are the ones that gave hits above, so the lost tracking is the one thing
    // that differs.
    SimRaycasts blind(world, points, lostTracking);
    EXPECT_FALSE(blind.Raycast(centre, hits));
}

// Drives the clock by hand across each boundary and checks the state, the reason, the pose and the
// events raised.
TEST(SimWorldTrackingTest, InitialisesThenTracksWithScriptedInterruptions) {
    Halvorn::engine::Player player;
    Scenario::Tracking t;
    t.initializingSeconds = 1.5;
    t.interruptions.push_back({5.0, 6.0, Halvorn::engine::NotTrackingReason::ExcessiveMotion});
    SimWorldTracking tracking(t);
    std::vector<Halvorn::engine::ARSessionState> raised;
    // The events are static and the handlers hold references to locals, so both must be
    // unsubscribed before the test returns.
    auto token = Halvorn::engine::WorldTracking::StateChanged().Subscribe(
        [&raised](Halvorn::engine::ARSessionStateChangedEventArgs e) {
            raised.push_back(e.state);
        });
    int poses = 0;
    auto poseToken =
        Halvorn::engine::WorldTracking::CameraPoseUpdated().Subscribe([&poses](Pose) { ++poses; });

    // Two different positions show which update the reported pose came from.
    const Pose a{{1, 1, 1}, Quaternion::identity()}, b{{2, 2, 2}, Quaternion::identity()};
    EXPECT_EQ(tracking.sessionState(), Halvorn::engine::ARSessionState::None);
    tracking.StartSession(0.0, a);
    tracking.Update(0.0, a);
    EXPECT_EQ(tracking.sessionState(), Halvorn::engine::ARSessionState::SessionInitializing);
    EXPECT_EQ(tracking.notTrackingReason(), Halvorn::engine::NotTrackingReason::Initializing);
    // Initialising is over at exactly 1.5 s, not after it.
    tracking.Update(1.5, a);
    EXPECT_TRUE(tracking.isTracking());
    EXPECT_EQ(tracking.notTrackingReason(), Halvorn::engine::NotTrackingReason::None);
    tracking.Update(5.5, b);
    EXPECT_EQ(tracking.notTrackingReason(), Halvorn::engine::NotTrackingReason::ExcessiveMotion);
    EXPECT_EQ(tracking.cameraPose().position, a.position)
        << "the pose stays where tracking lost it";
    // An interruption's end is not part of it: at exactly 6.0 tracking is back and the new pose is
    // taken.
    tracking.Update(6.0, b);
    EXPECT_TRUE(tracking.isTracking());
    EXPECT_EQ(tracking.cameraPose().position, b.position);
    // Events come on changes only: the update at 0.0 adds none to the one from the start. An
    // interruption is reported as SessionInitializing again, so the reason is what tells it from
    // the real start.
    EXPECT_EQ(raised, (std::vector<Halvorn::engine::ARSessionState>{
                          Halvorn::engine::ARSessionState::SessionInitializing,
                          Halvorn::engine::ARSessionState::SessionTracking,
                          Halvorn::engine::ARSessionState::SessionInitializing,
                          Halvorn::engine::ARSessionState::SessionTracking}));
    // These are the updates at 1.5 and 6.0.
    EXPECT_EQ(poses, 2) << "raised on tracked frames only";
    Halvorn::engine::WorldTracking::StateChanged().Unsubscribe(token);
    Halvorn::engine::WorldTracking::CameraPoseUpdated().Unsubscribe(poseToken);
}

TEST_F(SimBackendsTest, TheCameraImageShowsThePatternOnlyWhileTheDeviceShowsIt) {
    const int w = 240, h = 520;
    std::vector<Halvorn::engine::Color32> pixels;
    auto dots = [&] {
        // Pattern colours (anything but the pattern's black, the device and the display-off
        // colour) in the middle of the picture, where the pattern is.
        int n = 0;
        // The pattern reaches about 17 pixels from the centre: 0.0117 m at 0.3 m, in a picture 120
        // pixels to each side for about 15 degrees. The block of 40 by 40 therefore holds all of
        // it with a little of the device round it.
        for (int row = h / 2 - 20; row < h / 2 + 20; ++row)
            for (int col = w / 2 - 20; col < w / 2 + 20; ++col) {
                const Halvorn::engine::Color32 c = pixels[static_cast<size_t>(row * w + col)];
                if (c.b > 150) ++n;
            }
        return n;
    };
    world.Render(inFront(0.3f), w, h, pixels);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w * h));
    EXPECT_EQ(dots(), 0);
    world.SetTrackersShown(true);
    world.Render(inFront(0.3f), w, h, pixels);
    EXPECT_GT(dots(), 10);
    // Its colours are the pattern's, filtered: no channel brighter than the pattern's brightest.
    const auto& texture = world.PatternTexture(3)->GetPixels32();
    // Each channel's maximum is taken separately, so this need not be a colour that occurs in the
    // texture. A filter that averages texels cannot exceed it in any channel.
    Halvorn::engine::Color32 brightest{0, 0, 0, 255};
    for (const Halvorn::engine::Color32& c : texture)
        brightest = {std::max(brightest.r, c.r), std::max(brightest.g, c.g),
                     std::max(brightest.b, c.b), 255};
    for (int row = h / 2 - 20; row < h / 2 + 20; ++row)
        for (int col = w / 2 - 20; col < w / 2 + 20; ++col) {
            const Halvorn::engine::Color32 c = pixels[static_cast<size_t>(row * w + col)];
            EXPECT_LE(c.r, brightest.r);
            EXPECT_LE(c.g, brightest.g);
            EXPECT_LE(c.b, brightest.b);
        }
    // Straight down the picture is all floor (its two checker shades); straight up, with no
    // ceiling, all background.
    world.Render({{0, 1.5f, 0.5f}, Quaternion::Euler(90, 0, 0)}, w, h, pixels);
    const Halvorn::engine::Color32 floor = world.scenario().planes[0].color;
    // The cast cuts off the fraction, so 180 becomes 165 from 165.6. Rounding here instead would
    // miss the rendered shade, as the comparison below is exact.
    const auto darker = [](uint8_t v) {
        return static_cast<uint8_t>(static_cast<float>(v) * 0.92f);
    };
    const Halvorn::engine::Color32 floorDark{darker(floor.r), darker(floor.g), darker(floor.b),
                                             floor.a};
    // ASSERT ends the test at the first wrong pixel instead of printing up to 124800 failures.
    for (const Halvorn::engine::Color32& c : pixels)
        ASSERT_TRUE(c == floor || c == floorDark) << int(c.r);
    // Both shades must occur, otherwise a floor in one flat colour would pass the loop above.
    EXPECT_NE(std::find(pixels.begin(), pixels.end(), floorDark), pixels.end());
    EXPECT_NE(std::find(pixels.begin(), pixels.end(), floor), pixels.end());
    world.Render({{0, 1.5f, 0.5f}, Quaternion::Euler(-90, 0, 0)}, w, h, pixels);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), world.scenario().camera.background),
              static_cast<long>(pixels.size()));
}

}  // namespace
