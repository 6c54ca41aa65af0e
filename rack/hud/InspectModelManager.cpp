/*
 * Opens one child of the modal layer by name and holds back risky settings until the user confirms
 * them. The pending methods store a static function in settingDelegate and open the dialog;
 * executePendingSetting then takes it out and runs or drops it. Closing the layer hands the canvas
 * back through the local flow manager. The rack devices manager is told of each opening and
 * closing, so its automatic toggle follows the layer's state.
 */
#include "rack/hud/InspectModelManager.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Debug.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Text.hpp"
#include "rack/hud/Copy.hpp"
#include "rack/hud/LocalUIFlowManager.hpp"
#include "rack/hud/RippleEffectUIController.hpp"
#include "rack/overlay/RackDevicesManager.hpp"
#include "rack/spatial/SpatialRecordManager.hpp"

#include <utility>

namespace Halvorn::VazizuvIR {

void InspectModelManager::setActiveModal(const std::optional<std::string>& modalName) {
    bool matched = false;
    // Copy: activating a modal may wake components that change the hierarchy.
    const std::vector<engine::Transform*> children = transform().children();
    // Every child is visited, so the previously open modal is switched off in the same pass.
    // Without a name, open is false for all of them and the layer closes.
    for (engine::Transform* child : children) {
        const bool open = modalName && child->gameObject().name() == *modalName;
        child->gameObject().SetActive(open);
        matched = matched || open;
    }
    if (matched) {
        gameObject().SetActive(true);
        setAutoDeviceToggle(false);
        return;
    }
    // Reached with no name or an unknown one, after all children were switched off. The flow
    // manager then shows the plain view and refreshes the scan window centre.
    gameObject().SetActive(false);
    if (localUIFlowManager)
        localUIFlowManager->loadFlowUI(LocalUIFlowManager::FlowState::InspectUI);
    setAutoDeviceToggle(true);
}

void InspectModelManager::toggleFilterResultPanel(bool status) {
    if (searchResultPanel) searchResultPanel->SetActive(status);
}

void InspectModelManager::toggleOptions(bool status) {
    if (options) options->SetActive(status);
    if (status) return;
    // The fallback search depends on whether the hook is set, not on what it returns: a hook that
    // returns null means no banner is touched.
    RippleBanner* banner = HUD::RippleEffectUIController
                               ? HUD::RippleEffectUIController()
                               : engine::GameObject::FindObjectOfType<RippleEffectUIController>();
    if (banner) banner->Enable(false);
}

void InspectModelManager::pendingExitAR() {
    // Replaces an action that was still waiting, so a confirmation applies to the latest request
    // only.
    settingDelegate = &InspectModelManager::suspendAR;
    openConfirmation(Copy::Options_ExitARConfirmation);
}

void InspectModelManager::pendingDeleteARRack() {
    settingDelegate = &InspectModelManager::deleteARRack;
    openConfirmation(Copy::Options_DeleteARRackConfirmation);
}

void InspectModelManager::executePendingSetting(bool status) {
    // Taken out first, so that the action runs exactly once even if it re-enters the dialog.
    SettingDelegate action = std::exchange(settingDelegate, nullptr);
    // Cancelling also discards the action, since it has already left settingDelegate.
    if (status && action) action();
    if (confirmationModel) confirmationModel->SetActive(false);
    showConfirmationTexts(SettingConfirmation());
}

void InspectModelManager::openConfirmation(const SettingConfirmation& confirmation) {
    if (confirmationModel) confirmationModel->SetActive(true);
    showConfirmationTexts(confirmation);
}

void InspectModelManager::showConfirmationTexts(const SettingConfirmation& confirmation) {
    if (settingConfirmTitle) settingConfirmTitle->SetText(confirmation.title);
    if (settingConfirmDescription) settingConfirmDescription->SetText(confirmation.description);
    if (confirmButtonText) confirmButtonText->SetText(confirmation.confirmButtonText);
}

void InspectModelManager::setAutoDeviceToggle(bool status) {
    if (RackDevicesManager* rack = RackDevicesManager::Instance())
        rack->setAutoDeviceToggle(status);
}

void InspectModelManager::suspendAR() {
    // With the hook set, ending AR is entirely the HUD's job and the application is not quit from
    // here.
    if (HUD::SuspendAR) {
        HUD::SuspendAR();
        return;
    }
    engine::Debug::Log("---- Request suspend AR mode! ----");
    engine::Application::Quit();
}

void InspectModelManager::deleteARRack() {
    SpatialRecordManager* manager = SpatialRecordManager::Instance();
    // Without a manager nothing is deleted or reloaded; the log entry is the only trace.
    if (!manager) {
        engine::Debug::LogError(
            "No SpatialRecordManager in the scene: the AR rack is not deleted.");
        return;
    }
    manager->deleteSpatialRecordAndDelayReload();
}

}  // namespace Halvorn::VazizuvIR
