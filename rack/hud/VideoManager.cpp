/*
 * Loads the two clips one after the other, swaps the render targets when both loads are over, and
 * runs one shared player in two steps: PlayVideoClip asks for preparation and VideoPrepared starts
 * playback. Awake starts the loading routine and Start a second one that waits for the scanning
 * clip. The routines meet only through findFeaturesScanning and videosLoaded_. A checkmark request
 * waits for videosLoaded_ and reports its end through videoCheckMarkEnded.
 */
#include "rack/hud/VideoManager.hpp"

#include "engine/core/Debug.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/platform/VideoPlayer.hpp"
#include "engine/ui/RawImage.hpp"

#include <utility>

namespace Halvorn::VazizuvIR {

namespace {

constexpr float CheckmarkViewSize = 512.0f;

// A new target of the same size that starts out transparent black.
std::shared_ptr<engine::RenderTexture> renewed(const std::shared_ptr<engine::RenderTexture>& old) {
    if (!old) return nullptr;
    auto fresh = std::make_shared<engine::RenderTexture>(old->width(), old->height(),
                                                         engine::Color32{0, 0, 0, 0});
    fresh->name = old->name;
    fresh->Create();
    return fresh;
}

}  // namespace

void VideoManager::Awake() {
    StartRoutine(LoadVideosFromAssets());
}

void VideoManager::OnEnable() {
    if (videoPlayer) videoPlayer->prepareCompleted.Subscribe(this, &VideoManager::VideoPrepared);
}

// Drops both subscriptions, although OnEnable makes only the first; the one for the end of a clip
// is added by playCheckmark.
void VideoManager::OnDisable() {
    if (!videoPlayer) return;
    videoPlayer->prepareCompleted.Unsubscribe(this, &VideoManager::VideoPrepared);
    videoPlayer->loopPointReached.Unsubscribe(this, &VideoManager::VideoEnded);
}

void VideoManager::Start() {
    StartRoutine(playScanningWhenLoaded());
}

engine::Routine VideoManager::LoadVideosFromAssets() {
    // A missing reference is logged and loading goes on, so videosLoaded_ is still reached and the
    // routines waiting for it do not hang.
    if (!videoClipRefs.empty()) {
        engine::AssetLoadOperation<engine::VideoClip> scanning = videoClipRefs[0].LoadAssetAsync();
        co_await scanning;
        findFeaturesScanning = scanning.Result();
    } else {
        engine::Debug::LogError("VideoManager has no reference to the scanning video");
    }
    if (videoClipRefs.size() > 1) {
        engine::AssetLoadOperation<engine::VideoClip> checkmark = videoClipRefs[1].LoadAssetAsync();
        co_await checkmark;
        completedCheckmark = checkmark.Result();
    } else {
        engine::Debug::LogError("VideoManager has no reference to the checkmark video");
    }
    co_await engine::NextFrame{};
    AndroidWorkAroundBlackBoxFlash();
    // Set last, because playCheckmarkWhenLoaded resumes on this flag and must find the renewed
    // targets in place.
    videosLoaded_ = true;
}

void VideoManager::AndroidWorkAroundBlackBoxFlash() {
    scanningVideoTexture = renewed(scanningVideoTexture);
    checkmarkVideoTexture = renewed(checkmarkVideoTexture);
    // The view and the player must get the same new target; otherwise the view would show a
    // texture that the player no longer draws into.
    if (rawImage) rawImage->SetTexture(scanningVideoTexture);
    if (videoPlayer) videoPlayer->targetTexture = scanningVideoTexture;
}

engine::Routine VideoManager::playScanningWhenLoaded() {
    // The clip normally ends this wait while the checkmark is still loading. The flag ends it when
    // no scanning clip came, and then nothing is played.
    co_await engine::WaitUntil([this] { return findFeaturesScanning || videosLoaded_; });
    if (findFeaturesScanning) PlayVideoClip(findFeaturesScanning);
}

void VideoManager::PlayVideoClip(std::shared_ptr<const engine::VideoClip> video) {
    if (!videoPlayer) return;
    videoPlayer->SetClip(std::move(video));
    videoPlayer->Prepare();
}

void VideoManager::PlayCheckmarkCompleted() {
    if (videosLoaded_) {
        playCheckmark();
        return;
    }
    // The targets are renewed when loading ends; playing before that would lose the checkmark's.
    if (checkmarkRequested_) return;
    checkmarkRequested_ = true;
    StartRoutine(playCheckmarkWhenLoaded());
}

engine::Routine VideoManager::playCheckmarkWhenLoaded() {
    co_await engine::WaitUntil([this] { return videosLoaded_; });
    // Cleared before playing; from here on videosLoaded_ is set, so later requests take the direct
    // path.
    checkmarkRequested_ = false;
    playCheckmark();
}

void VideoManager::playCheckmark() {
    if (!completedCheckmark || !videoPlayer) {
        engine::Debug::LogWarning("VideoManager has no checkmark video to play");
        videoCheckMarkEnded = true;
        return;
    }
    // The player and view are shared with the scanning video, so texture, target and looping are
    // all switched before the new clip is set.
    if (rawImage) {
        rawImage->SetTexture(checkmarkVideoTexture);
        if (engine::RectTransform* rect = rawImage->rectTransform())
            rect->SetSizeDelta({CheckmarkViewSize, CheckmarkViewSize});
    }
    videoPlayer->targetTexture = checkmarkVideoTexture;
    videoPlayer->isLooping = false;
    // Once, however often the checkmark is asked for.
    videoPlayer->loopPointReached.Unsubscribe(this, &VideoManager::VideoEnded);
    videoPlayer->loopPointReached.Subscribe(this, &VideoManager::VideoEnded);
    PlayVideoClip(completedCheckmark);
}

void VideoManager::VideoPrepared(engine::VideoPlayer& source) {
    source.Play();
    if (rawImage) rawImage->SetEnabled(true);
}

void VideoManager::VideoEnded(engine::VideoPlayer&) {
    videoCheckMarkEnded = true;
}

}  // namespace Halvorn::VazizuvIR
