// The access-point scene's bridge: rack messages and "reset_ar" reach nobody there.
#include <gtest/gtest.h>

#include "ap/NativeComManager.hpp"
#include "ap/scene/ApScene.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneManager.hpp"

#include <string>

namespace {

using Halvorn::AP_RF_AR::ApScene;

// Messages that mean something elsewhere must be accepted here without a reload, a quit or a log
// line.
TEST(ApScene, ResetArAndRackMessagesHaveNoEffectAndNoLog) {
    Halvorn::engine::Player player;
    ApScene::Register();
    ASSERT_TRUE(Halvorn::engine::SceneManager::LoadScene(std::string(ApScene::Name)));
    player.Step();
    auto* bridge = Halvorn::AR::Common::NativeComManagerBase::Instance();
    // The instance is held through the common base class, so the cast proves that the access-point
    // bridge is the one installed.
    ASSERT_NE(dynamic_cast<Halvorn::AP_RF_AR::NativeComManager*>(bridge), nullptr);

    const std::string object(ApScene::BridgeObjectName);
    // Starts after loading, so start-up lines don't count.
    Halvorn::engine::LogCapture cap;
    EXPECT_TRUE(player.DeliverMessage(object, "setPlexaPlayerIO", "reset_ar"));
    EXPECT_TRUE(player.DeliverMessage(object, "onSDNDataUpdate", "[]"));
    EXPECT_TRUE(player.DeliverMessage(object, "onSpatialRecordUpdate", "{}"));
    // Gives anything deferred to the next frame a chance to show.
    player.Step();
    EXPECT_TRUE(cap.texts().empty());
    // Still the single load from above: "reset_ar" did not reload the scene.
    EXPECT_EQ(Halvorn::engine::SceneManager::loadCount(), 1);
    EXPECT_EQ(Halvorn::engine::SceneManager::activeSceneName(), ApScene::Name);
    EXPECT_FALSE(Halvorn::engine::Application::quitRequested());
}

}  // namespace
