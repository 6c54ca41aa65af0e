// The access-point scene's bridge: rack messages and "reset_ar" reach nobody there.
#include <gtest/gtest.h>

#include "ap/NativeComManager.hpp"
#include "ap/scene/ApScene.hpp"
#include "engine/Application.hpp"
#include "engine/Debug.hpp"
#include "engine/Player.hpp"
#include "engine/SceneManager.hpp"

#include <string>

namespace {

using Halvorn::AP_RF_AR::ApScene;

TEST(ApScene, ResetArAndRackMessagesHaveNoEffectAndNoLog) {
    engine::Player player;
    ApScene::Register();
    ASSERT_TRUE(engine::SceneManager::LoadScene(std::string(ApScene::Name)));
    player.Step();
    auto* bridge = Halvorn::AR::Common::NativeComManagerBase::Instance();
    ASSERT_NE(dynamic_cast<Halvorn::AP_RF_AR::NativeComManager*>(bridge), nullptr);

    const std::string object(ApScene::BridgeObjectName);
    engine::LogCapture cap;
    EXPECT_TRUE(player.DeliverMessage(object, "setPlexaPlayerIO", "reset_ar"));
    EXPECT_TRUE(player.DeliverMessage(object, "onSDNDataUpdate", "[]"));
    EXPECT_TRUE(player.DeliverMessage(object, "onSpatialRecordUpdate", "{}"));
    player.Step();
    EXPECT_TRUE(cap.texts().empty());
    EXPECT_EQ(engine::SceneManager::loadCount(), 1);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), ApScene::Name);
    EXPECT_FALSE(engine::Application::quitRequested());
}

}  // namespace
