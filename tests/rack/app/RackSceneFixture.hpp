#pragma once
// A rack scene in a headless player with a recording host.

#include <gtest/gtest.h>

#include "common/NativeComManagerBase.hpp"
#include "engine/CrashReporting.hpp"
#include "engine/DeveloperConsole.hpp"
#include "engine/Player.hpp"
#include "engine/SceneManager.hpp"
#include "rack/app/AppManager.hpp"
#include "rack/scene/RackScene.hpp"
#include "tests/common/HostRecorder.hpp"

#include <string>

namespace halvorn_test {

struct RackSceneTest : ::testing::Test {
    using AppManager = Halvorn::VazizuvIR::AppManager;
    using AppState = AppManager::AppState;
    using RackScene = Halvorn::VazizuvIR::RackScene;

    RackSceneTest() {
        AppManager::ResetSharedState();
        engine::CrashReporting::Reset();
        engine::DeveloperConsole::Reset();
        RackScene::Register();
    }
    ~RackSceneTest() override { AppManager::ResetSharedState(); }

    void load() { engine::SceneManager::LoadScene(std::string(RackScene::Name)); }
    // Loads the scene and runs until the device list has been asked for.
    void loadAndStart() {
        load();
        player.StepFrames(2);
    }
    bool send(const std::string& entryPoint, const std::string& arg) {
        return player.DeliverMessage(std::string(RackScene::BridgeObjectName), entryPoint, arg);
    }

    engine::Player player;
    HostRecorder host;
};

}  // namespace halvorn_test
