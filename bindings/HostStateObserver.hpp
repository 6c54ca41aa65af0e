#pragma once
// Tells the host of scene loads and of every state change of the rack and access-point app
// managers (the manager of each loaded scene is picked up as it appears). Refresh runs at the start
// of every frame (the feed's frame source) and after a scene load between frames.

#include <functional>
#include <string_view>

#include "ap/AppManager.hpp"
#include "engine/core/Object.hpp"
#include "rack/app/AppManager.hpp"

namespace Halvorn::AR::Bindings {

class HostStateObserver {
  public:
    // A scene load comes as ("", scene name).
    using Tell = std::function<void(std::string_view oldState, std::string_view newState)>;

    explicit HostStateObserver(Tell tell);
    ~HostStateObserver();
    HostStateObserver(const HostStateObserver&) = delete;
    HostStateObserver& operator=(const HostStateObserver&) = delete;

    void Refresh();

  private:
    void onRackStateChanged(VazizuvIR::AppManager::AppState oldState,
                            VazizuvIR::AppManager::AppState newState);
    void onApStateChanged(AP_RF_AR::AppManager::State newState);

    Tell tell_;
    int seenLoads_ = 0;
    Halvorn::engine::Ref<VazizuvIR::AppManager> rackApp_;
    Halvorn::engine::Ref<AP_RF_AR::AppManager> apApp_;
    AP_RF_AR::AppManager::State apState_ = AP_RF_AR::AppManager::State::None;
};

}  // namespace Halvorn::AR::Bindings
