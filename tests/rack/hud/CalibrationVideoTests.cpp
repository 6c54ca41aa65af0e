// The calibration video manager over explicit frames: loading by reference, the transparent
// targets, the scanning loop, and the one-shot checkmark whose end the HUD waits for.
#include <gtest/gtest.h>

#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/RenderTexture.hpp"
#include "engine/core/Template.hpp"
#include "engine/platform/AssetReference.hpp"
#include "engine/platform/VideoClip.hpp"
#include "engine/platform/VideoPlayer.hpp"
#include "engine/ui/RawImage.hpp"
#include "rack/hud/HUDWidgetTemplates.hpp"
#include "rack/hud/VideoManager.hpp"

#include <memory>

namespace {

using Halvorn::VazizuvIR::HUDWidgetTemplates;
using Halvorn::VazizuvIR::VideoManager;
using ClipRef = Halvorn::engine::AssetReference<Halvorn::engine::VideoClip>;

// A quarter is exact in binary floating point, so frame sums meet the clip lengths without
// rounding: six frames are exactly 1.5 s.
constexpr float Dt = 0.25f;

struct CalibrationVideoTest : ::testing::Test {
    // Either reference can be replaced, which lets a test leave a clip out. Everything here
    // happens before the first frame, so a test can make requests while the clips are still
    // loading.
    void build(ClipRef scanning = HUDWidgetTemplates::FindFeaturesScanningClip(),
               ClipRef checkmark = HUDWidgetTemplates::CompletedCheckmarkClip()) {
        Halvorn::engine::GameObject* root = Halvorn::engine::Instantiate(
            HUDWidgetTemplates::CalibrationVideo(std::move(scanning), std::move(checkmark)));
        manager = root->GetComponent<VideoManager>();
        video = manager->videoPlayer;
        view = manager->rawImage;
        // Taken before any frame runs, because the manager replaces both targets after loading.
        // Holding the old textures also keeps them alive, so a new one cannot reuse an old address
        // and falsely compare equal.
        originalScanning = manager->scanningVideoTexture;
        originalCheckmark = manager->checkmarkVideoTexture;
    }
    std::string clipName() const { return video->clip() ? video->clip()->name : "(none)"; }

    // Declared first and therefore destroyed last. The raw pointers below are borrowed and stay
    // null until build().
    Halvorn::engine::Player player;
    VideoManager* manager = nullptr;
    Halvorn::engine::VideoPlayer* video = nullptr;
    Halvorn::engine::RawImage* view = nullptr;
    std::shared_ptr<Halvorn::engine::RenderTexture> originalScanning;
    std::shared_ptr<Halvorn::engine::RenderTexture> originalCheckmark;
};

TEST_F(CalibrationVideoTest, LoadsPreparesAndLoopsTheScanningVideo) {
    build();
    // Nothing is loaded in the frame that asks.
    EXPECT_EQ(manager->findFeaturesScanning, nullptr);
    EXPECT_FALSE(view->enabled());

    player.Step(Dt);  // frame 1: the scanning clip arrives, the checkmark is asked for
    ASSERT_NE(manager->findFeaturesScanning, nullptr);
    EXPECT_EQ(manager->findFeaturesScanning->name, "FindFeaturesScanning");
    EXPECT_EQ(manager->completedCheckmark, nullptr);
    // The scanning clip has arrived, but it is not given to the player until the checkmark's load
    // has finished too.
    EXPECT_EQ(video->clip(), nullptr);

    player.Step(Dt);  // frame 2: the checkmark arrives; the scanning clip is set and prepares
    ASSERT_NE(manager->completedCheckmark, nullptr);
    EXPECT_EQ(clipName(), "FindFeaturesScanning");
    EXPECT_FALSE(video->isPrepared());
    EXPECT_FALSE(view->enabled());
    EXPECT_FALSE(manager->videosLoaded());

    player.Step(Dt);  // frame 3: prepared and playing, view on; the targets are renewed
    EXPECT_TRUE(video->isPrepared());
    EXPECT_TRUE(video->isPlaying());
    EXPECT_TRUE(view->enabled());
    EXPECT_TRUE(manager->videosLoaded());
    for (const auto& [renewed, original] :
         {std::pair{manager->scanningVideoTexture, originalScanning},
          std::pair{manager->checkmarkVideoTexture, originalCheckmark}}) {
        // Checked fatally, since the lines below dereference the texture.
        ASSERT_NE(renewed, nullptr);
        EXPECT_NE(renewed, original);
        EXPECT_EQ(renewed->width(), original->width());
        EXPECT_EQ(renewed->height(), original->height());
        EXPECT_EQ(renewed->name, original->name);
        EXPECT_TRUE(renewed->IsCreated());
        // Zero alpha: a renewed target starts out transparent.
        EXPECT_EQ(renewed->GetPixel32(0, 0), (Halvorn::engine::Color32{0, 0, 0, 0}));
    }
    // View and player have to share one target, otherwise the view would show a texture that
    // nobody draws into.
    EXPECT_EQ(view->renderTexture(), manager->scanningVideoTexture);
    EXPECT_EQ(video->targetTexture, manager->scanningVideoTexture);

    // The scanning video loops (4 s) without counting as the checkmark's end.
    player.RunFor(9.0, Dt);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_TRUE(video->isLooping);
    EXPECT_FALSE(manager->videoCheckMarkEnded);
}

TEST_F(CalibrationVideoTest, CheckmarkPlaysOnceIntoItsOwnTarget) {
    build();
    // Eight frames, more than the three that loading takes.
    player.RunFor(2.0, Dt);
    ASSERT_TRUE(manager->videosLoaded());

    // Target, size, clip and looping switch within the call itself. Only playback has to wait,
    // because the new clip must be prepared first.
    manager->PlayCheckmarkCompleted();
    EXPECT_EQ(view->renderTexture(), manager->checkmarkVideoTexture);
    EXPECT_EQ(view->rectTransform()->sizeDelta(), (Halvorn::engine::Vector2{512.0f, 512.0f}));
    EXPECT_EQ(video->targetTexture, manager->checkmarkVideoTexture);
    EXPECT_FALSE(video->isLooping);
    EXPECT_EQ(clipName(), "CompletedCheckmark");
    EXPECT_FALSE(video->isPlaying());

    player.Step(Dt);  // prepared and started; playback time runs from the next frame
    EXPECT_TRUE(video->isPlaying());
    // 1.5 s of clip: six frames of 0.25 s.
    player.StepFrames(5, Dt);
    EXPECT_FALSE(manager->videoCheckMarkEnded);
    player.Step(Dt);
    EXPECT_TRUE(manager->videoCheckMarkEnded);
    EXPECT_FALSE(video->isPlaying());

    // Asked again, it still reports one end per play.
    manager->videoCheckMarkEnded = false;
    manager->PlayCheckmarkCompleted();
    // A second handler would report the same end twice, so a repeated request must leave exactly
    // one registered.
    EXPECT_EQ(video->loopPointReached.Count(), 1u);
    // Eight frames are enough for one to prepare and six to play.
    player.RunFor(2.0, Dt);
    EXPECT_TRUE(manager->videoCheckMarkEnded);
}

TEST_F(CalibrationVideoTest, CheckmarkAskedForWhileLoadingPlaysOnceLoaded) {
    build();
    // Requested twice before any clip exists. The wish has to be remembered through loading, and
    // the two calls must still lead to a single end handler.
    manager->PlayCheckmarkCompleted();
    manager->PlayCheckmarkCompleted();
    // This frame brings only the scanning clip, so the checkmark cannot be on the player yet.
    player.Step(Dt);
    EXPECT_NE(clipName(), "CompletedCheckmark");
    player.RunFor(1.0, Dt);
    // Into the renewed checkmark target, not the scanning one.
    EXPECT_EQ(clipName(), "CompletedCheckmark");
    EXPECT_EQ(view->renderTexture(), manager->checkmarkVideoTexture);
    EXPECT_EQ(video->targetTexture, manager->checkmarkVideoTexture);
    EXPECT_NE(manager->checkmarkVideoTexture, originalCheckmark);
    EXPECT_EQ(video->loopPointReached.Count(), 1u);
    player.RunFor(2.0, Dt);
    EXPECT_TRUE(manager->videoCheckMarkEnded);
}

TEST_F(CalibrationVideoTest, AMissingCheckmarkClipDoesNotHoldTheHudForever) {
    // Created before build() so that it also catches errors logged while loading.
    Halvorn::engine::LogCapture cap;
    build(HUDWidgetTemplates::FindFeaturesScanningClip(), ClipRef());
    // Asked for before the failed load is known. The end flag must be set even though nothing
    // played, because the HUD waits for it.
    manager->PlayCheckmarkCompleted();
    player.RunFor(1.0, Dt);
    EXPECT_TRUE(cap.contains(Halvorn::engine::LogLevel::Error, "Asset '' could not be loaded"));
    EXPECT_EQ(manager->completedCheckmark, nullptr);
    EXPECT_TRUE(manager->videoCheckMarkEnded);
    // The scanning video carries on.
    EXPECT_EQ(clipName(), "FindFeaturesScanning");
    EXPECT_TRUE(video->isPlaying());
}

TEST_F(CalibrationVideoTest, DisabledItNoLongerHearsThePlayer) {
    build();
    player.RunFor(2.0, Dt);
    manager->PlayCheckmarkCompleted();
    // Disabled in the middle of the request: both player events must lose their handlers.
    manager->SetEnabled(false);
    EXPECT_EQ(video->prepareCompleted.Count(), 0u);
    EXPECT_EQ(video->loopPointReached.Count(), 0u);
    // Twice the length of the checkmark clip. No end is reported after disabling, so code waiting
    // for the flag would not be released by it.
    player.RunFor(3.0, Dt);
    EXPECT_FALSE(manager->videoCheckMarkEnded);
    EXPECT_FALSE(video->isPlaying());
}

}  // namespace
