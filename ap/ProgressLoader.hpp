#pragma once
// The progress bar shared by calibration (first half) and placement (second half): the fill
// amount of the image on its own object.
//
// The image is hidden from start-up until calibration starts; in Experience the bar's parent
// object is hidden.

#include "ap/AppManager.hpp"
#include "common/Singleton.hpp"

namespace Halvorn::engine {
class Image;
}

namespace Halvorn::AP_RF_AR {

class ProgressLoader : public AR::Common::Singleton<ProgressLoader> {
  public:
    // The fill image on this object, taken at start-up.
    engine::Image* _progressSlider = nullptr;

    float Progress() const;
    // Fill amount = value clamped to 0..1.
    void SetProgress(float value);
    // Progress = 0.5 t with t clamped to 0..1: the first half of the bar.
    void UpdateCalibrationProgress(float t);
    // Progress = 0.5 + 0.5 t with t clamped to 0..1: the second half of the bar.
    void UpdatePlacementProgress(float t);
    // Calibration shows the fill image; Experience hides the bar's parent object.
    void UpdateState(AppManager::State state);

    void Start() override;
    void OnDestroy() override;

  private:
    bool subscribed_ = false;
};

}  // namespace Halvorn::AP_RF_AR
