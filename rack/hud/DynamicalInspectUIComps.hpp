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
    Halvorn::engine::Button* exitARButton = nullptr;
    Halvorn::engine::Button* quitARButton = nullptr;
    Halvorn::engine::Button* settingsButton = nullptr;
    DeviceButton* changeDeviceBtnUp = nullptr;
    DeviceButton* changeDeviceBtnDown = nullptr;
    // The current-device box with the unfolded device's name and IP.
    Halvorn::engine::GameObject* deviceInfo = nullptr;
    Halvorn::engine::Text* deviceInfoName = nullptr;
    Halvorn::engine::Text* deviceInfoIP = nullptr;
    InspectModals* inspectModelManager = nullptr;
    Halvorn::engine::Button* settingsCloseBtn = nullptr;
    Halvorn::engine::Button* searchOpenBtn = nullptr;
    Halvorn::engine::Button* searchCloseBtn = nullptr;
    Halvorn::engine::InputField* searchFilterInput = nullptr;
    // Parent of the search result rows.
    Halvorn::engine::Transform* searchResultTrans = nullptr;
    RippleBanner* rippleEffectUIController = nullptr;
};

}  // namespace Halvorn::VazizuvIR
