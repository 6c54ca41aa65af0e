/*
 * Routes the module's calls to the host through receive(), which logs and counts a request, shows
 * it to the observers and then looks for a reply, first in the storage and then among the fixed
 * answers. Replies leave through Send(), which only queues them on the player, so the module's
 * call returns before its answer is delivered. Refresh() runs beside this as a frame source and
 * subscribes to app managers as they appear. Both paths write to one transcript, in the order
 * things were observed.
 */
#include "sim/ScriptedHost.hpp"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/core/Player.hpp"
#include "engine/core/SceneManager.hpp"

namespace Halvorn::Sim {

using VazizuvIR::AppManager;

ScriptedHost::ScriptedHost(engine::Player& player, Transcript& transcript, std::string bridgeObject)
    : player_(player), transcript_(transcript), bridgeObject_(std::move(bridgeObject)) {
    // The count at construction is the baseline, so a scene loaded earlier gets no entry.
    seenLoads_ = engine::SceneManager::loadCount();
    engine::HostInterop::SetBackend([this](std::string_view c, std::string_view m,
                                           std::string_view a,
                                           std::string_view b) { return receive(c, m, a, b); });
    frameSource_ = player_.AddFrameSource([this] { Refresh(); });
}

// The backend, the frame source and both subscriptions hold this object's address, so each must be
// undone before the members go.
ScriptedHost::~ScriptedHost() {
    player_.RemoveFrameSource(frameSource_);
    engine::HostInterop::ResetBackend();
    if (AppManager* app = rackApp_.get())
        app->OnAppStateChanged.Unsubscribe(this, &ScriptedHost::onRackStateChanged);
    if (AP_RF_AR::AppManager* app = apApp_.get())
        app->OnStateChanged.Unsubscribe(this, &ScriptedHost::onApStateChanged);
}

void ScriptedHost::Answer(std::string request, std::string entryPoint, std::string text) {
    // A second answer for the same request replaces the first.
    replies_[std::move(request)] = Reply{std::move(entryPoint), std::move(text)};
}

bool ScriptedHost::AnswerFromFile(std::string request, std::string entryPoint,
                                  const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot read {}", path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = fmt::format("cannot read {}", path);
        return false;
    }
    Answer(std::move(request), std::move(entryPoint), std::move(text).str());
    return true;
}

bool ScriptedHost::AnswerApInfoFromFile(const std::string& path, std::string& error) {
    return AnswerFromFile(std::string(ApInfoRequest), std::string(ApInfoEntryPoint), path, error);
}

void ScriptedHost::Send(std::string_view entryPoint, std::string_view argument) {
    transcript_.Add(Transcript::Kind::ToModule, fmt::format("{}.{}", bridgeObject_, entryPoint),
                    std::string(argument));
    if (onSend) onSend(bridgeObject_, entryPoint, argument);
    // The transcript entry and the onSend call come before the result is known, so the extra note
    // is what marks a message that was not queued.
    if (player_.PostMessage(bridgeObject_, std::string(entryPoint), std::string(argument)) !=
        engine::Player::PostResult::Queued)
        transcript_.Add(Transcript::Kind::Note,
                        fmt::format("the message for {}.{} did not fit in the message queue",
                                    bridgeObject_, entryPoint));
}

void ScriptedHost::Refresh() {
    // Several loads between two calls give one entry: a count going from 1 to 3 logs just the
    // scene active now.
    if (engine::SceneManager::loadCount() != seenLoads_) {
        seenLoads_ = engine::SceneManager::loadCount();
        transcript_.Add(Transcript::Kind::Scene,
                        engine::SceneManager::activeSceneName() + " loaded");
    }
    AppManager* app = AppManager::Instance();
    // Comparing with the manager already held keeps repeated calls from subscribing twice.
    if (app != nullptr && rackApp_.get() != app) {
        rackApp_ = app;
        app->OnAppStateChanged.Subscribe(this, &ScriptedHost::onRackStateChanged);
    }
    AP_RF_AR::AppManager* ap = AP_RF_AR::AppManager::Instance();
    if (ap != nullptr && apApp_.get() != ap) {
        apApp_ = ap;
        // This event carries only the new state, so the current one is stored as the left side of
        // the first logged change.
        apState_ = ap->CurrentAppState();
        ap->OnStateChanged.Subscribe(this, &ScriptedHost::onApStateChanged);
    }
}

bool ScriptedHost::EnableStorage(const std::filesystem::path& folder, std::string& error) {
    // Opened in a local first, so a failure leaves any storage already enabled in place.
    auto storage = std::make_unique<HostStorage>(transcript_);
    if (!storage->Open(folder, error)) return false;
    storage_ = std::move(storage);
    return true;
}

int ScriptedHost::requestCount(std::string_view request) const {
    const auto it = requestCounts_.find(request);
    return it == requestCounts_.end() ? 0 : it->second;
}

engine::HostCallResult ScriptedHost::receive(std::string_view className,
                                             std::string_view methodName, std::string_view name,
                                             std::string_view payload) {
    // A refused call is logged but not counted, observed or answered.
    if (className != HostClass || methodName != HostMethod) {
        const std::string what = fmt::format("{}.{}", className, methodName);
        transcript_.Add(Transcript::Kind::ToHost,
                        fmt::format("(refused: no method {}) {}", what, name),
                        std::string(payload));
        return {false, "the host has no method " + what};
    }
    // Counted first, so an observer that asks requestCount() already sees this request included.
    ++requestCounts_[std::string(name)];
    transcript_.Add(Transcript::Kind::ToHost, std::string(name), std::string(payload));
    // An observer must not add another from inside its call, since growing the vector invalidates
    // this loop.
    for (const RequestObserver& observer : observers_) observer(name, payload);
    if (storage_) {
        // A storage reply ends the handling; without one the fixed answers are tried.
        if (auto reply = storage_->Handle(name, payload)) {
            Send(reply->entryPoint, reply->text);
            return {true, {}};
        }
    }
    if (const auto it = replies_.find(name); it != replies_.end())
        Send(it->second.entryPoint, it->second.text);
    // True means accepted, even when no answer was found.
    return {true, {}};
}

void ScriptedHost::onRackStateChanged(AppManager::AppState oldState,
                                      AppManager::AppState newState) {
    transcript_.Add(Transcript::Kind::State,
                    fmt::format("{} -> {}", AppManager::AppStateName(oldState),
                                AppManager::AppStateName(newState)));
}

void ScriptedHost::onApStateChanged(AP_RF_AR::AppManager::State newState) {
    using AP_RF_AR::AppManager;
    transcript_.Add(
        Transcript::Kind::State,
        fmt::format("{} -> {}", AppManager::StateName(apState_), AppManager::StateName(newState)));
    apState_ = newState;
}

}  // namespace Halvorn::Sim
