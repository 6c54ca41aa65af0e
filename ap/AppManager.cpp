/*
 * Drives the experience as a state machine. SetCurrentAppState stores a new state and raises
 * OnStateChanged; UpdateState, subscribed at start-up, then switches the stages, the banner and
 * the listeners to match. Start-up begins polling the host for access-point info, and the first
 * usable answer moves fetching on to the search. There a detection or a user standing still,
 * whichever comes first, starts calibration. Detector and stillness watcher are connected from
 * outside, before or after start-up, and flags track their subscriptions.
 */
#include "ap/AppManager.hpp"

#include "ap/Version.hpp"
#include "common/Analytics.hpp"
#include "common/NativeComManagerBase.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Halvorn::AP_RF_AR {

using AR::Common::NativeComManagerBase;

std::string_view AppManager::StateName(State state) {
    switch (state) {
        case State::None:
            return "None";
        case State::FetchingAPInfo:
            return "FetchingAPInfo";
        case State::FindAP:
            return "FindAP";
        case State::FindAP_UserPrompt:
            return "FindAP_UserPrompt";
        case State::Calibration:
            return "Calibration";
        case State::Placement:
            return "Placement";
        case State::Experience:
            return "Experience";
    }
    return "Unknown";
}

void AppManager::Notification::Enable(bool flag) {
    if (noticationContainer != nullptr) noticationContainer->gameObject().SetActive(flag);
}

void AppManager::Notification::UpdateText(std::string text) {
    if (noticationText != nullptr) noticationText->SetText(std::move(text));
}

// The state is stored before the event is raised, so handlers that read it see the new value.
// Setting the current state again raises nothing, so stage changes are not repeated.
void AppManager::SetCurrentAppState(State value) {
    if (currentAppState_ == value) return;
    currentAppState_ = value;
    OnStateChanged.Raise(value);
}

void AppManager::RequestAPInfo(const ApInfoHandler& action) const {
    // Answers at once or not at all: without info the action is dropped, not kept for later.
    if (apDevices && action) action(apDevices);
}

void AppManager::PlaceAnchor() {
    SetCurrentAppState(State::Calibration);
    SetUseScreenMidPoint(true);
}

void AppManager::AskForAPInfo() {
    // Without a bridge the request is dropped; the polling routine asks again after its interval.
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance())
        bridge->plexaSendUpstream(NativeComManagerBase::Queries::FetchAPInfo, "");
}

void AppManager::Quit() {
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance())
        bridge->plexaSendUpstream(NativeComManagerBase::Queries::SuspendAR, "");
}

void AppManager::OnAPInfoUpdate(const std::string& json) {
    if (json.empty()) return;
    std::optional<std::vector<ApDevice>> read;
    // The return value is not needed: the literal null counts as success yet yields no list, so
    // the list itself is tested. Unusable or empty answers leave the earlier info and the state as
    // they were.
    ApDevice::parseApInfo(json, read);
    if (!read || read->empty()) return;
    // Each answer gets a new vector, so whoever holds an earlier one keeps it unchanged.
    apDevices = std::make_shared<const std::vector<ApDevice>>(std::move(*read));
    // A handler may bring newer AP info; the others still get this one.
    const ApDevices current = apDevices;
    OnApInfoUpdated.Raise(current);
    // Comes after the event, so subscribers have the info before the search begins. Later answers
    // only refresh it, because the state has moved on.
    if (currentAppState_ == State::FetchingAPInfo) SetCurrentAppState(State::FindAP);
}

bool AppManager::inSearchState() const {
    return currentAppState_ == State::FindAP || currentAppState_ == State::FindAP_UserPrompt;
}

void AppManager::OnAPDetected() {
    // Before the AP info there is nothing to show yet: keep listening.
    if (currentAppState_ == State::None || currentAppState_ == State::FetchingAPInfo) return;
    // Done before the state test, so that a detection arriving once calibration has begun also
    // ends the subscription.
    leaveDetector();
    if (!inSearchState()) return;  // calibration has started already
    engine::Debug::Log("AP Detected - starting calibration");
    SetCurrentAppState(State::Calibration);
}

void AppManager::UserStill() {
    // The watcher is left on both paths: a late event only cleans up, and a valid one starts
    // calibration once.
    if (!inSearchState()) {
        leaveStillnessWatcher();
        return;
    }
    engine::Debug::Log("User standing still - starting calibration");
    leaveStillnessWatcher();
    SetCurrentAppState(State::Calibration);
}

void AppManager::UpdateState(State state) {
    engine::Debug::Log(std::string("Update state: ").append(StateName(state)));
    // Nothing hides the calibration stage here: it hides itself when placement starts.
    if (state == State::Calibration && calibrationContainer != nullptr)
        calibrationContainer->SetActive(true);
    if (placementContainer != nullptr) placementContainer->SetActive(state == State::Placement);
    if (experienceContainer != nullptr) experienceContainer->SetActive(state == State::Experience);
    notification.Enable(state != State::Experience);
    // The text depends on currentAppState_, not on the parameter; SetCurrentAppState has already
    // stored it.
    notification.UpdateText(std::string(GetNotificationText()));

    // FindAP_UserPrompt has no branch here, so moving to it from FindAP leaves both listeners
    // running.
    if (state == State::FindAP) {
        listenToStillnessWatcher();
        // The handle is kept so that calibration can cancel a prompt that is still waiting.
        if (promptUserInFindAP) userPromptRoutine = StartRoutine(DelayUserPromptRoutine());
    } else if (state == State::Calibration) {
        if (userPromptRoutine.running()) StopRoutine(userPromptRoutine);
        // Cleared so that a detector connected from now on is stored but not listened to.
        wantsDetections_ = false;
        leaveDetector();
        leaveStillnessWatcher();
    }
}

std::string_view AppManager::GetNotificationText() const {
    switch (currentAppState_) {
        case State::FetchingAPInfo:
            return BannerFetching;
        case State::FindAP:
        case State::FindAP_UserPrompt:
            return BannerFindAP;
        case State::Calibration:
        case State::Placement:
            return BannerKeepPointing;
        case State::None:
        case State::Experience:
            break;
    }
    return {};
}

void AppManager::ConnectDetector(engine::Component& detector, engine::Event<>& onAPDetected) {
    // Must come before the source is overwritten, since unsubscribing needs the old event. If
    // start-up has not run yet, the new source is only stored and startUp subscribes to it.
    leaveDetector();
    detector_ = Source{&detector, &onAPDetected, nullptr};
    if (wantsDetections_) listenToDetector();
}

void AppManager::ConnectStillnessWatcher(engine::Component& watcher,
                                         engine::Event<>& onUserStandingStill, bool& initiated) {
    leaveStillnessWatcher();
    stillnessWatcher_ = Source{&watcher, &onUserStandingStill, &initiated};
    // A watcher connected during the search is picked up here; one connected earlier waits until
    // UpdateState enters FindAP.
    if (inSearchState()) listenToStillnessWatcher();
}

void AppManager::listenToDetector() {
    // The flag alone is not enough: it can still be set after its source has gone, and then it
    // must not block a new subscription.
    if (detectorSubscribed_ && detector_.live() != nullptr) return;
    if (engine::Event<>* e = detector_.live()) {
        e->Subscribe(this, &AppManager::OnAPDetected);
        detectorSubscribed_ = true;
    }
}

void AppManager::leaveDetector() {
    // The live check keeps this from touching the event of a component that no longer exists; the
    // flag is cleared either way.
    if (engine::Event<>* e = detector_.live(); e != nullptr && detectorSubscribed_)
        e->Unsubscribe(this, &AppManager::OnAPDetected);
    detectorSubscribed_ = false;
}

void AppManager::listenToStillnessWatcher() {
    if (stillnessSubscribed_ && stillnessWatcher_.live() != nullptr) return;
    // Listening also sets the watcher's own initiated flag to true; leaving does not set it back.
    if (engine::Event<>* e = stillnessWatcher_.live()) {
        *stillnessWatcher_.initiated = true;
        e->Subscribe(this, &AppManager::UserStill);
        stillnessSubscribed_ = true;
    }
}

void AppManager::leaveStillnessWatcher() {
    if (engine::Event<>* e = stillnessWatcher_.live(); e != nullptr && stillnessSubscribed_)
        e->Unsubscribe(this, &AppManager::UserStill);
    stillnessSubscribed_ = false;
}

bool AppManager::listensToDetector() const {
    return detectorSubscribed_ && detector_.live() != nullptr;
}

bool AppManager::listensToStillnessWatcher() const {
    return stillnessSubscribed_ && stillnessWatcher_.live() != nullptr;
}

void AppManager::Start() {
    StartRoutine(startUp());
}

engine::Routine AppManager::startUp() {
    // Must precede the first state change below, or FetchingAPInfo would get no banner.
    OnStateChanged.Subscribe(this, &AppManager::UpdateState);
    // Detections are heard during the delay already, but OnAPDetected ignores them until the info
    // is there.
    wantsDetections_ = true;
    listenToDetector();

    co_await engine::WaitForSeconds(StartUpDelay);

    SetCurrentAppState(State::FetchingAPInfo);
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    engine::Application::SetTargetFrameRate(60);
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance())
        bridge->OnAPInforUpdate.Subscribe(this, &AppManager::OnAPInfoUpdate);
    else
        engine::Debug::LogError("AppManager found no host bridge in the scene");
    // Started after the bridge subscription, so the answer to the first request finds a handler.
    StartRoutine(AskForAPInfoRoutine());
    AR::Common::Analytics::Start(Version::ARClientVersion,
                                 AR::Common::Analytics::AnalyticsType::APRFAR);
    if (quitButton != nullptr) {
        quitButton->onClick.Subscribe(this, &AppManager::Quit);
        // Remembered apart from quitButton, so OnDestroy unsubscribes from the button that was
        // really used, even if the field has changed since.
        subscribedQuitButton_ = quitButton;
    }
}

engine::Routine AppManager::AskForAPInfoRoutine() {
    // Asks at once and then after each interval. The loop has no end of its own and goes on in
    // later states, which keeps the info fresh.
    for (;;) {
        AskForAPInfo();
        co_await engine::WaitForSeconds(APInfoPollInterval);
    }
}

engine::Routine AppManager::DelayUserPromptRoutine() {
    co_await engine::WaitForSecondsRealtime(ShowUserPromptTime);
    // Calibration may have begun during the wait; without this test the prompt would throw the
    // state back to the search.
    if (currentAppState_ == State::FindAP) SetCurrentAppState(State::FindAP_UserPrompt);
}

void AppManager::OnDestroy() {
    Singleton::OnDestroy();
    // Scene objects may outlive this component: leave no handler behind that would call into it.
    if (NativeComManagerBase* bridge = NativeComManagerBase::Instance())
        bridge->OnAPInforUpdate.Unsubscribe(this, &AppManager::OnAPInfoUpdate);
    leaveDetector();
    leaveStillnessWatcher();
    // Null when start-up never reached the button or the button is already gone.
    if (engine::Button* button = subscribedQuitButton_.get())
        button->onClick.Unsubscribe(this, &AppManager::Quit);
}

}  // namespace Halvorn::AP_RF_AR
