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
    engine::ScrollRect* detectedScrollRect = nullptr;
    // Parent of the scanned-device entries.
    engine::Transform* spatialRecordList = nullptr;
    engine::Text* introTitle = nullptr;
    engine::Text* introDescription = nullptr;
    engine::Text* trackingState = nullptr;
    engine::Button* doneButton = nullptr;
    engine::Button* cancelButton = nullptr;
    engine::Image* imageDetectedBorder = nullptr;
    engine::Image* imageMarkerExample = nullptr;
};

}  // namespace Halvorn::VazizuvIR
