/*
 * Turns the closest access point into four rich-text labels. Start fills the panel once from the
 * info the app manager already holds and then subscribes, so later answers arrive through the
 * event. OnDestroy takes the subscription back.
 */
#include "ap/APCanvas.hpp"

#include "ap/APDeviceExtensions.hpp"
#include "ap/AppManager.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/ui/Text.hpp"

#include <fmt/format.h>

namespace Halvorn::AP_RF_AR {

namespace {

// Labels are scene references that may be unset; a null one is skipped, so a partly wired panel
// still fills the rest.
void setText(engine::Text* label, std::string text) {
    if (label != nullptr) label->SetText(std::move(text));
}

bool hasClients(const ApDevice& ap) {
    return !ap.wireless_clients.empty();
}

}  // namespace

std::string APCanvas::ApNameText(const ApDevice& ap) {
    return "AP Name: <color=cyan> " + ap.name + " </color>";
}

std::string APCanvas::SignalText(const ApDevice& ap) {
    // A signal of -52 with clients gives "-52"; without clients the stored number is ignored,
    // whatever it is.
    const std::string value =
        hasClients(ap) ? fmt::format("{}", ap.signal) : std::string(NoSignalText);
    return "Signal: <color=cyan> " + value + " dBm</color>";
}

std::string APCanvas::WifiExperienceText(const ApDevice& ap) {
    return fmt::format("WiFi experience: <color=cyan>{0}</color>",
                       hasClients(ap) ? ap.wifi_experience : NoClientsWifiExperience);
}

std::string APCanvas::NoOfClientsText(const ApDevice& ap) {
    return fmt::format("No of Clients: <color=cyan>{0}</color>", ap.wireless_clients.size());
}

void APCanvas::OnAPInfoUpdated(const ApDevices& apDevices) {
    // The result points into the shared vector, so it is used within this call and not stored.
    const ApDevice* closest = APDeviceExtensions::FindClosest(apDevices.get());
    if (closest == nullptr) {
        if (container != nullptr) container->gameObject().SetActive(false);
        setText(apName, {});
        setText(signal, {});
        setText(wifiExperience, {});
        setText(noOfClients, {});
        return;
    }
    if (container != nullptr) container->gameObject().SetActive(true);
    setText(apName, ApNameText(*closest));
    setText(signal, SignalText(*closest));
    setText(wifiExperience, WifiExperienceText(*closest));
    setText(noOfClients, NoOfClientsText(*closest));
}

void APCanvas::Start() {
    AppManager* app = AppManager::Instance();
    if (app == nullptr) return;
    // The event carries only later updates, so info that came before this component started has to
    // be shown here.
    if (app->apDevices) OnAPInfoUpdated(app->apDevices);
    app->OnApInfoUpdated.Subscribe(this, &APCanvas::OnAPInfoUpdated);
    subscribed_ = true;
}

void APCanvas::OnDestroy() {
    // subscribed_ is still false when Start found no app manager or has not run.
    if (AppManager* app = AppManager::Instance(); app != nullptr && subscribed_)
        app->OnApInfoUpdated.Unsubscribe(this, &APCanvas::OnAPInfoUpdated);
}

}  // namespace Halvorn::AP_RF_AR
