#pragma once
// The set-up canvas's UI components, filled in the canvas template and handed to the HUD by the
// canvas's layout manager.

namespace Halvorn::engine {
class Button;
class Image;
class ScrollRect;
class Text;
class Transform;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

struct DynamicalAppUIComps {
    Halvorn::engine::ScrollRect* detectedScrollRect = nullptr;
    // Parent of the scanned-device entries.
    Halvorn::engine::Transform* spatialRecordList = nullptr;
    Halvorn::engine::Text* introTitle = nullptr;
    Halvorn::engine::Text* introDescription = nullptr;
    Halvorn::engine::Text* trackingState = nullptr;
    Halvorn::engine::Button* doneButton = nullptr;
    Halvorn::engine::Button* cancelButton = nullptr;
    Halvorn::engine::Image* imageDetectedBorder = nullptr;
    Halvorn::engine::Image* imageMarkerExample = nullptr;
};

}  // namespace Halvorn::VazizuvIR
