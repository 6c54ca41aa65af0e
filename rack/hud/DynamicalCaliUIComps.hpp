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
    Halvorn::engine::Image* windowOutlineDashed = nullptr;
    Halvorn::engine::Image* windowOutlineFilled = nullptr;
    std::vector<Halvorn::engine::Image*> caliCirclesDashed;
    std::vector<Halvorn::engine::Image*> caliCirclesFilled;
    // When present it replaces the circles.
    CalibrationBar* calibrationBar = nullptr;
    VideoManager* videoManager = nullptr;
    Halvorn::engine::Image* calibrationCompletedSign = nullptr;
    Halvorn::engine::Text* caliTitle = nullptr;
    Halvorn::engine::Text* caliDescription = nullptr;
    Halvorn::engine::Text* caliState = nullptr;
    Halvorn::engine::Button* cancelButton = nullptr;
};

}  // namespace Halvorn::VazizuvIR
