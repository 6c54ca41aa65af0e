#pragma once
// The inspection canvas's UI components, filled in the canvas template and handed to the HUD by
// the canvas's layout manager.

namespace Halvorn::engine {
class Button;
class GameObject;
class InputField;
class Text;
class Transform;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class DeviceButton;
class InspectModals;
class RippleBanner;

struct DynamicalInspectUIComps {
    engine::Button* exitARButton = nullptr;
    engine::Button* quitARButton = nullptr;
    engine::Button* settingsButton = nullptr;
    DeviceButton* changeDeviceBtnUp = nullptr;
    DeviceButton* changeDeviceBtnDown = nullptr;
    // The current-device box with the unfolded device's name and IP.
    engine::GameObject* deviceInfo = nullptr;
    engine::Text* deviceInfoName = nullptr;
    engine::Text* deviceInfoIP = nullptr;
    InspectModals* inspectModelManager = nullptr;
    engine::Button* settingsCloseBtn = nullptr;
    engine::Button* searchOpenBtn = nullptr;
    engine::Button* searchCloseBtn = nullptr;
    engine::InputField* searchFilterInput = nullptr;
    // Parent of the search result rows.
    engine::Transform* searchResultTrans = nullptr;
    RippleBanner* rippleEffectUIController = nullptr;
};

}  // namespace Halvorn::VazizuvIR
