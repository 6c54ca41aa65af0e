#pragma once
// The spine of the access-point scene: holds the experience's one state and tells subscribers of
// every change, asks the host for the AP info every 5 seconds and announces each valid answer,
// and shows the stage containers and the notification banner that belong to the state.
//
// Start-up (a routine started in Start): UpdateState becomes the first state handler and the
// detector's reports are listened to; 0.1 s later FetchingAPInfo, screen never sleeps, 60 frames
// per second, the bridge's AP info is listened to, the "fetch_ap_info" poll starts, crash-report
// metadata, and the quit button sends "suspend_ar".
//
// States: None -> FetchingAPInfo (start-up) -> FindAP (first AP info with an access point) ->
// Calibration (a detection, the user standing still, or the place-anchor button) -> Placement
// (the calibration stage) -> Experience (the placement stage). FindAP_UserPrompt may come between
// FindAP and Calibration (see promptUserInFindAP).
//
// The sources of the reports that start calibration connect themselves here:
// - the detector hands over its report event (ConnectDetector); the first report that arrives in
//   a search state (FindAP, FindAP_UserPrompt) starts calibration; reports before the AP info are
//   dropped and listening goes on;
// - the stillness watcher hands over its report event and its arming flag
//   (ConnectStillnessWatcher); it is armed and listened to on entering FindAP.
// Once calibration has started, both sources are left: later reports (the sources keep reporting
// during calibration and placement) no longer reach the app manager, so they cannot set a running
// placement back to calibration.

#include "ap/ApDevice.hpp"
#include "common/Singleton.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Halvorn::engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace Halvorn::engine

namespace Halvorn::AP_RF_AR {

class AppManager : public AR::Common::Singleton<AppManager> {
  public:
    enum class State : int32_t {
        None = 0,
        FetchingAPInfo = 1,
        FindAP = 2,
        FindAP_UserPrompt = 3,
        Calibration = 4,
        Placement = 5,
        Experience = 6,
    };
    static std::string_view StateName(State state);

    // The notification banner (set in the scene).
    struct Notification {
        engine::RectTransform* noticationContainer = nullptr;
        engine::Text* noticationText = nullptr;

        // Shows or hides the container's object.
        void Enable(bool flag);
        void UpdateText(std::string text);
    };

    using ApInfoHandler = std::function<void(const ApDevices&)>;

    // Seconds of real time in FindAP before the user prompt state.
    static constexpr float ShowUserPromptTime = 5.0f;
    // Seconds of game time between two "fetch_ap_info" requests.
    static constexpr float APInfoPollInterval = 5.0f;
    // Seconds of game time between the start and FetchingAPInfo.
    static constexpr float StartUpDelay = 0.1f;

    static constexpr std::string_view BannerFetching = "Fetching device info...";
    static constexpr std::string_view BannerFindAP = "Point Your camera towards Access Point";
    static constexpr std::string_view BannerKeepPointing = "Keep pointing...";

    // Raised with the new state after every change, synchronously.
    engine::Event<State> OnStateChanged;
    // Raised with every valid AP info answer.
    engine::Event<const ApDevices&> OnApInfoUpdated;

    // Set in the scene; each container starts hidden.
    engine::GameObject* calibrationContainer = nullptr;
    engine::GameObject* placementContainer = nullptr;
    engine::GameObject* experienceContainer = nullptr;
    Notification notification;
    engine::Button* quitButton = nullptr;
    // Set in the scene: entering FindAP starts DelayUserPromptRoutine, which moves to
    // FindAP_UserPrompt (the place-anchor button) after ShowUserPromptTime of real time.
    bool promptUserInFindAP = false;

    // The last valid AP info; null until the first one.
    ApDevices apDevices;
    // The delayed-prompt routine while it runs.
    engine::RoutineHandle userPromptRoutine;

    State CurrentAppState() const { return currentAppState_; }
    // An equal value does nothing; otherwise stores it and raises OnStateChanged.
    void SetCurrentAppState(State value);

    // Placement aims at the screen centre instead of the detected position.
    bool UseScreenMidPoint() const { return useScreenMidPoint_; }
    void SetUseScreenMidPoint(bool value) { useScreenMidPoint_ = value; }

    // Calls action with apDevices at once when there is AP info; otherwise does nothing.
    void RequestAPInfo(const ApInfoHandler& action) const;
    // The place-anchor button: calibration, aiming at the screen centre.
    void PlaceAnchor();
    // Sends "fetch_ap_info" with an empty payload.
    void AskForAPInfo();
    // The bridge's AP info: valid answers with at least one access point are kept and announced.
    void OnAPInfoUpdate(const std::string& json);
    // A detector report.
    void OnAPDetected();
    // A stillness report.
    void UserStill();
    // The first handler of every state change: containers, banner, stillness watch.
    void UpdateState(State state);
    // The banner text of the current state.
    std::string_view GetNotificationText() const;
    // The quit button: "suspend_ar" with an empty payload.
    void Quit();

    // Report sources. Each may connect before or after the start-up; connecting again replaces
    // the previous source. A source whose component is destroyed counts as gone.
    void ConnectDetector(engine::Component& detector, engine::Event<>& onAPDetected);
    void ConnectStillnessWatcher(engine::Component& watcher, engine::Event<>& onUserStandingStill,
                                 bool& initiated);
    // Whether the app manager currently listens to the detector / the stillness watcher.
    bool listensToDetector() const;
    bool listensToStillnessWatcher() const;

    void Start() override;
    void OnDestroy() override;

  private:
    struct Source {
        engine::Ref<engine::Component> owner;
        engine::Event<>* event = nullptr;
        bool* initiated = nullptr;
        engine::Event<>* live() const { return owner ? event : nullptr; }
    };

    engine::Routine startUp();
    engine::Routine AskForAPInfoRoutine();
    engine::Routine DelayUserPromptRoutine();

    bool inSearchState() const;
    void listenToDetector();
    void leaveDetector();
    void listenToStillnessWatcher();
    void leaveStillnessWatcher();

    State currentAppState_ = State::None;
    bool useScreenMidPoint_ = false;

    Source detector_;
    Source stillnessWatcher_;
    bool wantsDetections_ = false;  // from the start-up until calibration starts
    bool detectorSubscribed_ = false;
    bool stillnessSubscribed_ = false;
    engine::Ref<engine::Button> subscribedQuitButton_;
};

}  // namespace Halvorn::AP_RF_AR
