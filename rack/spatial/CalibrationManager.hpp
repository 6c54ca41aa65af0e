#pragma once
// Feature-point calibration before any pattern is scanned: while the app is in
// Calibration_CountFeaturePoints the user sweeps the camera over the rack until world tracking
// has gathered enough feature points for stable anchoring.
//
// On entering that state (once per scene; on Android with both thresholds scaled) it waits for
// the platform's point clouds, retrying every second. Then every half second the points seen
// beyond accumulationTreshold are added to a total capped at acceptableContext; the progress is
// that total's fraction, and the HUD shows it eased by 9 % of the gap per frame. Progress 0.95
// starts the HUD's completion video; when the eased value reaches 0.95 calibration is complete,
// and 1.6 seconds later it hands over to the spatial record manager, which enters the scanning
// state as soon as the stored layout's answer is in too.

#include "common/Singleton.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Routine.hpp"
#include "engine/platform/ARPointCloud.hpp"
#include "rack/data/AppManagerBase.hpp"

#include <cstdint>
#include <vector>

namespace Halvorn::VazizuvIR {

class CalibrationManager : public AR::Common::Singleton<CalibrationManager> {
  public:
    // Seconds between two counts of the feature points.
    static constexpr float CountInterval = 0.5f;
    // Fraction of the gap to the progress the display closes per frame.
    static constexpr float DisplayEasing = 0.09f;
    // Progress (and displayed progress) that counts as complete.
    static constexpr float CompleteProgress = 0.95f;
    // Seconds between completion and the hand-over.
    static constexpr float HandOverDelay = 1.6f;

    // What the calibration tells the HUD, as events: the HUD manager subscribes when it wakes
    // and leaves when it goes; without subscribers nothing is shown. updateCaliUIProgress carries
    // the progress 0..1, or -1 for "no feature points yet"; finishCaliUIWaitForVideo starts the
    // HUD's completion routine; pointCloudFound (the intro messages listen) is raised once the
    // first feature points are there, before the first progress.
    static inline engine::Event<float> updateCaliUIProgress;
    static inline engine::Event<> finishCaliUIWaitForVideo;
    static inline engine::Event<> pointCloudFound;

    // Scene settings.
    int32_t accumulationTreshold = 60;
    int32_t acceptableContext = 400;
    // Running total, capped at acceptableContext.
    int32_t accumulatedFeatures = 0;
    // Calibration completed.
    bool calibrated = false;

    // State of the counting routine.
    float currentAccumulatedTime = 0.0f;
    float progress = 0.0f;
    float caliCircleVal = 0.0f;
    bool finishedCalibration = false;

    int32_t AccumulationTreshold() const { return accumulationTreshold; }
    int32_t AcceptableContext() const { return acceptableContext; }

    // Every point cloud the platform has now.
    static std::vector<engine::ARPointCloud*> FeaturePointClouds();
    // The points of all of them (a cloud without positions counts 0).
    static int32_t FeaturePointsCount();

    void Start() override;
    void OnDestroy() override;

    // Starts calibration on entering Calibration_CountFeaturePoints, then stops listening.
    void OnAppStateChanged(AppManagerBase::AppState oldState, AppManagerBase::AppState newState);
    // Waits, one second at a time, for a point cloud; then counts.
    engine::Routine FindCaliPointCloud();
    // Accumulates feature points until the displayed progress completes.
    engine::Routine CountFeaturePoints();
    // HandOverDelay seconds, then the spatial record manager's end-of-calibration switch.
    engine::Routine DelayProceedNextUI();
    // Starts DelayProceedNextUI.
    void FinishCalibration();
    // A world anchor at the first point cloud, when there is one.
    void Anchor();

  private:
    static void showProgress(float value);

    bool listeningToState_ = false;
};

}  // namespace Halvorn::VazizuvIR
