#pragma once
// The calibration stage, on the calibration container: from its start (the container is first
// shown when calibration starts) it samples world tracking's point cloud every half second and
// adds the number of points it holds to a running sum (a sum of sizes, not a count of distinct
// points), showing sum / 256 on the first half of the progress bar. Once the sum reaches
// RequiredFeaturePoints the experience moves to Placement.
//
// On Placement or Experience it stops listening and hides its own object, which ends sampling.

#include "ap/AppManager.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"

namespace Halvorn::AP_RF_AR {

class Calibration : public engine::Component {
  public:
    static constexpr int RequiredFeaturePoints = 256;
    // Seconds of game time between two samples.
    static constexpr float SampleInterval = 0.5f;

    void UpdateState(AppManager::State state);
    engine::Routine AccumulateFeaturePoints();

    // The running sum of the samples so far.
    int accumulatedPoints() const { return accumulated_; }

    void Start() override;
    void OnDestroy() override;

  private:
    void leaveState();

    int accumulated_ = 0;
    bool subscribed_ = false;
};

}  // namespace Halvorn::AP_RF_AR
