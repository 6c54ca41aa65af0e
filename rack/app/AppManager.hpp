#pragma once
// The spine of the rack scene: starts the experience, holds the scene's one application state and
// tells subscribers of every change (AppManagerBase, the part the layers below see), and owns the
// data that outlives a reload of the scene (the data processors and the ready flag).
//
// Start-up (a routine started in Start): log the client version, 60 frames per second, screen
// never sleeps, crash-report metadata, a logger of state changes, subscribe to the bridge (first
// device list, "reset_ar"); one frame later FetchingDeviceList and ready; once the first device
// list of the scene has arrived, "show_trackers" and Calibration_CountFeaturePoints.

#include "common/NativeComManagerBase.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "rack/data/AppManagerBase.hpp"
#include "rack/overlay/SpriteLoader.hpp"
#include "rack/spatial/DataProcessorManager.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Halvorn::VazizuvIR {

class AppManager : public AppManagerBase {
  public:
    // The registered app manager, or null.
    static AppManager* Instance() { return static_cast<AppManager*>(AppManagerBase::Instance()); }

    // False until the first start-up of the process reached FetchingDeviceList; a scene reload
    // keeps it.
    static bool IsReady();
    // The process-lifetime holder of the data processors.
    static class DataProcessorManager& DataProcessorManager();
    // Forgets the process-lifetime members (new processors, not ready): for a host that destroys
    // the module and creates it again in the same process, and for tests.
    static void ResetSharedState();

    // The scene's sprite loader, created on first use with this component as the host of its
    // downloads; it lives as long as this component.
    class SpriteLoader& SpriteLoader();

    // Deletes the stored rack and reloads the scene.
    static void ResetAR();
    // Waits until IsReady().
    static engine::Routine WaitUntilReady();
    // "show_trackers" upstream; skipped without a bridge.
    static void ShowRackTrackers();

    // The bridge's first-device-list latch: only the first device list of the scene passes.
    void InitialDeviceDataReceived(const std::string& data);
    bool receivedInitialDeviceData() const { return receivedInitialDeviceData_; }

    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

  private:
    // A reusable wait that holds until IsReady() is true.
    struct WaitUntilReadyInstruction {
        bool await_ready() const noexcept { return IsReady(); }
        void await_suspend(engine::Routine::Handle h) const;
        void await_resume() const noexcept {}
    };

    // "hide_trackers" upstream, through the scene's bridge; skipped without one. When the scene
    // ends, the bridge (composed first) has given up its slot before this component goes, so the
    // bridge met at start-up is used while it still exists.
    void HideRackTrackers();
    AR::Common::NativeComManagerBase* bridge() const;
    static void SetIsReady(bool ready);

    engine::Routine startUp();
    void logStateChange(AppState oldState, AppState newState);

    bool receivedInitialDeviceData_ = false;
    engine::Ref<AR::Common::NativeComManagerBase> bridge_;
    std::unique_ptr<class SpriteLoader> _spriteLoader;

    static const WaitUntilReadyInstruction waitUntilReadyInstruction;
};

}  // namespace Halvorn::VazizuvIR
