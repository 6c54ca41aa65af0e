/*
 * Polls the primary pointer on every Update and, on a press, requests a capture under the one
 * fixed file name.
 */
#include "rack/app/ScreenShotManager.hpp"

#include "engine/core/Input.hpp"
#include "engine/core/ScreenCapture.hpp"

namespace Halvorn::VazizuvIR {

void ScreenShotManager::Update() {
    if (engine::Input::GetPrimaryPointerDown()) engine::ScreenCapture::CaptureScreenshot(FileName);
}

}  // namespace Halvorn::VazizuvIR
