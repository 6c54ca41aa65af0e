#pragma once
// The calibration canvas's UI components, filled in the canvas template and handed to the HUD by
// the canvas's layout manager.

#include <vector>

namespace Halvorn::engine {
class Button;
class Image;
class Text;
}  // namespace Halvorn::engine

namespace Halvorn::VazizuvIR {

class CalibrationBar;
class VideoManager;

struct DynamicalCaliUIComps {
    engine::Image* windowOutlineDashed = nullptr;
    engine::Image* windowOutlineFilled = nullptr;
    std::vector<engine::Image*> caliCirclesDashed;
    std::vector<engine::Image*> caliCirclesFilled;
    // When present it replaces the circles.
    CalibrationBar* calibrationBar = nullptr;
    VideoManager* videoManager = nullptr;
    engine::Image* calibrationCompletedSign = nullptr;
    engine::Text* caliTitle = nullptr;
    engine::Text* caliDescription = nullptr;
    engine::Text* caliState = nullptr;
    engine::Button* cancelButton = nullptr;
};

}  // namespace Halvorn::VazizuvIR
