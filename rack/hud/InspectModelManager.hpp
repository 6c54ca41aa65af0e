#pragma once
// The modal layer of the inspection canvas. Its children are the named modals ("Settings",
// "Filter"); it also runs the search result panel, the settings' options panel and the
// confirmation dialog of the two risky settings (leaving AR, deleting the rack), which holds at
// most one waiting action until it is confirmed or cancelled.
//
// Opening a modal turns the rack devices manager's automatic unfolding off; closing the layer
// (or naming a modal that does not exist) returns the canvas to its plain view and turns it back
// on. What it needs of the HUD goes through the hooks of HUD, which the HUD sets when it wakes.

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "rack/hud/InspectModals.hpp"
#include "rack/hud/SettingConfirmation.hpp"

#include <functional>
#include <optional>
#include <string>

namespace Halvorn::engine {
class ScrollRect;
class Text;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class Inspect_LayoutAdjustManager;
class LocalUIFlowManager;
class RippleBanner;

class InspectModelManager : public engine::Component, public InspectModals {
  public:
    // An action waiting for confirmation.
    using SettingDelegate = std::function<void()>;

    // What the modal layer needs of the HUD; unset, the fallback described with each applies.
    struct HUD {
        // Ends the AR module. Unset: logs the suspend line and quits the application directly.
        static inline void (*SuspendAR)() = nullptr;
        // The HUD's ripple banner. Unset: the scene's first ripple banner controller, if any.
        static inline RippleBanner* (*RippleEffectUIController)() = nullptr;

        static void Clear() {
            SuspendAR = nullptr;
            RippleEffectUIController = nullptr;
        }
    };

    engine::Ref<Inspect_LayoutAdjustManager> layoutAdjustManager;
    engine::Ref<LocalUIFlowManager> localUIFlowManager;
    engine::Ref<engine::GameObject> searchResultPanel;
    engine::Ref<engine::ScrollRect> searchScrollRect;
    engine::Ref<engine::GameObject> confirmationModel;
    engine::Ref<engine::Text> settingConfirmTitle;
    engine::Ref<engine::Text> settingConfirmDescription;
    engine::Ref<engine::Text> confirmButtonText;
    engine::Ref<engine::GameObject> options;
    // Empty when nothing waits for confirmation.
    SettingDelegate settingDelegate;

    // Activates exactly the child of that name; none, or a name no child has, closes the layer.
    void setActiveModal(const std::optional<std::string>& modalName) override;
    void toggleFilterResultPanel(bool status) override;
    // Hiding the options panel also hides the ripple banner.
    void toggleOptions(bool status) override;

    // Waits for confirmation of leaving AR ("Exit AR Mode?").
    void pendingExitAR();
    // Waits for confirmation of deleting the rack ("Delete AR Rack?"): the host is told to delete
    // the stored record and the scene reloads shortly after.
    void pendingDeleteARRack();
    // True runs the waiting action (if any); either way the dialog closes and its texts reset.
    void executePendingSetting(bool status);

  private:
    void openConfirmation(const SettingConfirmation& confirmation);
    void showConfirmationTexts(const SettingConfirmation& confirmation);
    static void setAutoDeviceToggle(bool status);
    static void suspendAR();
    static void deleteARRack();
};

}  // namespace Halvorn::VazizuvIR
