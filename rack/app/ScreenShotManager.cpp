#include "rack/app/ScreenShotManager.hpp"

#include "engine/Input.hpp"
#include "engine/ScreenCapture.hpp"

namespace Halvorn::VazizuvIR {

void ScreenShotManager::Update() {
    if (engine::Input::GetPrimaryPointerDown()) engine::ScreenCapture::CaptureScreenshot(FileName);
}

}  // namespace Halvorn::VazizuvIR
