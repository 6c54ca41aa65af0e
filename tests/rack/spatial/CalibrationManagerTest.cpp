// Feature-point calibration: waiting for point clouds, counting every half second against the
// thresholds, the eased display, completion and the hand-over to the spatial record manager.
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SystemInfo.hpp"
#include "engine/platform/ARPointCloud.hpp"
#include "engine/platform/FeaturePoints.hpp"
#include "engine/platform/SceneFeaturePoints.hpp"
#include "engine/platform/ScopedBackend.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/spatial/CalibrationManager.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Halvorn::VazizuvIR {
namespace {

using AppState = AppManager::AppState;

// What the HUD was shown.
std::vector<float> shownProgress;
int completionVideos = 0;

// A calibration component on its own (and a spatial record manager to hand over to), started by
// the state change; frames of 0.25 s, so a count happens every third frame.
struct CalibrationManagerTest : ::testing::Test {
    static constexpr float Frame = 0.25f;

    CalibrationManagerTest() : install(std::make_shared<Halvorn::engine::SceneFeaturePoints>()) {
        AppManager::ResetSharedState();
        shownProgress.clear();
        completionVideos = 0;
        CalibrationManager::updateCaliUIProgress.Subscribe(
            [](float p) { shownProgress.push_back(p); });
        CalibrationManager::finishCaliUIWaitForVideo.Subscribe([] { ++completionVideos; });
    }
    ~CalibrationManagerTest() override {
        CalibrationManager::updateCaliUIProgress.Clear();
        CalibrationManager::finishCaliUIWaitForVideo.Clear();
        AppManager::ResetSharedState();
    }

    void create(const std::string& os) {
        Halvorn::engine::SystemInfo::SetOperatingSystem(os);
        auto* object = Halvorn::engine::GameObject::Create("Calibration");
        records = object->AddComponent<SpatialRecordManager>();
        calibration = object->AddComponent<CalibrationManager>();
        player.Step(Frame);
    }
    void start() {
        calibration->OnAppStateChanged(AppState::FetchingDeviceList,
                                       AppState::Calibration_CountFeaturePoints);
    }
    Halvorn::engine::ARPointCloud* cloud(int points) {
        auto* c = Halvorn::engine::GameObject::Create("Cloud")
                      ->AddComponent<Halvorn::engine::ARPointCloud>();
        c->SetPositions(std::vector<Halvorn::engine::Vector3>(static_cast<size_t>(points)));
        return c;
    }
    // Steps until the counting routine has made its first count (one frame after the cloud was
    // found).
    void runToFirstCount() {
        for (int i = 0; i < 40 && calibration->currentAccumulatedTime < 1e30f; ++i)
            player.Step(Frame);
        for (int i = 0; i < 40 && calibration->currentAccumulatedTime > 1e30f; ++i)
            player.Step(Frame);
    }

    Halvorn::engine::Player player;
    Halvorn::engine::ScopedBackend<Halvorn::engine::FeaturePoints> install;
    SpatialRecordManager* records = nullptr;
    CalibrationManager* calibration = nullptr;
};

TEST_F(CalibrationManagerTest, ThresholdsAreScaledOnAndroidOnly) {
    struct Case {
        std::string os;
        int threshold, full;
    };
    for (const Case& c : {Case{"iOS 17.2", 60, 400}, Case{"Android OS 13 / API-33", 40, 320},
                          Case{"Windows 11", 60, 400}}) {
        SCOPED_TRACE(c.os);
        create(c.os);
        start();
        EXPECT_EQ(calibration->AccumulationTreshold(), c.threshold);
        EXPECT_EQ(calibration->AcceptableContext(), c.full);
        Halvorn::engine::Object::DestroyImmediate(&calibration->gameObject());
    }
}

TEST_F(CalibrationManagerTest, WaitsForPointCloudsRetryingEverySecond) {
    create("iOS 17.2");
    Halvorn::engine::LogCapture log;
    start();
    player.StepFrames(4, Frame);  // 1 s
    EXPECT_THAT(shownProgress, ::testing::ElementsAre(-1.0f));
    EXPECT_EQ(log.count("---- ARPointCloud not found, retry in 1s ----"), 1u);
    player.StepFrames(8, Frame);
    EXPECT_EQ(log.count("---- ARPointCloud not found, retry in 1s ----"), 3u);

    cloud(10);
    player.StepFrames(4, Frame);
    EXPECT_TRUE(log.contains("---- ARPointCloud found, start calibration ----"));
    EXPECT_EQ(shownProgress.back(), 0.0f);
    EXPECT_EQ(log.count("---- ARPointCloud not found, retry in 1s ----"), 3u);
}

TEST_F(CalibrationManagerTest, CountsAddThePointsBeyondTheThresholdUpToFullScale) {
    create("iOS 17.2");
    cloud(100);
    cloud(60);                   // 160 points in all
    cloud(0)->ClearPositions();  // a cloud without positions counts 0
    start();
    runToFirstCount();
    EXPECT_EQ(CalibrationManager::FeaturePointsCount(), 160);
    EXPECT_EQ(calibration->accumulatedFeatures, 100);
    EXPECT_FLOAT_EQ(calibration->progress, 0.25f);
    EXPECT_FLOAT_EQ(calibration->caliCircleVal, 0.25f * 0.09f);

    // A count every 0.5 s (third frame): 200, 300, then 400, capped there.
    std::vector<int> totals;
    for (int i = 0; i < 12; ++i) {
        player.Step(Frame);
        if (totals.empty() || totals.back() != calibration->accumulatedFeatures)
            totals.push_back(calibration->accumulatedFeatures);
    }
    EXPECT_THAT(totals, ::testing::ElementsAre(100, 200, 300, 400));
    EXPECT_FLOAT_EQ(calibration->progress, 1.0f);
    EXPECT_EQ(completionVideos, 1);
    // The display eases towards the progress; calibration completes when it passes 0.95.
    EXPECT_FALSE(calibration->calibrated);
    for (int i = 0; i < 60 && !calibration->calibrated; ++i) player.Step(Frame);
    EXPECT_TRUE(calibration->calibrated);
    EXPECT_GE(calibration->caliCircleVal, 0.95f);
    EXPECT_EQ(shownProgress.back(), 1.0f);
    EXPECT_EQ(completionVideos, 1);
    EXPECT_EQ(calibration->accumulatedFeatures, 400);
}

TEST_F(CalibrationManagerTest, ACountAtTheThresholdShowsAndOneBelowSkipsTheFrame) {
    for (int points : {60, 59}) {
        SCOPED_TRACE(points);
        create("iOS 17.2");
        cloud(points);
        start();
        runToFirstCount();
        const size_t before = shownProgress.size();
        player.StepFrames(12, Frame);
        EXPECT_EQ(calibration->accumulatedFeatures, 0);
        EXPECT_EQ(calibration->progress, 0.0f);
        // 60: the display is updated every frame. 59: not in the frames that count, which come
        // every fourth frame (the time is not advanced in a skipped frame).
        EXPECT_EQ(shownProgress.size() - before, points == 60 ? 12u : 9u);
        Halvorn::engine::Object::DestroyImmediate(&calibration->gameObject());
        for (auto* c :
             Halvorn::engine::GameObject::FindObjectsOfType<Halvorn::engine::ARPointCloud>())
            Halvorn::engine::Object::DestroyImmediate(&c->gameObject());
    }
}

TEST_F(CalibrationManagerTest, ProgressStartsTheVideoButOnlyTheEasedValueHandsOver) {
    create("iOS 17.2");
    cloud(460);  // full scale at the first count
    start();
    runToFirstCount();
    EXPECT_FLOAT_EQ(calibration->progress, 1.0f);
    EXPECT_TRUE(calibration->finishedCalibration);
    EXPECT_EQ(completionVideos, 1);
    EXPECT_FALSE(calibration->calibrated);

    // 1 - 0.91^n >= 0.95 from the 32nd displayed value on.
    int frames = 1;
    while (!calibration->calibrated && frames < 100) {
        player.Step(Frame);
        ++frames;
    }
    EXPECT_EQ(frames, 32);
    EXPECT_EQ(completionVideos, 1);

    // 1.6 s later the spatial record manager's switch: with no answer yet, it waits for one.
    player.StepFrames(6, Frame);  // 1.5 s
    EXPECT_FALSE(records->waitForSpatialRecordUpdate);
    player.Step(Frame);
    EXPECT_TRUE(records->waitForSpatialRecordUpdate);
    EXPECT_EQ(records->scanPatternAction, nullptr);
}

}  // namespace
}  // namespace Halvorn::VazizuvIR
