#pragma once
// The videos of the calibration screen: the looping find-features scanning video while it runs,
// and the one-shot checkmark video when calibration completes, whose end the HUD waits for.
//
// Both clips are loaded by reference when the component is created; one frame after both have
// arrived the render targets are replaced by fresh transparent ones (so the view shows nothing,
// rather than a black box, until the first video frame). The scanning video starts once its clip
// is there; the view is enabled when the player has prepared a clip.

#include "engine/core/Component.hpp"
#include "engine/core/RenderTexture.hpp"
#include "engine/core/Routine.hpp"
#include "engine/platform/AssetReference.hpp"
#include "engine/platform/VideoClip.hpp"

#include <memory>
#include <vector>

namespace Halvorn::engine {
class RawImage;
class VideoPlayer;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class VideoManager : public engine::Component {
  public:
    // Set in the scene: plays one clip at a time into its target texture.
    engine::VideoPlayer* videoPlayer = nullptr;
    // The checkmark video reached its end (also set when there is no checkmark video to play, so
    // that nobody waits for it forever).
    bool videoCheckMarkEnded = false;
    // Null until loaded.
    std::shared_ptr<const engine::VideoClip> findFeaturesScanning;
    std::shared_ptr<const engine::VideoClip> completedCheckmark;
    // Set in the scene.
    std::shared_ptr<engine::RenderTexture> scanningVideoTexture;
    std::shared_ptr<engine::RenderTexture> checkmarkVideoTexture;
    engine::RawImage* rawImage = nullptr;
    // Index 0: the scanning video, index 1: the checkmark video.
    std::vector<engine::AssetReference<engine::VideoClip>> videoClipRefs;

    // Sets the player's clip and asks it to prepare; playback starts when it is prepared.
    void PlayVideoClip(std::shared_ptr<const engine::VideoClip> video);
    // The checkmark video, once, into its own target in a 512 x 512 view. Called while the clips
    // are still loading, it plays as soon as loading has finished.
    void PlayCheckmarkCompleted();

    // The player's notifications.
    void VideoPrepared(engine::VideoPlayer& source);
    void VideoEnded(engine::VideoPlayer& source);

    // Loading has finished (with or without the clips) and the render targets are renewed.
    bool videosLoaded() const { return videosLoaded_; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    engine::Routine LoadVideosFromAssets();
    void AndroidWorkAroundBlackBoxFlash();
    engine::Routine playScanningWhenLoaded();
    engine::Routine playCheckmarkWhenLoaded();
    void playCheckmark();

    bool videosLoaded_ = false;
    bool checkmarkRequested_ = false;
};

}  // namespace Halvorn::VazizuvIR
