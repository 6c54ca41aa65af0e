#pragma once
// A rack scene in a headless player with a recording host.

#include <gtest/gtest.h>

#include "common/NativeComManagerBase.hpp"
#include "engine/core/CrashReporting.hpp"
#include "engine/core/DeveloperConsole.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneManager.hpp"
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
        Halvorn::engine::CrashReporting::Reset();
        Halvorn::engine::DeveloperConsole::Reset();
        RackScene::Register();
    }
    ~RackSceneTest() override { AppManager::ResetSharedState(); }

    void load() { Halvorn::engine::SceneManager::LoadScene(std::string(RackScene::Name)); }
    // Loads the scene and runs until the device list has been asked for.
    void loadAndStart() {
        load();
        player.StepFrames(2);
    }
    bool send(const std::string& entryPoint, const std::string& arg) {
        return player.DeliverMessage(std::string(RackScene::BridgeObjectName), entryPoint, arg);
    }

    Halvorn::engine::Player player;
    HostRecorder host;
};

}  // namespace halvorn_test
