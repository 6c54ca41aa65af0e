#include "rack/app/ScreenShotManager.hpp"

#include "engine/core/Input.hpp"
#include "engine/core/ScreenCapture.hpp"

namespace Halvorn::VazizuvIR {

void ScreenShotManager::Update() {
    if (Halvorn::engine::Input::GetPrimaryPointerDown())
        Halvorn::engine::ScreenCapture::CaptureScreenshot(FileName);
}

}  // namespace Halvorn::VazizuvIR
