/*
 * Watches how much world tracking has seen and ends calibration when it is enough. Start
 * subscribes UpdateState and launches the sampling routine, which adds point counts to
 * accumulated_, feeds the progress bar and finally asks the app manager for Placement. That
 * request comes back through OnStateChanged into UpdateState, which unsubscribes and hides the
 * object.
 */
#include "ap/Calibration.hpp"

#include "ap/ProgressLoader.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Mathf.hpp"
#include "engine/core/Object.hpp"
#include "engine/platform/ARPointCloud.hpp"
#include "engine/platform/FeaturePoints.hpp"

namespace Halvorn::AP_RF_AR {

namespace {
// The first point cloud world tracking has, or null.
engine::ARPointCloud* findPointCloud() {
    for (engine::ARPointCloud* cloud : engine::FeaturePoints::Instance().pointClouds())
        if (cloud != nullptr) return cloud;
    return nullptr;
}
}  // namespace

void Calibration::Start() {
    if (AppManager* app = AppManager::Instance()) {
        app->OnStateChanged.Subscribe(this, &Calibration::UpdateState);
        subscribed_ = true;
    }
    StartRoutine(AccumulateFeaturePoints());
}

void Calibration::OnDestroy() {
    leaveState();
}

void Calibration::leaveState() {
    // The flag lets UpdateState and OnDestroy both come through here: the second call finds it
    // false and unsubscribes nothing.
    if (AppManager* app = AppManager::Instance(); app && subscribed_)
        app->OnStateChanged.Unsubscribe(this, &Calibration::UpdateState);
    subscribed_ = false;
}

void Calibration::UpdateState(AppManager::State state) {
    if (state != AppManager::State::Placement && state != AppManager::State::Experience) return;
    leaveState();
    gameObject().SetActive(false);
}

engine::Routine Calibration::AccumulateFeaturePoints() {
    // World tracking may bring its point cloud only later, and may replace it: look again
    // whenever none is held.
    engine::Ref<engine::ARPointCloud> cloud = findPointCloud();
    accumulated_ = 0;
    for (;;) {
        if (!cloud) cloud = findPointCloud();
        if (cloud) accumulated_ += cloud->pointCount();
        // With a steady 100 points per sample the sum goes 100, 200, 300 and the bar about 0.20,
        // 0.39, 0.5; the third sample, one second after the first, ends the loop.
        if (ProgressLoader* progress = ProgressLoader::Instance())
            progress->SetProgress(
                0.5f * engine::Mathf::Clamp01(static_cast<float>(accumulated_) * 0.00390625f));
        if (accumulated_ >= RequiredFeaturePoints) break;
        co_await engine::WaitForSeconds(SampleInterval);
    }
    if (AppManager* app = AppManager::Instance())
        app->SetCurrentAppState(AppManager::State::Placement);
}

}  // namespace Halvorn::AP_RF_AR
