#pragma once
// The component on the tracked-image template that turns a recognised pattern into its device
// panel. TrackedImageManager finds it on every tracked image it binds, activates it with the
// pattern's tracker seed (setTrackingActive) and hands it its tracked image; from then on it feeds
// the rack model the pattern's pose once HasDoneSetup() holds.
//
// On its own it spawns nothing: the device-panel spawner (DeviceUIGenerateController) derives from
// it, waits for the seed, places the panel and answers HasDoneSetup() once its panel lives. The
// rack scene's tracked-image template adds the spawner (see RackScene::AddImageTracking).

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/platform/ARTrackedImage.hpp"

#include <optional>
#include <string>

namespace Halvorn::VazizuvIR {

class TrackedImageSpawner : public engine::Component {
  public:
    // The tracked image this spawner sits on; set by TrackedImageManager when it binds the image.
    engine::Ref<engine::ARTrackedImage> trackedImage;
    // The pattern's tracker seed ("tr-07"); none until setTrackingActive.
    std::optional<std::string> trackerSeed;

    const std::optional<std::string>& Seed() const { return trackerSeed; }

    // Stores the seed and logs seed + " Activated! -- waiting for come into view.".
    virtual void setTrackingActive(const std::string& seed);

    // True once the pattern's device panel exists (never, for this base).
    virtual bool HasDoneSetup() const { return false; }
};

}  // namespace Halvorn::VazizuvIR
