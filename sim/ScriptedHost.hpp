#pragma once
// The host application, played by the simulator: it receives the module's upstream requests (as
// the engine's host interop backend, standing in for the static method "receive" of the host class
// "com.qz.ar.ArPlexaBridge"), answers those it has an answer for by sending a message to the
// scene's bridge object, and writes everything that crosses the bridge, both ways, into a
// transcript. It also records scene loads and every state change of the rack and access-point app
// managers (the app manager of each loaded scene is picked up as it appears).
//
// Answers are queued like any host message: they reach the module at the start of the next frame.
// Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ap/AppManager.hpp"
#include "engine/core/Object.hpp"
#include "engine/platform/HostInterop.hpp"
#include "rack/app/AppManager.hpp"
#include "sim/HostStorage.hpp"
#include "sim/Transcript.hpp"

namespace Halvorn::engine {
class Player;
}

namespace Halvorn::Sim {

class ScriptedHost {
  public:
    static constexpr std::string_view HostClass = "com.qz.ar.ArPlexaBridge";
    static constexpr std::string_view HostMethod = "receive";
    static constexpr std::string_view DefaultBridgeObject = "NativeComManager";
    // The access-point experience's request for the AP info and the entry point of the answer.
    static constexpr std::string_view ApInfoRequest = "fetch_ap_info";
    static constexpr std::string_view ApInfoEntryPoint = "onAPInfoUpdate";

    // Installs itself as the host interop backend and as a frame source of `player`; both must
    // outlive it.
    ScriptedHost(engine::Player& player, Transcript& transcript,
                 std::string bridgeObject = std::string(DefaultBridgeObject));
    // Removes the backend and the frame source.
    ~ScriptedHost();
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    // Every request named `request` is answered with `text` through the bridge's `entryPoint`.
    void Answer(std::string request, std::string entryPoint, std::string text);
    // As Answer, with the text read from a file; false (with the reason in `error`) when the file
    // cannot be read.
    bool AnswerFromFile(std::string request, std::string entryPoint, const std::string& path,
                        std::string& error);
    // Every "fetch_ap_info" is answered with the AP info read from a file (a JSON array of access
    // points); false (with the reason in `error`) when the file cannot be read.
    bool AnswerApInfoFromFile(const std::string& path, std::string& error);
    // A message from the host to the bridge, queued for the next frame and recorded.
    void Send(std::string_view entryPoint, std::string_view argument);

    // Looks for a newly loaded scene and a new rack or access-point app manager. Runs at the start
    // of every frame; call it between frames too (after a load, before running console commands) so
    // that nothing happens unobserved.
    void Refresh();

    // How many requests of that name arrived.
    int requestCount(std::string_view request) const;

    // From now on the host keeps its rack storage (see HostStorage) in `folder` (empty: in memory
    // for this run) and answers its requests from it, before any fixed answer. False (with the
    // reason in `error`) when the folder cannot be used.
    bool EnableStorage(const std::filesystem::path& folder, std::string& error);
    // Null until storage is enabled.
    HostStorage* storage() const { return storage_.get(); }
    // Called with every request the host accepts, before it is answered.
    using RequestObserver = std::function<void(std::string_view name, std::string_view payload)>;
    void AddRequestObserver(RequestObserver observer) { observers_.push_back(std::move(observer)); }
    // Sees every message the host sends, as it is queued.
    std::function<void(std::string_view object, std::string_view entryPoint,
                       std::string_view argument)>
        onSend;

  private:
    struct Reply {
        std::string entryPoint;
        std::string text;
    };

    engine::HostCallResult receive(std::string_view className, std::string_view methodName,
                                   std::string_view name, std::string_view payload);
    void onRackStateChanged(VazizuvIR::AppManager::AppState oldState,
                            VazizuvIR::AppManager::AppState newState);
    void onApStateChanged(AP_RF_AR::AppManager::State newState);

    engine::Player& player_;
    Transcript& transcript_;
    std::string bridgeObject_;
    std::map<std::string, Reply, std::less<>> replies_;
    std::map<std::string, int, std::less<>> requestCounts_;
    int frameSource_ = 0;
    int seenLoads_ = 0;
    engine::Ref<VazizuvIR::AppManager> rackApp_;
    std::unique_ptr<HostStorage> storage_;
    std::vector<RequestObserver> observers_;
    engine::Ref<AP_RF_AR::AppManager> apApp_;
    AP_RF_AR::AppManager::State apState_ = AP_RF_AR::AppManager::State::None;
};

}  // namespace Halvorn::Sim
