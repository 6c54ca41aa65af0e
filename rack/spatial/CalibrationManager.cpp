/*
 * Measures how many feature points the AR session sees and turns them into calibration progress,
 * then hands over to pattern scanning. Entering the counting state starts a chain of routines:
 * wait for a point cloud, count until the displayed circle is full, pause, then switch state. Two
 * values drive the display: progress is the measured target, and caliCircleVal eases towards it
 * and decides when calibration ends.
 */
#include "rack/spatial/CalibrationManager.hpp"

#include "common/DeviceInfo.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Anchors.hpp"
#include "engine/platform/FeaturePoints.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Halvorn::VazizuvIR {

using AppState = AppManagerBase::AppState;

namespace {
// value x factor in single precision, to the nearest integer with halves to even.
int32_t scaled(int32_t value, float factor) {
    // Rounding comes before the cast because the cast alone would truncate: 101 x 0.66 is about
    // 66.66 and gives 67, not 66.
    return static_cast<int32_t>(std::nearbyint(static_cast<float>(value) * factor));
}
}  // namespace

std::vector<engine::ARPointCloud*> CalibrationManager::FeaturePointClouds() {
    return engine::FeaturePoints::Instance().pointClouds();
}

int32_t CalibrationManager::FeaturePointsCount() {
    int32_t count = 0;
    for (const engine::ARPointCloud* cloud : FeaturePointClouds())
        if (cloud) count += cloud->pointCount();
    return count;
}

void CalibrationManager::Start() {
    if (AppManagerBase* app = AppManagerBase::Instance()) {
        app->OnAppStateChanged.Subscribe(this, &CalibrationManager::OnAppStateChanged);
        listeningToState_ = true;
    }
}

void CalibrationManager::OnDestroy() {
    Singleton::OnDestroy();
    // The flag is already false once the counting state has been entered, so the handler is not
    // removed twice.
    if (AppManagerBase* app = AppManagerBase::Instance(); app && listeningToState_)
        app->OnAppStateChanged.Unsubscribe(this, &CalibrationManager::OnAppStateChanged);
    listeningToState_ = false;
}

void CalibrationManager::OnAppStateChanged(AppState, AppState newState) {
    if (newState != AppState::Calibration_CountFeaturePoints) return;
    // Listening ends at the first entry into the counting state, so calibration starts once and
    // the Android scaling below is not applied repeatedly to already reduced values.
    if (AppManagerBase* app = AppManagerBase::Instance())
        app->OnAppStateChanged.Unsubscribe(this, &CalibrationManager::OnAppStateChanged);
    listeningToState_ = false;
    // The routine waits a second before anything else, so the limits lowered below are in place
    // before counting reads them.
    StartRoutine(FindCaliPointCloud());
    if (DeviceInfo::getOSKeyword() == DeviceInfo::Android) {
        accumulationTreshold = scaled(accumulationTreshold, 0.66f);
        acceptableContext = scaled(acceptableContext, 0.8f);
    }
}

void CalibrationManager::showProgress(float value) {
    updateCaliUIProgress.Raise(value);
}

engine::Routine CalibrationManager::FindCaliPointCloud() {
    co_await engine::WaitForSeconds(1.0f);
    while (FeaturePointClouds().empty()) {
        // -1 lies outside the 0 to 1 range of real progress and is sent while no point cloud
        // exists.
        showProgress(-1.0f);
        engine::Debug::Log("---- ARPointCloud not found, retry in 1s ----");
        co_await engine::WaitForSeconds(1.0f);
    }
    engine::Debug::Log("---- ARPointCloud found, start calibration ----");
    pointCloudFound.Raise();
    showProgress(0.0f);
    StartRoutine(CountFeaturePoints());
}

engine::Routine CalibrationManager::CountFeaturePoints() {
    progress = 0.0f;
    caliCircleVal = 0.0f;
    finishedCalibration = false;
    // The first pass counts at once.
    currentAccumulatedTime = std::numeric_limits<float>::max();
    co_await engine::NextFrame{};

    while (true) {
        if (currentAccumulatedTime > CountInterval) {
            currentAccumulatedTime = 0.0f;
            const int32_t count = FeaturePointsCount();
            // The timer was just reset and the skipped frame adds nothing to it, so the next count
            // comes a full interval later; meanwhile the circle goes on easing towards the old
            // progress.
            if (count < accumulationTreshold) {
                // Too few points: nothing else happens in this frame.
                co_await engine::NextFrame{};
                continue;
            }
            // Only the surplus over the threshold adds up. With a threshold of 100 and an
            // acceptableContext of 300, a count of 130 adds 30, which is progress 0.1; a count of
            // exactly 100 adds nothing. The cap keeps the sum from growing past the goal.
            accumulatedFeatures =
                std::min(accumulatedFeatures + (count - accumulationTreshold), acceptableContext);
            // A zero goal gives progress 0 instead of dividing by zero.
            progress = acceptableContext == 0
                           ? 0.0f
                           : std::clamp(static_cast<float>(accumulatedFeatures) /
                                            static_cast<float>(acceptableContext),
                                        0.0f, 1.0f);
        }
        // Tests the measured progress, not the eased circle, so listeners can hear of completion
        // while the circle is still filling; the flag limits this to one call per run.
        if (progress >= CompleteProgress && !finishedCalibration) {
            finishedCalibration = true;
            finishCaliUIWaitForVideo.Raise();
        }
        // Each frame closes a fixed share of the remaining gap. With a share of 0.1 and a target
        // of 1, the circle goes 0, 0.1, 0.19 and so on, slowing as it nears the target.
        caliCircleVal += (progress - caliCircleVal) * DisplayEasing;
        showProgress(caliCircleVal);
        currentAccumulatedTime += engine::Time::deltaTime();
        if (caliCircleVal >= CompleteProgress) {
            // The eased value may stop short of full, so the display is set to exactly 1 before
            // the hand-over.
            showProgress(1.0f);
            calibrated = true;
            StartRoutine(DelayProceedNextUI());
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine CalibrationManager::DelayProceedNextUI() {
    co_await engine::WaitForSeconds(HandOverDelay);
    if (SpatialRecordManager* records = SpatialRecordManager::Instance())
        records->SwitchScanPatternFromCalibration();
    else
        engine::Debug::LogError(
            "CalibrationManager found no SpatialRecordManager: the scanning state is not entered");
}

// Starts the hand-over without any counting; progress and calibrated keep their values.
void CalibrationManager::FinishCalibration() {
    StartRoutine(DelayProceedNextUI());
}

void CalibrationManager::Anchor() {
    const std::vector<engine::ARPointCloud*> clouds = FeaturePointClouds();
    // Only the first cloud is used, and nothing is anchored when there is none.
    if (clouds.empty() || !clouds.front()) return;
    const engine::Transform& cloud = clouds.front()->transform();
    engine::Anchors::Instance().AddAnchor({cloud.position(), cloud.rotation()});
}

}  // namespace Halvorn::VazizuvIR
