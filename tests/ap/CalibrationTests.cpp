// Stillness over explicit camera poses, feature-point calibration with a fake point-cloud
// service, and the progress bar.
#include <gtest/gtest.h>

#include "ap/Calibration.hpp"
#include "ap/MovementChecker.hpp"
#include "ap/ProgressLoader.hpp"
#include "ap/QuaternionUtils.hpp"
#include "engine/core/Camera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/ARPointCloud.hpp"
#include "engine/platform/FeaturePoints.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "engine/ui/Image.hpp"
#include "tests/ap/ApSceneFixture.hpp"

#include <memory>
#include <vector>

namespace {

using Halvorn::AP_RF_AR::Calibration;
using Halvorn::AP_RF_AR::MovementChecker;
using Halvorn::AP_RF_AR::ProgressLoader;
using Halvorn::engine::Quaternion;
using Halvorn::engine::Vector3;

// A power of two, so sums of frame times are exact in floating point: 256 frames make exactly 4 s,
// and the tests can compare accumulated time with plain equality.
constexpr float Dt = 1.0f / 64.0f;

// A camera under a watcher, moved by hand before every frame.
struct Stillness : ::testing::Test {
    Stillness() {
        Halvorn::engine::GameObject* rig = Halvorn::engine::GameObject::Create("AR Rig");
        camera = Halvorn::engine::GameObject::Create("AR Camera", &rig->transform());
        camera->AddComponent<Halvorn::engine::Camera>();
        watcher = rig->AddComponent<MovementChecker>();
        watcher->OnUserStandingStill.Subscribe([this] { ++reports; });
        player.Step(Dt);  // start: the camera is found
        // Arming comes after the start step, so that step is not measured and each test begins
        // with the watcher's stored pose still all zero.
        watcher->initiated = true;
    }
    // One frame with the camera at (x, 0, 0) turned `degrees` about the vertical axis.
    void frame(float x, float degrees) {
        // The pose is absolute, not an increment, so passing the same values twice gives a frame
        // without movement. It is set before the step so that the watcher reads it within that
        // step.
        camera->transform().SetPositionAndRotation({x, 0.0f, 0.0f},
                                                   Quaternion::AngleAxis(degrees, Vector3::up()));
        player.Step(Dt);
    }

    // Members are built before the constructor body runs, so the player exists when the body
    // creates the scene objects and steps it. The pointers below are borrowed; the fixture does
    // not delete them.
    Halvorn::engine::Player player;
    Halvorn::engine::GameObject* camera = nullptr;
    MovementChecker* watcher = nullptr;
    int reports = 0;
};

TEST_F(Stillness, SmallSteps4SecondsLongReportAndRepeatUntilAFrameMoves) {
    ASSERT_EQ(watcher->_arCamera, camera->GetComponent<Halvorn::engine::Camera>());
    // 0.5 cm and 0.5 degrees per frame count as still; the first armed frame compares with the
    // all-zero pose (180 degrees away) and never counts.
    int i = 0;
    frame(0.0f, 0.0f);
    EXPECT_EQ(watcher->timeWithinTreshold, 0.0f);
    // Each frame is compared with the one before it, not with a fixed starting pose: the camera
    // ends up 1.28 m and 128 degrees away and still counts as standing still.
    for (; i < 255; ++i)
        frame(0.005f * static_cast<float>(i + 1), 0.5f * static_cast<float>(i + 1));
    // 255 frames are 3.984375 s, one frame short of the 4 s limit, so nothing may be reported yet.
    EXPECT_FLOAT_EQ(watcher->timeWithinTreshold, 255 * Dt);
    EXPECT_FALSE(watcher->IsStandingStill());
    EXPECT_EQ(reports, 0);

    frame(0.005f * 256.0f, 0.5f * 256.0f);  // 256 still frames of 1/64 s: 4 s
    EXPECT_TRUE(watcher->IsStandingStill());
    EXPECT_EQ(reports, 1);
    frame(0.005f * 256.0f, 0.5f * 256.0f);
    frame(0.005f * 256.0f, 0.5f * 256.0f);
    EXPECT_EQ(reports, 3);  // every further still frame reports again

    frame(0.005f * 256.0f + 0.011f, 0.5f * 256.0f);  // one frame of over 1 cm
    EXPECT_EQ(watcher->timeWithinTreshold, 0.0f);
    EXPECT_FALSE(watcher->IsStandingStill());
    EXPECT_EQ(reports, 3);
}

TEST_F(Stillness, AFrameAtEitherThresholdResetsTheStillTime) {
    struct Case {
        float dx, degrees;
        bool still;
    };
    const Case cases[] = {
        {0.0f, 0.0f, true},  {0.0099f, 0.0f, true}, {0.01f, 0.0f, false},
        {0.0f, 0.99f, true}, {0.0f, 1.0f, false},   {0.02f, 3.0f, false},
    };
    for (const Case& c : cases) {
        // The first of these two frames brings the camera back from the previous case's pose and
        // may itself reset the time. The second does not move at all, so the still time is above
        // zero before the case is applied.
        frame(0.0f, 0.0f);
        frame(0.0f, 0.0f);
        ASSERT_GT(watcher->timeWithinTreshold, 0.0f);
        frame(c.dx, c.degrees);
        // The limits belong to the moving side: 0.0099 m or 0.99 degrees keeps the time running,
        // while 0.01 m or 1 degree sets it back to zero. Either one is enough by itself.
        EXPECT_EQ(watcher->timeWithinTreshold > 0.0f, c.still) << c.dx << " m, " << c.degrees;
    }
}

TEST_F(Stillness, NothingIsMeasuredUntilArmed) {
    watcher->initiated = false;
    // 300 frames are about 4.7 s, longer than the 4 s that would bring a report from an armed
    // watcher.
    for (int i = 0; i < 300; ++i) frame(0.0f, 0.0f);
    EXPECT_EQ(watcher->timeWithinTreshold, 0.0f);
    EXPECT_EQ(reports, 0);
    watcher->Init();
    frame(0.0f, 0.0f);  // against the zero pose
    frame(0.0f, 0.0f);
    // One frame's time, not two: the unarmed frames did not store the camera pose either, so the
    // first frame after Init still met the zero pose and was not counted.
    EXPECT_EQ(watcher->timeWithinTreshold, Dt);
}

TEST(StillnessAngle, MeasuresBothSignsOfAQuaternionAlike) {
    const Quaternion q = Quaternion::AngleAxis(30.0f, Vector3::up());
    EXPECT_EQ(MovementChecker::AngleBetween(q, q), 0.0f);
    // A quaternion and its negation describe the same rotation, so a sign flip between frames must
    // not look like movement.
    EXPECT_EQ(MovementChecker::AngleBetween(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f);
    EXPECT_NEAR(MovementChecker::AngleBetween(Quaternion::identity(), q), 30.0f, 1e-3f);
    // The all-zero quaternion has a dot product of 0 with everything, which reads as 180 degrees.
    // This is why the first armed frame resets the time.
    EXPECT_NEAR(MovementChecker::AngleBetween(Quaternion{}, q), 180.0f, 1e-3f);

    const Quaternion r = Quaternion::AngleAxis(50.0f, Vector3::up());
    const Quaternion rel = Halvorn::AP_RF_AR::QuaternionUtils::RelativeRotationTo(q, r);
    // The relative rotation is applied on the right: q * rel must land on r, here 30 degrees plus
    // 20.
    EXPECT_NEAR(Quaternion::Angle(q * rel, r), 0.0f, 1e-2f);
    const Halvorn::engine::Vector4 v = Halvorn::AP_RF_AR::QuaternionUtils::ToVector4(q);
    EXPECT_EQ(v.y, q.y);
    EXPECT_EQ(v.w, q.w);
}

// Point clouds made by the test, listed like world tracking lists its own.
struct FakeFeaturePoints : Halvorn::engine::FeaturePoints {
    // Borrowed pointers: a test that destroys a cloud must also take it off this list, or the
    // service would hand out a dangling one.
    std::vector<Halvorn::engine::ARPointCloud*> clouds;
    std::vector<Halvorn::engine::ARPointCloud*> pointClouds() const override { return clouds; }
    Halvorn::engine::ARPointCloud* add(int points) {
        auto* cloud = Halvorn::engine::GameObject::Create("Point Cloud")
                          ->AddComponent<Halvorn::engine::ARPointCloud>();
        // A negative count leaves the positions unset, which is a different case from a cloud with
        // zero points. The coordinates do not matter here, just how many there are.
        if (points >= 0) cloud->SetPositions(std::vector<Vector3>(static_cast<size_t>(points)));
        clouds.push_back(cloud);
        return cloud;
    }
};

struct CalibrationStage : halvorn_test::ApSceneTest {
    std::shared_ptr<FakeFeaturePoints> points = std::make_shared<FakeFeaturePoints>();
    // Built from points, so it must stay declared after it. The test keeps its own shared pointer
    // and can add clouds while the fake is installed.
    Halvorn::engine::ScopedBackend<Halvorn::engine::FeaturePoints> install{points};

    ProgressLoader& bar() { return *ProgressLoader::Instance(); }
    Calibration& calibration() { return *app().calibrationContainer->GetComponent<Calibration>(); }
    // Calibration from the search; its first sample is taken when the stage starts. Clouds are
    // scene objects: add them once the scene is loaded.
    void calibrate() {
        app().SetCurrentAppState(State::Calibration);
        player.Step(Dt);
    }
};

class CalibrationSamples : public CalibrationStage,
                           public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CalibrationSamples, ReachPlacementAfterTheirSamples) {
    // With a limit of 256 points, 300 and 256 pass on the first sample, 255 is one short and needs
    // a second, and 50 needs six, since five give 250.
    const auto [size, samples] = GetParam();
    loadAndFind();
    points->add(size);
    calibrate();
    // Taken after the first sample, so n samples span n - 1 intervals of 0.5 s. For 50 points that
    // is 2.5 s.
    const double started = Halvorn::engine::Time::time();
    EXPECT_EQ(calibration().accumulatedPoints(), size);
    // A cloud that reaches the limit at once has already left the stage, and the loop does not
    // run. The 10 s cap turns a stage that never finishes into a failure rather than a hang.
    while (state() == State::Calibration && Halvorn::engine::Time::time() - started < 10.0)
        player.Step(Dt);
    EXPECT_EQ(state(), State::Placement);
    EXPECT_NEAR(Halvorn::engine::Time::time() - started, 0.5 * (samples - 1), Dt * 1.5);
    // The sum itself is not cut at the limit: two samples of 255 leave 510, while the bar stops at
    // one half.
    EXPECT_EQ(calibration().accumulatedPoints(), size * samples);
    EXPECT_FLOAT_EQ(bar().Progress(), 0.5f);
    EXPECT_FALSE(app().calibrationContainer->activeSelf());  // the stage hid itself
}

INSTANTIATE_TEST_SUITE_P(CloudSizes, CalibrationSamples,
                         ::testing::Values(std::pair{300, 1}, std::pair{256, 1}, std::pair{255, 2},
                                           std::pair{50, 6}));

TEST_F(CalibrationStage, ShowsTheSumOnTheFirstHalfOfTheBar) {
    loadAndFind();
    points->add(64);
    EXPECT_FALSE(bar()._progressSlider->enabled());  // hidden until calibration
    app().SetCurrentAppState(State::Calibration);
    EXPECT_TRUE(bar()._progressSlider->enabled());
    player.Step(Dt);
    // 64 of 256 points is a quarter of calibration, and calibration fills half the bar: 0.25 * 0.5
    // = 0.125. The next sample doubles it.
    EXPECT_FLOAT_EQ(bar().Progress(), 0.125f);
    runFor(0.5);
    EXPECT_FLOAT_EQ(bar().Progress(), 0.25f);
}

TEST_F(CalibrationStage, WaitsForACloudAndItsPositions) {
    loadAndFind();
    calibrate();
    runFor(3.0);  // no cloud at all
    EXPECT_EQ(state(), State::Calibration);
    Halvorn::engine::ARPointCloud* cloud = points->add(-1);  // a cloud without positions
    runFor(3.0);
    EXPECT_EQ(state(), State::Calibration);
    EXPECT_EQ(calibration().accumulatedPoints(), 0);
    // The same cloud object gets its positions late, so the stage has to read them anew at each
    // sample. One sample gives 200, below 256; the next gives 400 and ends the stage.
    cloud->SetPositions(std::vector<Vector3>(200));
    runFor(0.5);
    EXPECT_EQ(calibration().accumulatedPoints(), 200);
    EXPECT_EQ(state(), State::Calibration);
    runFor(0.5);
    EXPECT_EQ(state(), State::Placement);
}

TEST_F(CalibrationStage, ACloudReplacedByWorldTrackingIsFoundAgain) {
    loadAndFind();
    Halvorn::engine::ARPointCloud* first = points->add(100);
    calibrate();
    // The list is emptied before the cloud is destroyed, so the service does not return a dead
    // object when the next sample looks for one.
    points->clouds.clear();
    Halvorn::engine::Object::DestroyImmediate(&first->gameObject());
    points->add(200);
    runFor(0.5);
    // The 100 points sampled from the destroyed cloud still count, and the 200 from its
    // replacement carry the sum past 256.
    EXPECT_EQ(calibration().accumulatedPoints(), 300);
    EXPECT_EQ(state(), State::Placement);
}

TEST_F(CalibrationStage, ProgressValuesAreClampedAndTheBarGoesWithTheExperience) {
    loadAndFind();
    ProgressLoader& p = bar();
    struct Case {
        void (ProgressLoader::*set)(float);
        float value, shown;
    };
    // Input is clamped to 0..1 and then mapped to its half of the bar: placement 0.5 gives 0.5 +
    // 0.25 = 0.75, calibration 0.5 gives 0.25. SetProgress covers the whole bar. The rows run on
    // one bar, so they also show that a later value may lower it.
    const Case cases[] = {
        {&ProgressLoader::UpdatePlacementProgress, -1.0f, 0.5f},
        {&ProgressLoader::UpdatePlacementProgress, 0.5f, 0.75f},
        {&ProgressLoader::UpdatePlacementProgress, 3.0f, 1.0f},
        {&ProgressLoader::UpdateCalibrationProgress, 2.0f, 0.5f},
        {&ProgressLoader::UpdateCalibrationProgress, -1.0f, 0.0f},
        {&ProgressLoader::UpdateCalibrationProgress, 0.5f, 0.25f},
        {&ProgressLoader::SetProgress, 1.7f, 1.0f},
        {&ProgressLoader::SetProgress, -0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        (p.*c.set)(c.value);
        EXPECT_FLOAT_EQ(p.Progress(), c.shown) << c.value;
    }
    app().SetCurrentAppState(State::Calibration);
    app().SetCurrentAppState(State::Placement);
    EXPECT_TRUE(p.transform().parent()->gameObject().activeSelf());
    app().SetCurrentAppState(State::Experience);
    // The bar's parent is what gets switched off, so the check goes through the parent, which
    // stays reachable while inactive.
    EXPECT_FALSE(p.transform().parent()->gameObject().activeSelf());
}

}  // namespace
