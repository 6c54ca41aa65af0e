// The small components beside the app manager: anchor loader, development-only objects, timed
// self-removal, screenshots on tap, version label.
#include <gtest/gtest.h>

#include "engine/core/Application.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/ImageConversion.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/ScreenCapture.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Text.hpp"
#include "rack/app/AnchorLoader.hpp"
#include "rack/app/DestroyIfNotDevelopment.hpp"
#include "rack/app/OutputVersion.hpp"
#include "rack/app/ScreenShotManager.hpp"
#include "rack/app/SelfDestructionController.hpp"
#include "rack/overlay/DeviceUIGenerateController.hpp"
#include "tests/rack/app/RackSceneFixture.hpp"

#include <filesystem>
#include <vector>

namespace {

using Halvorn::VazizuvIR::AnchorLoader;
using halvorn_test::RackSceneTest;

// Replaces the loader's lookup with a counting one that offers five spawners, so the limit of
// three and the single run per scene can be read from the counter and the log.
TEST_F(RackSceneTest, AnchorLoaderAnchorsAtMostThreeSpawnersOnFirstExperience) {
    loadAndStart();
    std::vector<Halvorn::engine::Transform*> spawners;
    for (int i = 0; i < 5; ++i)
        spawners.push_back(&Halvorn::engine::GameObject::Create("spawner")->transform());
    AnchorLoader* loader = AnchorLoader::Instance();
    ASSERT_NE(loader, nullptr);
    int lookups = 0;
    // The lambda holds references to locals of this test, so the loader must not call it after the
    // body has returned.
    loader->findSpawners = [&] {
        ++lookups;
        return spawners;
    };

    Halvorn::engine::LogCapture cap;
    AppManager::SetCurrentAppState(AppState::Calibration_ScanPattern_NewRack);
    // A calibration state must not trigger the lookup; only entering Experience does.
    EXPECT_EQ(lookups, 0);
    AppManager::SetCurrentAppState(AppState::Experience);
    EXPECT_EQ(cap.count("AnchorLoader adding AR Anchor..."), 1u);
    EXPECT_EQ(cap.count("AnchorLoader adding AR successful"), 3u);

    // Once per scene.
    AppManager::SetCurrentAppState(AppState::Calibration_ScanPattern_NewRack);
    // The second entry into Experience. The same capture is still running, so 3 is the total for
    // both entries; a second run would have made it 6 and raised lookups to 2.
    AppManager::SetCurrentAppState(AppState::Experience);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(cap.count("AnchorLoader adding AR successful"), 3u);
}

TEST_F(RackSceneTest, AnchorLoaderFindsTheDevicePanelSpawnersOfTheScene) {
    struct Case {
        int spawners;
        size_t anchored;
    };
    // The expected number is the smaller of the spawner count and three: 0 gives 0, 2 gives 2, and
    // 4 gives 3.
    for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{4, 3}}) {
        SCOPED_TRACE(c.spawners);
        // A fresh scene for each case is needed twice over: the spawners of the previous case must
        // be gone for the exact count below, and the loader anchors only once per scene.
        loadAndStart();
        // The spawners the tracked patterns carry, beside objects that are no spawners.
        Halvorn::engine::GameObject::Create("not a spawner");
        for (int i = 0; i < c.spawners; ++i)
            Halvorn::engine::GameObject::Create("Pattern")
                ->AddComponent<Halvorn::VazizuvIR::DeviceUIGenerateController>();
        // Also proves that the plain object created above is not picked up, since it would make
        // the count one too high.
        EXPECT_EQ(AnchorLoader::FindDeviceUIGenerateControllers().size(),
                  static_cast<size_t>(c.spawners));
        Halvorn::engine::LogCapture cap;
        AppManager::SetCurrentAppState(AppState::Experience);
        // Logged once Experience is entered even when there is nothing to anchor, as the case with
        // no spawners shows.
        EXPECT_TRUE(cap.contains("AnchorLoader adding AR Anchor..."));
        EXPECT_EQ(cap.count("AnchorLoader adding AR successful"), c.anchored);
    }
}

TEST_F(RackSceneTest, DevelopmentToolsLiveOnlyInDevelopmentBuilds) {
    load();
    player.Step();
    EXPECT_EQ(Halvorn::engine::GameObject::Find(RackScene::DevelopmentObjectName), nullptr);
    EXPECT_EQ(
        Halvorn::engine::GameObject::FindObjectOfType<Halvorn::VazizuvIR::ScreenShotManager>(),
        nullptr);

    // Must come before the second load, because the tools are expected in the scene composed after
    // the flag is set, not in the one already running.
    Halvorn::engine::Application::SetDevelopmentBuild(true);
    load();
    player.Step();
    Halvorn::engine::GameObject* tools =
        Halvorn::engine::GameObject::Find(RackScene::DevelopmentObjectName);
    ASSERT_NE(tools, nullptr);
    auto* label = tools->GetComponentInChildren<Halvorn::engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "1.12.0.1");
    // The version component sits on the same object as the label and must refer to that label, not
    // to another text.
    EXPECT_EQ(label->gameObject().GetComponent<OutputVersion>()->_text, label);
}

TEST(SelfDestructionController, RemovesItsObjectAfterTheTimeout) {
    Halvorn::engine::Player player;
    // The timeout is set after the component is added but before the first frame, which is when
    // the component starts. The returned Ref does not keep the object alive: it tests false once
    // the object is destroyed, which is what the checks below rely on.
    auto make = [](float timeout) {
        auto* c = Halvorn::engine::GameObject::Create("timed")
                      ->AddComponent<Halvorn::VazizuvIR::SelfDestructionController>();
        c->timeoutInSeconds = timeout;
        return Halvorn::engine::Ref<Halvorn::engine::GameObject>(&c->gameObject());
    };
    auto now = make(0.0f);
    auto later = make(0.5f);
    player.Step(0.125f);  // starts; the zero timeout goes at the end of this frame
    EXPECT_FALSE(now);
    EXPECT_TRUE(later);
    // Time is now 0.375, still short of 0.5. The steps are 0.125 because that value and its sums
    // are exact in binary, and no check is made at exactly 0.5, where the result would hang on
    // which frame counts as the start.
    player.StepFrames(2, 0.125f);
    EXPECT_TRUE(later);
    player.StepFrames(2, 0.125f);  // t = 0.625: past the timeout
    EXPECT_FALSE(later);
}

TEST(ScreenShotManager, EachTapWritesTheScreenshot) {
    Halvorn::engine::Player player;
    Halvorn::engine::ScreenCapture::Reset();
    const auto folder =
        std::filesystem::path(::testing::TempDir()) / "halvorn-screenshot-manager-test";
    // A picture left by an earlier run would satisfy the last check without any tap, so the folder
    // is removed first.
    std::filesystem::remove_all(folder);
    Halvorn::engine::ScreenCapture::SetCaptureFolder(folder);
    // A tiny screen keeps the written picture small, and the tap at (1, 1) still falls inside it.
    Halvorn::engine::Screen::SetResolution(4, 6);
    Halvorn::engine::GameObject::Create("tools")
        ->AddComponent<Halvorn::VazizuvIR::ScreenShotManager>();

    // Frames without input must write nothing; otherwise the file found after the tap would prove
    // nothing.
    player.StepFrames(3);
    EXPECT_FALSE(std::filesystem::exists(folder / "Screenshot_FERROX_iOS_AR.png"));
    // The tap is only queued here; the next Step delivers it and the file must exist when that
    // frame is over.
    Halvorn::engine::Input::QueuePointerDown({1.0f, 1.0f});
    player.Step();
    EXPECT_TRUE(std::filesystem::exists(folder / "Screenshot_FERROX_iOS_AR.png"));

    Halvorn::engine::ScreenCapture::Reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
