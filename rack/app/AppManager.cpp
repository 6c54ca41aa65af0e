/*
 * Drives the rack scene from launch to calibration and relays tracker visibility to the host
 * bridge. Start launches a routine that subscribes to the bridge, publishes FetchingDeviceList,
 * then sleeps until the device-list handler sets a flag, and only then shows the trackers and
 * moves on to calibration. The ready flag and the data processors live outside the component, so
 * they survive a scene reload, while the device-list flag belongs to the instance and starts false
 * again. OnDestroy undoes the registrations that would otherwise point at a dead component.
 */
#include "rack/app/AppManager.hpp"

#include "common/Analytics.hpp"
#include "common/NativeComManagerBase.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Screen.hpp"
#include "rack/app/Version.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"

#include <memory>

namespace Halvorn::VazizuvIR {

using AR::Common::NativeComManagerBase;

namespace {
// Process-lifetime members: created on first use, kept across scene reloads.
struct SharedState {
    bool isReady = false;
};
// The function-local static is built on the first call, so no other static initializer can reach
// it too early.
SharedState& shared() {
    static SharedState s;
    return s;
}
}  // namespace

const AppManager::WaitUntilReadyInstruction AppManager::waitUntilReadyInstruction{};

bool AppManager::IsReady() {
    return shared().isReady;
}

void AppManager::SetIsReady(bool ready) {
    shared().isReady = ready;
}

class DataProcessorManager& AppManager::DataProcessorManager() {
    return VazizuvIR::DataProcessorManager::Shared();
}

void AppManager::ResetSharedState() {
    VazizuvIR::DataProcessorManager::ResetShared();
    shared().isReady = false;
}

class SpriteLoader& AppManager::SpriteLoader() {
    if (!_spriteLoader) _spriteLoader = std::make_unique<class SpriteLoader>(this);
    return *_spriteLoader;
}

void AppManager::Awake() {
    // Only the registered instance publishes its loader, so a duplicate manager can't replace the
    // one in use. The call to SpriteLoader() also creates the loader here.
    AppManagerBase::Awake();
    // The parts below the app layer reach the registered manager's loader through
    // SpriteLoader::SceneLoader().
    if (Instance() == this) SpriteLoader::SetSceneLoader(&SpriteLoader());
}

// The record is deleted before the scene reloads, so the new scene doesn't find the old rack.
// Without a record manager the reload still happens and only the deletion is skipped.
void AppManager::ResetAR() {
    engine::Debug::Log("ResetAR");
    if (SpatialRecordManager* records = SpatialRecordManager::Instance())
        records->deleteSpatialRecord();
    else
        engine::Debug::LogError("ResetAR found no SpatialRecordManager: the stored rack is kept");
    ResetARScene();
}

void AppManager::WaitUntilReadyInstruction::await_suspend(engine::Routine::Handle h) const {
    // The condition captures nothing and reads process-wide state, so it doesn't depend on this
    // instruction object or on any app manager instance.
    engine::WaitUntil wait([] { return IsReady(); });
    wait.await_suspend(h);
}

engine::Routine AppManager::WaitUntilReady() {
    co_await waitUntilReadyInstruction;
}

void AppManager::ShowRackTrackers() {
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance())
        bridge->plexaSendUpstream(NativeComManagerBase::Queries::ShowTrackers, "");
}

// Prefers the registered bridge and falls back to the one remembered by startUp, which may be null
// as well.
NativeComManagerBase* AppManager::bridge() const {
    if (NativeComManagerBase* registered = NativeComManagerBase::Instance()) return registered;
    return bridge_.get();
}

void AppManager::HideRackTrackers() {
    if (NativeComManagerBase* to = bridge())
        to->plexaSendUpstream(NativeComManagerBase::Queries::HideTrackers, "");
}

void AppManager::Start() {
    StartRoutine(startUp());
}

engine::Routine AppManager::startUp() {
    engine::Debug::LogFormat("Launching AR client version {0}", Version::ARClientVersion);
    engine::Application::SetTargetFrameRate(60);
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    AR::Common::Analytics::Start(Version::ARClientVersion,
                                 AR::Common::Analytics::AnalyticsType::VazizuvIR);
    // Subscribed ahead of the first SetCurrentAppState below, so the switch to FetchingDeviceList
    // is logged too.
    OnAppStateChanged.Subscribe(this, &AppManager::logStateChange);
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance()) {
        bridge_ = bridge;
        // Subscribing before the routine first yields means a device list that arrives during the
        // next frame is still caught. The handler stores it as a flag, so the later wait passes at
        // once.
        bridge->OnSDNDataUpdate.Subscribe(this, &AppManager::InitialDeviceDataReceived);
        bridge->OnResetAR.Subscribe(&AppManager::ResetARScene);
    } else {
        engine::Debug::LogError("AppManager found no host bridge in the scene");
    }

    co_await engine::NextFrame{};

    // The state is set before the ready flag, so code that wakes on IsReady() already sees
    // FetchingDeviceList.
    SetCurrentAppState(AppState::FetchingDeviceList);
    SetIsReady(true);

    // With no bridge in the scene nothing in this routine leads to the flag being set, and
    // start-up stays in FetchingDeviceList.
    co_await engine::WaitUntil([this] { return receivedInitialDeviceData_; });

    ShowRackTrackers();
    SetCurrentAppState(AppState::Calibration_CountFeaturePoints);
}

void AppManager::logStateChange(AppState oldState, AppState newState) {
    engine::Debug::LogFormat("Switched AppState from {0} to: {1}", AppStateName(oldState),
                             AppStateName(newState));
}

void AppManager::InitialDeviceDataReceived(const std::string& data) {
    engine::Debug::Log(data);
    receivedInitialDeviceData_ = true;
    // Dropping the subscription after the first list makes this a one-time latch. Later device
    // updates don't come through here.
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance())
        bridge->OnSDNDataUpdate.Unsubscribe(this, &AppManager::InitialDeviceDataReceived);
}

// Losing focus hides the trackers at any time, but regaining it shows them only after the device
// list has arrived. Before that, startUp sends the first show request itself.
void AppManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus)
        HideRackTrackers();
    else if (receivedInitialDeviceData_)
        ShowRackTrackers();
}

void AppManager::OnDestroy() {
    // Withdraws the shared pointer before _spriteLoader is freed along with this component. The
    // registration test stands ahead of Singleton::OnDestroy because that call may change what
    // Instance() returns.
    if (Instance() == this && _spriteLoader) SpriteLoader::SetSceneLoader(nullptr);
    Singleton::OnDestroy();
    // The bridge may outlive this component (it is destroyed alone): leave no handler on it that
    // would call into a destroyed component.
    if (NativeComManagerBase* to = bridge()) {
        to->OnSDNDataUpdate.Unsubscribe(this, &AppManager::InitialDeviceDataReceived);
        to->OnResetAR.Unsubscribe(&AppManager::ResetARScene);
    }
    HideRackTrackers();
}

}  // namespace Halvorn::VazizuvIR
