/*
 * Passes scene loads and app manager state changes to one callback, as an old and a new name.
 * Refresh compares the load count and the current manager instances with those seen last and
 * subscribes to a manager it has not seen; the destructor unsubscribes from the managers still
 * held.
 */
#include "bindings/HostStateObserver.hpp"

#include "engine/core/SceneManager.hpp"

namespace Halvorn::AR::Bindings {

HostStateObserver::HostStateObserver(Tell tell)
    : tell_(std::move(tell)), seenLoads_(Halvorn::engine::SceneManager::loadCount()) {}

HostStateObserver::~HostStateObserver() {
    if (VazizuvIR::AppManager* app = rackApp_.get())
        app->OnAppStateChanged.Unsubscribe(this, &HostStateObserver::onRackStateChanged);
    if (AP_RF_AR::AppManager* app = apApp_.get())
        app->OnStateChanged.Unsubscribe(this, &HostStateObserver::onApStateChanged);
}

void HostStateObserver::Refresh() {
    if (Halvorn::engine::SceneManager::loadCount() != seenLoads_) {
        // Stored before tell_, so a Refresh made from within the callback does not report the same
        // load again.
        seenLoads_ = Halvorn::engine::SceneManager::loadCount();
        tell_("", Halvorn::engine::SceneManager::activeSceneName());
    }
    VazizuvIR::AppManager* app = VazizuvIR::AppManager::Instance();
    if (app != nullptr && rackApp_.get() != app) {
        rackApp_ = app;
        app->OnAppStateChanged.Subscribe(this, &HostStateObserver::onRackStateChanged);
    }
    AP_RF_AR::AppManager* ap = AP_RF_AR::AppManager::Instance();
    if (ap != nullptr && apApp_.get() != ap) {
        apApp_ = ap;
        // Read before subscribing: the event brings just the new state, and the first change needs
        // this one as its old state.
        apState_ = ap->CurrentAppState();
        ap->OnStateChanged.Subscribe(this, &HostStateObserver::onApStateChanged);
    }
}

void HostStateObserver::onRackStateChanged(VazizuvIR::AppManager::AppState oldState,
                                           VazizuvIR::AppManager::AppState newState) {
    tell_(VazizuvIR::AppManager::AppStateName(oldState),
          VazizuvIR::AppManager::AppStateName(newState));
}

void HostStateObserver::onApStateChanged(AP_RF_AR::AppManager::State newState) {
    const AP_RF_AR::AppManager::State old = apState_;
    apState_ = newState;
    tell_(AP_RF_AR::AppManager::StateName(old), AP_RF_AR::AppManager::StateName(newState));
}

}  // namespace Halvorn::AR::Bindings
