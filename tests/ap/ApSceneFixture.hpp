#pragma once
// An access-point scene in a headless player with a recording host, frames of 1/64 s, and report
// sources standing in for the detector and the stillness watcher.

#include <gtest/gtest.h>

#include "ap/AP_Detector.hpp"
#include "ap/AppManager.hpp"
#include "ap/MovementChecker.hpp"
#include "ap/scene/ApScene.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Text.hpp"
#include "tests/common/HostRecorder.hpp"

#include <string>
#include <vector>

namespace halvorn_test {

// A component that reports like the detector (report) or the stillness watcher (report, and
// initiated once armed).
struct ReportSource : Halvorn::engine::Component {
    Halvorn::engine::Event<> report;
    bool initiated = false;
};

struct ApSceneTest : ::testing::Test {
    using AppManager = Halvorn::AP_RF_AR::AppManager;
    using State = AppManager::State;
    using ApScene = Halvorn::AP_RF_AR::ApScene;

    static constexpr float Dt = 1.0f / 64.0f;
    static constexpr const char* OneAp =
        R"([{"name":"Hall","model":"QTR9KZ","signal":-50,"wifi_experience":90,
             "wireless_clients":[{"name":"phone"}]}])";

    ApSceneTest() { ApScene::Register(); }

    void load() {
        Halvorn::engine::SceneManager::LoadScene(std::string(ApScene::Name));
        // The stand-in sources drive the app manager here: the scene's own detector and
        // stillness watcher would connect at their start and report from the (still) camera.
        if (auto* detector = Halvorn::AP_RF_AR::AP_Detector::Instance())
            Halvorn::engine::Object::DestroyImmediate(&detector->gameObject());
        if (auto* watcher = Halvorn::AP_RF_AR::MovementChecker::Instance())
            Halvorn::engine::Object::DestroyImmediate(watcher);
    }
    // Loads the scene and runs until FetchingAPInfo.
    void loadAndStart() {
        load();
        runUntil(0.2);
    }
    // Loads, starts and answers with one access point: FindAP.
    void loadAndFind() {
        loadAndStart();
        answer(OneAp);
    }
    void runUntil(double gameTime) {
        while (Halvorn::engine::Time::time() < gameTime) player.Step(Dt);
    }
    void runFor(double seconds) { runUntil(Halvorn::engine::Time::time() + seconds); }

    bool answer(const std::string& json) {
        return player.DeliverMessage(std::string(ApScene::BridgeObjectName), "onAPInfoUpdate",
                                     json);
    }
    ReportSource& addSource(const std::string& name) {
        return *Halvorn::engine::GameObject::Create(name)->AddComponent<ReportSource>();
    }

    AppManager& app() { return *AppManager::Instance(); }
    State state() { return app().CurrentAppState(); }
    bool bannerShown() {
        return app().notification.noticationContainer->gameObject().activeInHierarchy();
    }
    std::string bannerText() { return app().notification.noticationText->text(); }
    int requests(const std::string& name) const {
        int n = 0;
        for (const auto& c : host.calls) n += c.name == name ? 1 : 0;
        return n;
    }

    Halvorn::engine::Player player;
    HostRecorder host;
};

}  // namespace halvorn_test
