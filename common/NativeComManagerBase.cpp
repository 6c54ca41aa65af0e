/*
 * Binds four host-callable names to handlers at construction and turns each incoming string into
 * an event raise or an engine request. The three data handlers pass their text on unparsed, so
 * decoding is left to the subscribers. The control handler picks its action by exact comparison,
 * and outgoing requests go through AndroidBridge without touching the events.
 */
#include "common/NativeComManagerBase.hpp"

#include "common/AndroidBridge.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Debug.hpp"

namespace Halvorn::AR::Common {

// Each lambda captures this, so an entry point may only be called while this object exists.
NativeComManagerBase::NativeComManagerBase() {
    RegisterEntryPoint(std::string(OnSDNDataUpdateEntryPoint),
                       [this](const std::string& arg) { onSDNDataUpdate(arg); });
    RegisterEntryPoint(std::string(OnSpatialRecordUpdateEntryPoint),
                       [this](const std::string& arg) { onSpatialRecordUpdate(arg); });
    RegisterEntryPoint(std::string(OnAPInfoUpdateEntryPoint),
                       [this](const std::string& arg) { onAPInfoUpdate(arg); });
    RegisterEntryPoint(std::string(SetPlexaPlayerIOEntryPoint),
                       [this](const std::string& arg) { setPlexaPlayerIO(arg); });
}

void NativeComManagerBase::onSDNDataUpdate(const std::string& deviceListJson) {
    OnSDNDataUpdate.Raise(deviceListJson);
}

void NativeComManagerBase::onSpatialRecordUpdate(const std::string& SpatialRecordJson) {
    OnSpatialRecordUpdate.Raise(SpatialRecordJson);
}

void NativeComManagerBase::onAPInfoUpdate(const std::string& json) {
    engine::Debug::Log("onAPInfoUpdated");
    engine::Debug::Log(json);
    OnAPInforUpdate.Raise(json);
}

// Reset depends on the subscribers and does nothing without one, while unload and quit go straight
// to the engine.
void NativeComManagerBase::setPlexaPlayerIO(const std::string& action) {
    if (action == ResetARAction)
        OnResetAR.Raise();
    else if (action == UnloadARAction)
        engine::Application::Unload();
    else if (action == QuitARAction)
        engine::Application::Quit();
    else
        engine::Debug::Log("Invalid State: " + action);
}

bool NativeComManagerBase::plexaSendUpstream(std::string_view name, std::string_view data) {
    return AndroidBridge::PlexaSendUpstream(name, data);
}

}  // namespace Halvorn::AR::Common
